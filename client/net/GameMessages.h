#pragma once
// Bodies of the small game messages. Encoders build what the client sends;
// decoders refuse (false, output untouched) a body shorter than the message
// needs, and ignore bytes after the last field.
//
//   18 MSG_READY_AGAIN     uint8 own seat
//   19 MSG_CUEBALL_MOVE    int32 x, int32 y (table coordinates)
//   20 MSG_CUEBALL_PLACED  int32 x, int32 y
//   21 MSG_AIM_MOVE        int32 x, int32 y
//   22 MSG_SHOT            ShotParams (24 bytes)
//   23 MSG_SHOT_REPORT     22 BallPlacement (264 bytes) + ShotOutcome (28) = 292
//   25 MSG_TIMEOUT         from the server: int8 count, int8 limit (no body upwards)
//   26 MSG_SERVER_ERROR    zero-terminated text
//   28 MSG_FORCE_EXIT      text, not shown
//   29 MSG_SYSTEM_TEXT     text, length = body length
//   17, 27, 30, 31         no body
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/table/BallPlacement.h"
#include "client/table/ShotOutcome.h"
#include "client/table/ShotParams.h"
#include "client/table/TablePoint.h"  // the point of messages 19, 20 and 21

constexpr size_t POINT_MESSAGE_SIZE = 8;
constexpr size_t SHOT_REPORT_BALLS = 22;
constexpr size_t SHOT_REPORT_SIZE = SHOT_REPORT_BALLS * BallPlacement::kSize + ShotOutcome::kSize;  // 292
constexpr size_t TIMEOUT_NOTICE_SIZE = 2;

struct ShotReport {
  BallPlacement placements[SHOT_REPORT_BALLS] = {};  // where the balls stopped, ball-index order
  ShotOutcome outcome;                               // the local simulation's record, unchanged
  friend bool operator==(const ShotReport&, const ShotReport&) = default;
};

struct TimeoutNotice {
  int8_t count = 0;  // timeouts so far
  int8_t limit = 0;  // timeouts allowed in the game
  friend bool operator==(const TimeoutNotice&, const TimeoutNotice&) = default;
};

std::vector<uint8_t> EncodeReadyAgain(uint8_t seat);
bool DecodeReadyAgain(const uint8_t* body, size_t size, uint8_t& seat);

std::vector<uint8_t> EncodeTablePoint(const TablePoint& point);
bool DecodeTablePoint(const uint8_t* body, size_t size, TablePoint& out);

std::vector<uint8_t> EncodeShot(const ShotParams& shot);
bool DecodeShot(const uint8_t* body, size_t size, ShotParams& out);

std::vector<uint8_t> EncodeShotReport(const ShotReport& report);
bool DecodeShotReport(const uint8_t* body, size_t size, ShotReport& out);

std::vector<uint8_t> EncodeTimeoutNotice(const TimeoutNotice& notice);
bool DecodeTimeoutNotice(const uint8_t* body, size_t size, TimeoutNotice& out);

// Message 26: the text up to its terminator or the end of the body.
std::string DecodeZeroTerminatedText(const uint8_t* body, size_t size);
// Message 29: the whole body is the text (cut at an embedded NUL, as shown).
std::string DecodeSystemText(const uint8_t* body, size_t size);
// Text bodies sent by a server (26, 28, 29): the text and a terminator.
std::vector<uint8_t> EncodeText(std::string_view gbkText);

// "你已经超时%d了，本局游戏最多只允许超时%d次!" with the count and the limit, GBK.
std::string TimeoutWarningText(const TimeoutNotice& notice);
