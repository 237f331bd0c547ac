#pragma once
// Loads a whole replay file: the header and every complete record, with the
// checks made in a fixed order so that each kind of damage gives its own text.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "client/replay/ReplayError.h"
#include "client/replay/ReplayHeader.h"
#include "client/replay/ReplayRecord.h"

struct ReplayFile {
  ReplayError error = ReplayError::None;
  ReplayHeader header;
  std::vector<ReplayRecord> records;  // empty whenever error is set

  bool Ok() const { return error == ReplayError::None; }
  // The GBK message-box text for the error (empty when Ok).
  std::string ErrorText() const { return ReplayErrorText(error, header.version); }
};

// Reads up to n bytes into dst and returns how many it read (fewer only at the
// end of the input).
using ReplayReadFn = std::function<size_t(void* dst, size_t n)>;

// The checks, in order: empty input, short header or a header size other than
// 124, a version other than 0; then records while a whole 12-byte record header
// is there: a length outside 12..4096 makes the whole file damaged, a payload
// cut short by the end of the input drops that record and ends reading
// normally; finally a file without records is refused.
ReplayFile ReadReplay(const ReplayReadFn& read);

ReplayFile ReadReplayBytes(const uint8_t* data, size_t size);
// Only a plain file is opened (a pipe or a device would block or never end),
// and one larger than kMaxReplayFileBytes is refused as damaged: a frame
// takes a few hundred kilobytes, and a file the size of a disk must not be
// loaded into memory record by record.
constexpr uintmax_t kMaxReplayFileBytes = 64u << 20;
ReplayFile ReadReplayFile(const std::filesystem::path& path);
