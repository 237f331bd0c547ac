/*
 * Wraps one stdio handle that Open replaces and Close releases. With no file open, Read gives 0,
 * Seek false, and Tell and Size -1.
 */
#include "sound/SoundFile.h"

#include <cerrno>

#include "platform/Files.h"

bool SoundFile::Open(const char* name) {
  Close();
  // Cleared so that an old errno is not taken for this failure; if none is set, ENOENT stands in.
  errno = 0;
  file_ = name ? OpenFile(name, "rb") : nullptr;
  error_ = file_ ? 0 : (errno ? errno : ENOENT);
  return file_ != nullptr;
}

void SoundFile::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

size_t SoundFile::Read(void* buffer, size_t size) {
  if (!file_ || size == 0) return 0;
  return std::fread(buffer, 1, size, file_);
}

bool SoundFile::Seek(int64_t position) {
  if (!file_ || position < 0) return false;
  return fseeko(file_, off_t(position), SEEK_SET) == 0;
}

int64_t SoundFile::Tell() {
  if (!file_) return -1;
  return int64_t(ftello(file_));
}

int64_t SoundFile::Size() {
  if (!file_) return -1;
  // The position is remembered and restored, so asking for the size does not disturb reading.
  off_t here = ftello(file_);
  if (here < 0 || fseeko(file_, 0, SEEK_END) != 0) return -1;
  off_t end = ftello(file_);
  fseeko(file_, here, SEEK_SET);
  return int64_t(end);
}
