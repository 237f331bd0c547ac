/*
 * Pulls a replay through a read callback, so that bytes in memory and a file on disk meet the same
 * checks in ReadReplay. Header faults and bad lengths end in Fail, which empties the record list,
 * while input that just stops ends the loop and keeps the records read so far. Callers test Ok
 * before using the records.
 */
#include "client/replay/ReplayReader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/ByteReader.h"

namespace {

// The header is left as it was read, because ErrorText passes its version on.
ReplayFile Fail(ReplayFile file, ReplayError error) {
  file.error = error;
  file.records.clear();
  file.records.shrink_to_fit();
  return file;
}

// Reads until n bytes are in or the input ends.
size_t ReadFully(const ReplayReadFn& read, void* dst, size_t n) {
  size_t got = 0;
  while (got < n) {
    const size_t step = read(static_cast<uint8_t*>(dst) + got, n - got);
    if (step == 0) break;
    got += step;
  }
  return got;
}

}  // namespace

ReplayFile ReadReplay(const ReplayReadFn& read) {
  ReplayFile file;
  uint8_t head[REPLAY_HEADER_SIZE];
  const size_t headGot = ReadFully(read, head, sizeof head);
  if (headGot == 0) return Fail(std::move(file), ReplayError::Empty);
  if (headGot < sizeof head) return Fail(std::move(file), ReplayError::BadHeader);
  file.header = ParseReplayHeader(head, sizeof head);
  if (file.header.headerSize != REPLAY_HEADER_SIZE) return Fail(std::move(file), ReplayError::BadHeader);
  if (file.header.version != REPLAY_VERSION) return Fail(std::move(file), ReplayError::WrongVersion);

  for (;;) {
    uint8_t recordHead[REPLAY_RECORD_HEADER_SIZE];
    if (ReadFully(read, recordHead, sizeof recordHead) < sizeof recordHead) break;
    ByteReader r(recordHead, sizeof recordHead);
    const int32_t length = r.I32();
    ReplayRecord record;
    record.type = r.I32();
    record.shotStart = r.I32();
    // Checked before the subtraction and the resize below: 12 gives an empty payload, 4096 gives
    // 4084 bytes, and 11 would turn into a huge size_t.
    if (length > REPLAY_RECORD_MAX_LENGTH || length < REPLAY_RECORD_HEADER_SIZE) {
      return Fail(std::move(file), ReplayError::Damaged);
    }
    const size_t payloadSize = size_t(length - REPLAY_RECORD_HEADER_SIZE);
    try {
      record.payload.resize(payloadSize);
    } catch (const std::bad_alloc&) {
      return Fail(std::move(file), ReplayError::OutOfMemory);
    }
    // A record cut off by the end of the file is dropped; the ones before it play.
    if (ReadFully(read, record.payload.data(), payloadSize) < payloadSize) break;
    try {
      file.records.push_back(std::move(record));
    } catch (const std::bad_alloc&) {
      return Fail(std::move(file), ReplayError::OutOfMemory);
    }
  }
  // Also reached when the only record was cut short.
  if (file.records.empty()) return Fail(std::move(file), ReplayError::NoFrames);
  return file;
}

ReplayFile ReadReplayBytes(const uint8_t* data, size_t size) {
  size_t pos = 0;
  return ReadReplay([&](void* dst, size_t n) {
    // pos never passes size, so the subtraction cannot wrap; at the end take is 0, which ReadFully
    // treats as the end of the input.
    const size_t take = std::min(n, size - pos);
    if (take > 0) std::memcpy(dst, data + pos, take);
    pos += take;
    return take;
  });
}

ReplayFile ReadReplayFile(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    ReplayFile file;
    file.error = ReplayError::CannotOpen;
    return file;
  }
  // On failure file_size returns the largest uintmax_t, which also exceeds the limit, so ec tells
  // an unreadable size from a file that is too big.
  if (std::filesystem::file_size(path, ec) > kMaxReplayFileBytes) {
    ReplayFile file;
    file.error = ec ? ReplayError::CannotOpen : ReplayError::Damaged;
    return file;
  }
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    ReplayFile file;
    file.error = ReplayError::CannotOpen;
    return file;
  }
  ReplayFile file = ReadReplay([f](void* dst, size_t n) { return std::fread(dst, 1, n, f); });
  std::fclose(f);
  return file;
}
