#pragma once
// GBK text (code page 936), the encoding of every string the program shows,
// sends or stores. A byte from 0x81 to 0xFF starts a two-byte character.
//
// Fixed texts are written in the source as UTF-8 literals and become GBK only
// through GbkText (or Utf8ToGbk): the one way the program makes GBK text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr bool GbkIsLeadByte(uint8_t byte) { return byte >= 0x81; }
inline bool GbkIsLeadByte(char byte) { return GbkIsLeadByte(uint8_t(byte)); }
// The second byte of a two-byte character: 0x40..0xFE without 0x7F. Control
// bytes and the space never are, so a lone lead byte cannot swallow them.
constexpr bool GbkIsTrailByte(uint8_t byte) { return byte >= 0x40 && byte <= 0xFE && byte != 0x7F; }

// Conversions through iconv. A byte sequence that is not GBK becomes U+FFFD;
// a character GBK cannot hold becomes '?'. Conversion stops at the first zero.
std::string GbkToUtf8(std::string_view gbk);
std::string Utf8ToGbk(std::string_view utf8);
// As Utf8ToGbk, but characters GBK cannot hold (and bytes that are not
// UTF-8) are left out: for text the user typed or pasted, where a '?' would
// be a character they never entered.
std::string Utf8ToGbkDropping(std::string_view utf8);

// The GBK form of a fixed UTF-8 text, converted once and kept for the life of
// the process (the pointer stays valid). Thread-safe.
const char* GbkText(const char* utf8);

// Length of the longest prefix of text (up to its first zero) that has at
// most maxBytes bytes and does not end inside a two-byte character.
size_t GbkCutLength(std::string_view text, size_t maxBytes);
// Copies text into dst[dstSize]: at most dstSize - 1 bytes, never half a
// character, always zero-terminated (unless dstSize is 0). Returns the number
// of bytes copied.
size_t GbkCopyCut(char* dst, size_t dstSize, std::string_view text);
template <size_t N>
size_t GbkCopyCut(char (&dst)[N], std::string_view text) {
  return GbkCopyCut(dst, N, text);
}

// Splits a record into fields (room records with '`', the command line with
// ' '):
//  1. leading separators are skipped;
//  2. a field runs up to the next separator or the end of the text;
//  3. after a field, a backtick separator followed by another backtick adds
//     one empty field; then the whole run of separators is skipped.
// So a run of two or more backticks gives exactly one empty field and a run of
// spaces none. The text ends at its first zero byte. Separators are searched
// character by character, so the second byte of a two-byte character (which
// may be 0x60) never splits a field.
std::vector<std::string> SplitText(std::string_view text, char separator);
