/*
 * Reads GBK text character by character and maps each code to Unicode. ReadGbkChar decides whether
 * one or two bytes belong together, and GbkCodeToUnicode looks the code up in a lazily filled
 * table, going through GbkToUtf8 and DecodeOneUtf8 on the first request.
 */
#include "platform/GbkChar.h"

#include <array>
#include <memory>
#include <string>

#include "platform/Gbk.h"

namespace {

// One UTF-8 sequence to its code point; U+FFFD when malformed or not exactly
// one character.
char32_t DecodeOneUtf8(const std::string& s) {
  if (s.empty()) return kReplacementChar;
  const auto b0 = uint8_t(s[0]);
  size_t n = b0 < 0x80 ? 1 : (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : (b0 & 0xF8) == 0xF0 ? 4 : 0;
  if (n == 0 || s.size() != n) return kReplacementChar;
  char32_t cp = n == 1 ? b0 : n == 2 ? (b0 & 0x1F) : n == 3 ? (b0 & 0x0F) : (b0 & 0x07);
  for (size_t i = 1; i < n; ++i) {
    const auto b = uint8_t(s[i]);
    if ((b & 0xC0) != 0x80) return kReplacementChar;
    cp = (cp << 6) | (b & 0x3F);
  }
  // E4 B8 AD starts as 4, becomes 0x138, then 0x4E2D.
  return cp;
}

constexpr bool IsTrailByte(uint8_t b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }

}  // namespace

char32_t GbkCodeToUnicode(uint32_t code) {
  if (code < 0x80) return char32_t(code);
  if (code > 0xFFFF) return kReplacementChar;
  // 0 = not converted yet. Drawing runs on the window thread only, so the
  // table needs no lock.
  static std::unique_ptr<std::array<char32_t, 0x10000>> table(new std::array<char32_t, 0x10000>{});
  char32_t& slot = (*table)[code];
  // Failures are stored as U+FFFD, which is not 0, so they are not converted again either.
  if (slot == 0) {
    char bytes[2];
    size_t n = 0;
    if (code > 0xFF) bytes[n++] = char(code >> 8);
    bytes[n++] = char(code & 0xFF);
    slot = DecodeOneUtf8(GbkToUtf8(std::string_view(bytes, n)));
  }
  return slot;
}

GbkChar ReadGbkChar(const char* text, size_t size, size_t pos) {
  const auto lead = uint8_t(text[pos]);
  if (!GbkIsLeadByte(lead)) return {lead, GbkCodeToUnicode(lead), 1};
  // The bounds test comes first, so a lead byte at the end reads nothing beyond size.
  if (pos + 1 >= size || !IsTrailByte(uint8_t(text[pos + 1]))) return {lead, kReplacementChar, 1};
  const auto trail = uint8_t(text[pos + 1]);
  // Bytes D6 D0 give code 0xD6D0.
  const uint32_t code = uint32_t(lead) << 8 | trail;
  const char32_t cp = GbkCodeToUnicode(code);
  if (cp == kReplacementChar && trail < 0x80) return {lead, kReplacementChar, 1};
  return {code, cp, 2};
}
