#pragma once
// The sources read files, so each fuzz input is written to a scratch file of
// this process (in memory when /dev/shm exists) and opened by name.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "sound/SoundSource.h"

inline std::string FuzzFilePath(const char* extension) {
  const char* dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  return std::string(dir) + "/sound_fuzz_" + std::to_string(getpid()) + "." + extension;
}

inline bool WriteFuzzFile(const std::string& path, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

// Reads the whole sound (up to a limit), rewinds and reads a little again, as
// a playing and restarting sound does.
inline void DrainSource(SoundSource& source) {
  static uint8_t block[88200];
  const PcmFormat* f = source.GetFormat();
  if (!f) return;
  (void)source.GetDataLength();
  size_t total = 0;
  for (int i = 0; i < 64 && total < (8u << 20); ++i) {
    uint32_t n = sizeof block;
    if (!source.Read(block, n)) break;
    if (n > sizeof block) __builtin_trap();
    total += n;
  }
  source.Rewind();
  uint32_t n = 4096;
  source.Read(block, n);
  source.Close();
}
