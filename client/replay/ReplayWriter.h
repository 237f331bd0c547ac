#pragma once
// Writing a replay file so that it is complete after every record: the file is
// created with its header in one piece, and each record is appended by opening
// the file, writing at its end and closing it again.
#include <cstdint>
#include <filesystem>

#include "client/replay/ReplayHeader.h"

// Creates (or truncates) the file and writes the 124-byte header.
bool CreateReplayFile(const std::filesystem::path& path, const ReplayHeader& header);

// Appends one record (12-byte record header, then the payload) to an existing
// file. Refuses a payload above 4084 bytes, which a reader would take for
// damage and so lose the whole file; a failed write is cut back off the file
// so that the records already there stay readable.
bool AppendReplayRecord(const std::filesystem::path& path, int32_t type, int32_t shotStart, const uint8_t* payload,
                        size_t size);
