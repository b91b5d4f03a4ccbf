// seal.h -- the sealing of stored and sent bytes against casual editing: two checksums, a
// bit-rotation mix, an alternating byte mask and upper-case hexadecimal text. Used for the saved
// record and for the score message. The constants below are part of both formats: the ranking
// server unseals score messages with the same ones, so they never change.
//
// Not a protection against a determined reader: the mask and the mix are fixed and public.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Mask of the sealed bytes at even positions (counted from 0) and at odd positions.
inline constexpr uint8_t kSealMaskEven = 0x5A;
inline constexpr uint8_t kSealMaskOdd = 0xA7;
// The rotation count of the mix is the three-bit field at bits 3, 4 and 5 of a byte:
// (byte >> kSealRotationShift) & kSealRotationBits.
inline constexpr int kSealRotationShift = 3;
inline constexpr uint8_t kSealRotationBits = 0x07;

// Where AddChecksum puts the check byte: Front, after the first byte; Back, before the last.
enum class ChecksumPlace { Front, Back };

// Two characters a byte, high half first, digits "0"-"9" and "A"-"F".
std::string HexEncode(const uint8_t* bytes, size_t n);

// The first 2n characters as n bytes. Fails unless text.size() / 2 == n (so one odd character
// after them is ignored) and every pair is upper-case hexadecimal; *out is then unchanged.
bool HexDecode(std::string_view text, size_t n, std::vector<uint8_t>* out);

// The bytes with their sum modulo 256 inserted at where: one byte longer.
std::vector<uint8_t> AddChecksum(const std::vector<uint8_t>& bytes, ChecksumPlace where);

// Checks and removes the check byte at where (the byte after the first, or the byte before
// the last): valid when it equals the sum of the other bytes modulo 256. Fails, leaving *out
// unchanged, for fewer than two bytes or a mismatch.
bool RemoveChecksum(const std::vector<uint8_t>& bytes, ChecksumPlace where,
                    std::vector<uint8_t>* out);

// Seals n bytes into 2n + 4 characters; fewer than two bytes give the empty text.
std::string Seal(const uint8_t* bytes, size_t n);

// The n bytes that text seals. Fails, leaving *out unchanged, unless text.size() / 2 == n + 2,
// the text is upper-case hexadecimal and both checksums match.
bool Unseal(std::string_view text, size_t n, std::vector<uint8_t>* out);
