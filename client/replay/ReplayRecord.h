#pragma once
// One record of a replay file, after the header:
//
//   offset size        field
//   0      4           int32 record length = 12 + payload size (12..4096)
//   4      4           int32 record type (3 snapshot, 5 own shot, others kept)
//   8      4           int32 shot-start flag: 1 if playing it starts a shot
//   12     length - 12 payload
#include <cstdint>
#include <vector>

constexpr int32_t REPLAY_RECORD_HEADER_SIZE = 12;
constexpr int32_t REPLAY_RECORD_MAX_LENGTH = 4096;
constexpr int32_t REPLAY_PAYLOAD_MAX = REPLAY_RECORD_MAX_LENGTH - REPLAY_RECORD_HEADER_SIZE;

enum ReplayRecordType : int32_t {
  RECORD_SNAPSHOT = 3,  // the first L bytes of a table snapshot body
  RECORD_SHOT = 5,      // the 289-byte shot record of the local player
};

struct ReplayRecord {
  int32_t type = 0;
  int32_t shotStart = 0;
  std::vector<uint8_t> payload;
};
