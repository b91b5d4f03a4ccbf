// player_keys.h -- the two keys a row carries beside the install token: the public id that
// names a player on the pages and in the JSON (the token is the player's own secret: whoever
// holds it can send rides in their name), and the folded name that the search runs on.
#pragma once

#include <string>
#include <string_view>

// A new public id: 16 lower-case hexadecimal characters of 64 random bits, unrelated to
// the token.
std::string NewPublicId();

// True for text of the public ids' form.
bool IsPublicId(std::string_view text);

// The name's search key: its UTF-8 case-folded (scripts without case stay as they are), so
// that a prefix of a key is the key of a prefix. Bytes, compared as bytes by both stores.
std::string NameKey(std::string_view name);

// The first key after every key that starts with prefix ("" when there is none: a prefix of
// 0xFF bytes only, which UTF-8 never holds).
std::string KeyAfterPrefix(std::string prefix);
