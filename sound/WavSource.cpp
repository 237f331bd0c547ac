/*
 * Checks a PCM WAV file's headers and then serves its data chunk piece by piece. Open clears the
 * old state and lets Parse find the format and the data's offset and size. Read works from
 * position_, counted from the start of the data, and Rewind only sets that back to 0. Close gives
 * up the file handle but keeps what was parsed, so reading can go on later.
 */
#include "sound/WavSource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/ByteReader.h"

namespace {

// Puts the first character in the lowest byte, so "RIFF" becomes 0x46464952. The casts through
// uint8_t keep a negative char from spreading into the higher bytes.
constexpr uint32_t FourCc(const char (&s)[5]) {
  return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
         uint32_t(uint8_t(s[3])) << 24;
}

const char* OpenErrorText(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
      return "PATHNOTFOUND";
    case EACCES:
    case EPERM:
      return "ACCESSDENIED";
    case ETXTBSY:
      return "SHARINGVIOLATION";
    case EMFILE:
    case ENFILE:
      return "TOOMANYOPENFILES";
    case EISDIR:
    case EINVAL:
      return "INVALIDFILE";
    default:
      return "UNKNOWN_ERROR";
  }
}

struct Chunk {
  uint32_t id = 0;
  uint32_t size = 0;
  int64_t dataOffset = 0;  // first byte after the 8-byte header
};

// Looks for the chunk `id` among the chunks from `from` up to `end`, stepping
// over the others (chunks are padded to even sizes). False when it is not
// there or a header runs past `end`.
bool FindChunk(SoundFile& file, int64_t from, int64_t end, uint32_t id, Chunk* out) {
  int64_t at = from;
  // Only the 8-byte header must lie before `end`; the chunk's body may run past it, so callers
  // limit the size themselves.
  while (at + 8 <= end) {
    uint8_t header[8];
    if (!file.Seek(at) || file.Read(header, 8) != 8) return false;
    ByteReader r(header, 8);
    Chunk c;
    c.id = r.U32();
    c.size = r.U32();
    c.dataOffset = at + 8;
    if (!r.Ok()) return false;
    if (c.id == id) {
      *out = c;
      return true;
    }
    // A chunk at 36 with size 5 has its data at 44 and the next header at 44 + 5 + 1 = 50. The
    // 64-bit sum cannot wrap, and each step advances by at least 8, so the loop ends even with
    // zero sizes.
    at = c.dataOffset + int64_t(c.size) + (c.size & 1);
  }
  return false;
}

}  // namespace

bool WavSource::Open(const char* name) {
  Close();
  name_.clear();
  error_.clear();
  open_ = false;
  dataSize_ = 0;
  dataOffset_ = 0;
  position_ = 0;
  if (!name || !file_.Open(name)) {
    // A null name is reported like a missing file.
    error_ = OpenErrorText(name ? file_.LastError() : ENOENT);
    return false;
  }
  name_ = name;
  if (!Parse()) {
    file_.Close();
    return false;
  }
  // Set last, so after a failed Parse GetFormat still returns null even if format_ was partly
  // filled.
  open_ = true;
  return true;
}

bool WavSource::Parse() {
  const int64_t fileSize = file_.Size();
  uint8_t header[12];
  if (fileSize < 12 || !file_.Seek(0) || file_.Read(header, 12) != 12) {
    error_ = "Can't find wave tag";
    return false;
  }
  ByteReader riff(header, 12);
  uint32_t riffId = riff.U32();
  uint32_t riffSize = riff.U32();
  uint32_t form = riff.U32();
  if (!riff.Ok() || riffId != FourCc("RIFF") || form != FourCc("WAVE")) {
    error_ = "Can't find wave tag";
    return false;
  }
  // A RIFF size larger than the file (a truncated or still-growing file) is
  // taken as "up to the end of the file".
  const int64_t riffEnd = std::min<int64_t>(8 + int64_t(riffSize), fileSize);

  Chunk fmt;
  if (!FindChunk(file_, 12, riffEnd, FourCc("fmt "), &fmt)) {
    error_ = "Can't find fmt tag";
    return false;
  }
  uint8_t raw[16] = {};
  // Bytes past the first 16 are ignored. A shorter chunk leaves zeros in raw: with 14 bytes,
  // bitsPerSample reads as 0.
  const size_t want = std::min<uint32_t>(fmt.size, 16);
  if (!file_.Seek(fmt.dataOffset) || file_.Read(raw, want) != want) {
    error_ = "Can't read wave format";
    return false;
  }
  ByteReader f(raw, sizeof raw);
  format_.formatTag = f.U16();
  format_.channels = f.U16();
  format_.samplesPerSec = f.U32();
  format_.avgBytesPerSec = f.U32();
  format_.blockAlign = f.U16();
  format_.bitsPerSample = f.U16();
  if (format_.formatTag != PCM_FORMAT_TAG) {
    error_ = "not PCM format";
    return false;
  }

  Chunk data;
  // The search goes on behind "fmt ". With a 16-byte format chunk right after the RIFF header, its
  // data starts at 20, this is 36, and a "data" chunk there has its bytes at 44.
  const int64_t afterFmt = fmt.dataOffset + int64_t(fmt.size) + (fmt.size & 1);
  if (!FindChunk(file_, afterFmt, riffEnd, FourCc("data"), &data)) {
    error_ = "can't find data tag";
    return false;
  }
  dataOffset_ = data.dataOffset;
  // Never promise more data than the file holds.
  dataSize_ = uint32_t(std::clamp<int64_t>(fileSize - dataOffset_, 0, data.size));
  return true;
}

bool WavSource::Read(uint8_t* buffer, uint32_t& length) {
  // Every failing path sets length to 0, so the caller never takes old buffer contents for sound.
  if (!open_ || position_ >= dataSize_) {
    length = 0;
    return false;
  }
  length = std::min(length, dataSize_ - position_);
  // Reopens the file by its saved name after a Close; position_ was kept, so reading resumes where
  // it stopped.
  if (!file_.IsOpen() && !name_.empty() && !file_.Open(name_.c_str())) {
    length = 0;
    return false;
  }
  // Seeks before each read, because position_ alone holds the place and a reopened file starts at
  // 0.
  if (!file_.Seek(dataOffset_ + position_)) {
    length = 0;
    return false;
  }
  // A short read advances position_ only by the bytes actually received.
  length = uint32_t(file_.Read(buffer, length));
  position_ += length;
  return length != 0;
}

bool WavSource::Rewind() {
  position_ = 0;
  return true;
}

void WavSource::Close() { file_.Close(); }
