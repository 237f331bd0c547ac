#pragma once
// 128-bit interface and class ids in the standard layout, comparable and
// writable as constants from their usual text form.
#include <cstdint>
#include <cstring>

struct GUID {
  uint32_t data1;
  uint16_t data2;
  uint16_t data3;
  uint8_t data4[8];
};

constexpr bool operator==(const GUID& a, const GUID& b) {
  if (a.data1 != b.data1 || a.data2 != b.data2 || a.data3 != b.data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.data4[i] != b.data4[i]) return false;
  return true;
}

namespace guid_detail {
constexpr uint32_t HexDigit(char c) {
  return c >= '0' && c <= '9'   ? uint32_t(c - '0')
         : c >= 'a' && c <= 'f' ? uint32_t(c - 'a' + 10)
         : c >= 'A' && c <= 'F' ? uint32_t(c - 'A' + 10)
                                : throw "bad hex digit in GUID";
}
constexpr uint32_t Hex(const char* s, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = v * 16 + HexDigit(s[i]);
  return v;
}
}  // namespace guid_detail

// MakeGuid("{92D87E91-5A5B-4A45-8CFD-382FE6B36B0B}"), evaluated at compile time.
consteval GUID MakeGuid(const char (&s)[39]) {
  using guid_detail::Hex;
  const char* p = s + 1;
  GUID g{Hex(p, 8), uint16_t(Hex(p + 9, 4)), uint16_t(Hex(p + 14, 4)), {}};
  g.data4[0] = uint8_t(Hex(p + 19, 2));
  g.data4[1] = uint8_t(Hex(p + 21, 2));
  for (int i = 0; i < 6; ++i) g.data4[2 + i] = uint8_t(Hex(p + 24 + 2 * i, 2));
  return g;
}
