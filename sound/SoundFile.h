#pragma once
// A read-only file for the sound sources, opened by a program path (GBK,
// '\' separators, case-insensitive components). Owns its handle.
#include <cstdint>
#include <cstdio>

class SoundFile {
 public:
  SoundFile() = default;
  SoundFile(const SoundFile&) = delete;
  SoundFile& operator=(const SoundFile&) = delete;
  ~SoundFile() { Close(); }

  // False when the file cannot be opened; LastError() then holds errno.
  bool Open(const char* name);
  void Close();
  bool IsOpen() const { return file_ != nullptr; }
  // Bytes read (0 at the end or on a failure).
  size_t Read(void* buffer, size_t size);
  bool Seek(int64_t position);
  int64_t Tell();
  // The size in bytes, or -1 when it cannot be told.
  int64_t Size();
  int LastError() const { return error_; }

 private:
  std::FILE* file_ = nullptr;
  int error_ = 0;
};
