// text_cut.h -- byte-limited texts. Texts are UTF-8 and every limit counts bytes; a cut keeps
// whole user-perceived characters (grapheme clusters: a flag, an emoji with its skin tone or
// joiners, a letter with its accents). The only code that cuts a text to a byte limit; the
// records, the dialogs that feed them and the ranking server all cut with it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The longest start of text that has at most maxBytes bytes and ends between two grapheme
// clusters. Bytes that are not UTF-8 count as characters of their own.
std::string CutToBytes(std::string_view text, size_t maxBytes);

// Copies text into a fixed field of fieldBytes bytes (NUL-terminated, zero-filled), cut by
// CutToBytes to at most limitBytes bytes and to fieldBytes - 1.
void CopyToField(char* field, size_t fieldBytes, std::string_view text, size_t limitBytes);
