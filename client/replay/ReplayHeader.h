#pragma once
// The 124-byte header at the start of every replay file.
//
//   offset size field
//   0      4    int32 header size, always 124
//   4      4    int32 format version, always 0
//   8      4    int32 name order (handed back to the game on playback)
//   12     32   first player's name, GBK, NUL-terminated (at most 31 bytes)
//   44     32   second player's name, same form
//   76     32   name of the recording user, same form (may be empty)
//   108    2    uint16 year, 0 when the local time was unavailable
//   110    1    uint8 month 1..12 (0 when unavailable)
//   111    1    uint8 day (0 when unavailable)
//   112    1    uint8 hour (255 when unavailable)
//   113    1    uint8 minute (255 when unavailable)
//   114    1    uint8 second (255 when unavailable)
//   115    9    reserved, written as 0
#include <cstdint>
#include <string_view>
#include <vector>

constexpr int32_t REPLAY_HEADER_SIZE = 124;
constexpr int32_t REPLAY_VERSION = 0;
constexpr size_t REPLAY_NAME_SIZE = 32;

struct ReplayHeader {
  int32_t headerSize = REPLAY_HEADER_SIZE;
  int32_t version = REPLAY_VERSION;
  int32_t nameOrder = 0;
  char firstName[REPLAY_NAME_SIZE] = {};
  char secondName[REPLAY_NAME_SIZE] = {};
  char recorderName[REPLAY_NAME_SIZE] = {};
  uint16_t year = 0;
  uint8_t month = 0;
  uint8_t day = 0;
  uint8_t hour = 255;
  uint8_t minute = 255;
  uint8_t second = 255;
};

// Copies a GBK name into a 32-byte header field: cut to 31 bytes at most,
// never inside a two-byte character, always terminated.
void SetReplayName(char (&field)[REPLAY_NAME_SIZE], std::string_view gbkName);

// Appends exactly REPLAY_HEADER_SIZE bytes.
void WriteReplayHeader(std::vector<uint8_t>& out, const ReplayHeader& header);

// Reads the fields of a 124-byte block; no check of size or version here (the
// reader makes those in their fixed order). Name fields come back terminated
// even when the file's are not.
ReplayHeader ParseReplayHeader(const uint8_t* data, size_t size);
