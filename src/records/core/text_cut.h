// text_cut.h -- byte-limited texts. Texts are UTF-8 and every limit counts bytes; a cut never
// splits a character. Used by the records and by the dialogs that feed them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The longest start of text that has at most maxBytes bytes and does not end inside a UTF-8
// character. Text that is not UTF-8 where the cut falls is cut at maxBytes exactly.
std::string CutToBytes(std::string_view text, size_t maxBytes);

// Copies text into a fixed field of fieldBytes bytes (NUL-terminated, zero-filled), cut by
// CutToBytes to at most limitBytes bytes and to fieldBytes - 1.
void CopyToField(char* field, size_t fieldBytes, std::string_view text, size_t limitBytes);
