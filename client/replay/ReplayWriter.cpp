/*
 * Creates a replay file with its header, then adds records one at a time, opening and closing the
 * file for each. CreateReplayFile must come first and empties a file already at that path.
 */
#include "client/replay/ReplayWriter.h"

#include <cstdio>
#include <vector>

#include "client/replay/ReplayRecord.h"
#include "platform/ByteWriter.h"

bool CreateReplayFile(const std::filesystem::path& path, const ReplayHeader& header) {
  std::vector<uint8_t> bytes;
  WriteReplayHeader(bytes, header);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  const bool closed = std::fclose(f) == 0;
  return written && closed;
}

bool AppendReplayRecord(const std::filesystem::path& path, int32_t type, int32_t shotStart, const uint8_t* payload,
                        size_t size) {
  if (size > size_t(REPLAY_PAYLOAD_MAX) || (size > 0 && !payload)) return false;
  std::vector<uint8_t> bytes;
  ByteWriter w(bytes);
  w.I32(int32_t(REPLAY_RECORD_HEADER_SIZE + size));
  w.I32(type);
  w.I32(shotStart);
  if (size > 0) w.Bytes(payload, size);

  // Opening for update (not for appending) fails when the file is gone, as the
  // recorder expects: it never recreates a file without its header.
  std::FILE* f = std::fopen(path.c_str(), "r+b");
  if (!f) return false;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  // The old end of the file, kept so that a partly written record can be cut off again below.
  const long before = ok ? std::ftell(f) : -1;
  ok = ok && before >= 0;
  ok = ok && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose stands first so that the file is closed even after a failure, and its result counts
  // because buffered bytes may be written only then.
  ok = (std::fclose(f) == 0) && ok;
  if (!ok && before >= 0) {
    std::error_code ec;
    std::filesystem::resize_file(path, uintmax_t(before), ec);
  }
  return ok;
}
