#pragma once
// Bounds-checked little-endian (and big-endian where a format says so) reader
// over untrusted bytes. A read past the end sets a sticky error flag and yields
// zeros, so a parser reads every field it needs and checks Ok() once at the end.
// Header-only: the run-time libraries use it too without linking the platform.
#include <cstddef>
#include <cstdint>
#include <cstring>

class ByteReader {
 public:
  ByteReader(const void* data, size_t size) : data_(static_cast<const uint8_t*>(data)), size_(size) {}

  bool Ok() const { return ok_; }
  size_t Position() const { return pos_; }
  size_t Size() const { return size_; }
  size_t Remaining() const { return ok_ ? size_ - pos_ : 0; }
  const uint8_t* Current() const { return data_ + pos_; }

  // True when n more bytes are there; otherwise marks the reader failed.
  bool Need(size_t n) {
    if (!ok_ || n > size_ - pos_) {
      ok_ = false;
      return false;
    }
    return true;
  }

  void Skip(size_t n) {
    if (Need(n)) pos_ += n;
  }
  void Seek(size_t pos) {
    if (pos > size_) ok_ = false;
    else pos_ = pos;
  }

  uint8_t U8() { return Need(1) ? data_[pos_++] : 0; }
  int8_t I8() { return int8_t(U8()); }
  uint16_t U16() { return uint16_t(Le(2)); }
  int16_t I16() { return int16_t(U16()); }
  uint32_t U32() { return uint32_t(Le(4)); }
  int32_t I32() { return int32_t(U32()); }
  uint64_t U64() { return Le(8); }
  float F32() {
    uint32_t bits = U32();
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
  }
  double F64() {
    uint64_t bits = U64();
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
  }
  uint16_t U16Be() { return uint16_t(Be(2)); }
  uint32_t U32Be() { return uint32_t(Be(4)); }

  // Copies n bytes into out (zero-filled when they are not there).
  void Bytes(void* out, size_t n) {
    if (Need(n)) {
      std::memcpy(out, data_ + pos_, n);
      pos_ += n;
    } else {
      std::memset(out, 0, n);
    }
  }

 private:
  uint64_t Le(int n) {
    if (!Need(size_t(n))) return 0;
    uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | data_[pos_ + size_t(i)];
    pos_ += size_t(n);
    return v;
  }
  uint64_t Be(int n) {
    if (!Need(size_t(n))) return 0;
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | data_[pos_ + size_t(i)];
    pos_ += size_t(n);
    return v;
  }

  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
  bool ok_ = true;
};
