/*
 * Checks or repairs text for a message box, walking it one UTF-8 sequence at a time. IsBoxText
 * refuses at the first fault; ToBoxText replaces faults and cuts last, so its result passes
 * IsBoxText with the same limit and kind.
 */
#include "platform/box/BoxText.h"

#include <cstdint>

namespace box {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

// The length of the well-formed UTF-8 sequence at the start of s (no
// overlong forms, no surrogates, nothing above U+10FFFF); 0 when malformed.
size_t SequenceLength(std::string_view s) {
  // s must not be empty; both callers loop only while bytes remain.
  const uint8_t b0 = uint8_t(s[0]);
  if (b0 < 0x80) return 1;
  size_t n;
  uint32_t min;
  uint32_t cp;
  if ((b0 & 0xE0) == 0xC0) n = 2, min = 0x80, cp = b0 & 0x1F;
  else if ((b0 & 0xF0) == 0xE0) n = 3, min = 0x800, cp = b0 & 0x0F;
  else if ((b0 & 0xF8) == 0xF0) n = 4, min = 0x10000, cp = b0 & 0x07;
  else return 0;
  if (s.size() < n) return 0;
  for (size_t i = 1; i < n; ++i) {
    const uint8_t b = uint8_t(s[i]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // The bytes C0 80 decode to 0, below the two-byte minimum of 0x80, and so count as malformed.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

bool IsAllowedControl(char c, TextKind kind) { return kind == TextKind::Text && (c == '\t' || c == '\n' || c == '\r'); }

bool IsControl(char c) { return uint8_t(c) < 0x20 || uint8_t(c) == 0x7F; }

}  // namespace

bool IsBoxText(std::string_view utf8, size_t maxBytes, TextKind kind) {
  if (utf8.size() > maxBytes) return false;
  for (size_t i = 0; i < utf8.size();) {
    const size_t n = SequenceLength(utf8.substr(i));
    if (n == 0) return false;
    if (n == 1 && IsControl(utf8[i]) && !IsAllowedControl(utf8[i], kind)) return false;
    i += n;
  }
  return true;
}

std::string ToBoxText(std::string_view utf8, size_t maxBytes, TextKind kind, bool* cut) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const size_t n = SequenceLength(utf8.substr(i));
    if (n == 0) out += kReplacement;
    else if (n == 1 && IsControl(utf8[i]) && !IsAllowedControl(utf8[i], kind)) out += ' ';
    else out += utf8.substr(i, n);
    // A malformed byte is skipped alone, so one broken sequence can give several replacements: E2
    // 80 at the end of the text gives two.
    i += n ? n : 1;
  }
  const bool tooLong = out.size() > maxBytes;
  // The limit applies to the output, since one bad input byte grows to three. With maxBytes 10,
  // keep starts at 7 and moves back while out[keep] is a continuation byte.
  if (tooLong) {
    // Back to the start of a character, with room left for the ellipsis.
    size_t keep = maxBytes >= kEllipsis.size() ? maxBytes - kEllipsis.size() : 0;
    while (keep > 0 && (uint8_t(out[keep]) & 0xC0) == 0x80) --keep;
    out.resize(keep);
    if (maxBytes >= kEllipsis.size()) out += kEllipsis;
  }
  if (cut) *cut = tooLong;
  return out;
}

}  // namespace box
