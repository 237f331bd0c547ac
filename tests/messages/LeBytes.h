#pragma once
// Byte vectors for tests, written field by field the way the tables of the
// message layouts read: each call appends one field, little-endian.
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

struct LeBytes {
  std::vector<uint8_t> bytes;

  LeBytes& u8(uint8_t v) {
    bytes.push_back(v);
    return *this;
  }
  LeBytes& i32(int32_t v) {
    const uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(u >> (8 * i)));
    return *this;
  }
  LeBytes& u16(uint16_t v) {
    bytes.push_back(uint8_t(v));
    bytes.push_back(uint8_t(v >> 8));
    return *this;
  }
  LeBytes& raw(std::initializer_list<uint8_t> list) {
    bytes.insert(bytes.end(), list);
    return *this;
  }
  LeBytes& text(std::string_view s) {
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  LeBytes& zeros(size_t n) {
    bytes.insert(bytes.end(), n, uint8_t(0));
    return *this;
  }
  size_t size() const { return bytes.size(); }
  const uint8_t* data() const { return bytes.data(); }
};
