#pragma once
// Appends little-endian (or big-endian where a format says so) fields to a
// growing byte vector: the one way records are written for the wire and files.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class ByteWriter {
 public:
  explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}

  void U8(uint8_t v) { out_.push_back(v); }
  void I8(int8_t v) { U8(uint8_t(v)); }
  void U16(uint16_t v) { Le(v, 2); }
  void I16(int16_t v) { U16(uint16_t(v)); }
  void U32(uint32_t v) { Le(v, 4); }
  void I32(int32_t v) { U32(uint32_t(v)); }
  void U64(uint64_t v) { Le(v, 8); }
  void F32(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    U32(bits);
  }
  void F64(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    U64(bits);
  }
  void U16Be(uint16_t v) { Be(v, 2); }
  void U32Be(uint32_t v) { Be(v, 4); }
  void Bytes(const void* data, size_t n) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    out_.insert(out_.end(), p, p + n);
  }
  void Zeros(size_t n) { out_.insert(out_.end(), n, uint8_t(0)); }
  size_t Size() const { return out_.size(); }

 private:
  void Le(uint64_t v, int n) {
    for (int i = 0; i < n; ++i) out_.push_back(uint8_t(v >> (8 * i)));
  }
  void Be(uint64_t v, int n) {
    for (int i = n - 1; i >= 0; --i) out_.push_back(uint8_t(v >> (8 * i)));
  }
  std::vector<uint8_t>& out_;
};
