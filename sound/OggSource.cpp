/*
 * Decodes Ogg Vorbis to 16-bit PCM, with libvorbisfile pulling its bytes from file_ through the
 * callbacks. The file and the decoder have separate lifetimes: decoderOpen_ tracks the decoder, so
 * Rewind can discard it and build a new one on the same open file. Open must succeed before Read
 * delivers anything.
 */
#include "sound/OggSource.h"

#include <cstdio>

namespace {

// A damaged page gives a hole; this many in a row end the sound's data.
constexpr int kMaxHolesInARow = 64;

// Follows fread and returns whole items, not bytes: 10 bytes read with size 4 count as 2. The zero
// check also prevents a division by zero.
size_t ReadCallback(void* out, size_t size, size_t count, void* source) {
  if (size == 0 || count == 0) return 0;
  return static_cast<SoundFile*>(source)->Read(out, size * count) / size;
}

int SeekCallback(void* source, ogg_int64_t offset, int whence) {
  auto* file = static_cast<SoundFile*>(source);
  int64_t target = offset;
  if (whence == SEEK_CUR) {
    target += file->Tell();
  } else if (whence == SEEK_END) {
    target += file->Size();
  }
  return file->Seek(target) ? 0 : -1;
}

int CloseCallback(void*) { return 0; }  // the source owns the file

long TellCallback(void* source) { return long(static_cast<SoundFile*>(source)->Tell()); }

const ov_callbacks kCallbacks = {ReadCallback, SeekCallback, CloseCallback, TellCallback};

}  // namespace

OggSource::~OggSource() { Close(); }

bool OggSource::OpenDecoder() {
  if (ov_open_callbacks(&file_, &vorbis_, nullptr, 0, kCallbacks) != 0) return false;
  decoderOpen_ = true;
  // Index -1 asks for the current logical stream.
  const vorbis_info* info = ov_info(&vorbis_, -1);
  if (ov_streams(&vorbis_) != 1 || !info || info->channels < 1 || info->channels > 2 || info->rate <= 0) {
    ClearDecoder();
    return false;
  }
  format_ = Pcm16Format(uint16_t(info->channels), uint32_t(info->rate));
  stream_ = 0;
  return true;
}

void OggSource::ClearDecoder() {
  if (decoderOpen_) ov_clear(&vorbis_);
  decoderOpen_ = false;
}

bool OggSource::Open(const char* name) {
  Close();
  if (!name || !file_.Open(name)) return false;
  if (!OpenDecoder()) {
    file_.Close();
    return false;
  }
  open_ = true;
  return true;
}

bool OggSource::Read(uint8_t* buffer, uint32_t& length) {
  if (length == 0 || !open_ || !decoderOpen_) {
    length = 0;
    return false;
  }
  uint32_t written = 0;
  int holes = 0;
  while (written < length) {
    // ov_read may deliver less than asked, often just one packet's worth, hence the loop.
    const long got = ov_read(&vorbis_, reinterpret_cast<char*>(buffer + written), int(length - written),
                             0 /* little-endian */, 2, 1 /* signed */, &stream_);
    // Zero is the end of the data and a negative value a hole or error. Any success resets the
    // count, so 64 failures in a row are tolerated and the 65th stops the loop.
    if (got > 0) {
      written += uint32_t(got);
      holes = 0;
    } else if (got == 0 || ++holes > kMaxHolesInARow) {
      break;
    }
  }
  length = written;
  return length != 0;
}

bool OggSource::Rewind() {
  if (!open_) return false;
  ClearDecoder();
  // If reopening fails, the source counts as closed: GetFormat gives null and Read fails until the
  // next Open.
  if (!file_.Seek(0) || !OpenDecoder()) {
    open_ = false;
    return false;
  }
  return true;
}

void OggSource::Close() {
  ClearDecoder();
  file_.Close();
  open_ = false;
}
