#pragma once
// Walks GBK text one character at a time for drawing: each character is one
// byte, or a lead byte (0x81-0xFF) with its trail byte, and maps to one
// Unicode code point through the GBK helper (cached per code).
#include <cstddef>
#include <cstdint>

struct GbkChar {
  uint32_t code;      // the byte, or lead * 256 + trail
  char32_t unicode;   // U+FFFD when the character does not map
  uint32_t length;    // bytes taken from the text: 1 or 2
};

constexpr char32_t kReplacementChar = 0xFFFD;

// The character starting at text[pos] (pos < size); never reads at or past
// size. A sequence that does not map gives U+FFFD and takes only the bytes
// that belong to it: a lead byte whose next byte is not a valid trail byte,
// or whose pair does not map while that next byte is ASCII, is taken alone so
// that the following character is still drawn.
GbkChar ReadGbkChar(const char* text, size_t size, size_t pos);

// The code point of a GBK code (a byte, or lead * 256 + trail); U+FFFD when it
// does not map. Results are kept in a table, so a code is converted once.
char32_t GbkCodeToUnicode(uint32_t code);
