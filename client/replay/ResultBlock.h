#pragma once
// What the result panel shows at the end of a game, as the match flow hands
// it over. The block's bytes, little-endian:
//
//   offset   0  uint8      winner seat
//   offset   1  uint8      the other seat (the one that escaped or gave up)
//   offset   2  uint8      end kind: 0 win, 1 escape, 2 give-up
//   offset   3  uint8      not read
//   offset   4  int32 x 2  total score of seat 0, of seat 1
//   offset  12  int32 x 2  score of this game of seat 0, of seat 1
//   offset  20  char[128] x 2  the seats' names (GBK, zero-terminated)
//   offset 276  int32      the local seat
//   offset 280  int32 x 2  face id of seat 0, of seat 1
#include <cstddef>
#include <cstdint>
#include <string>

struct ResultBlock {
  static constexpr size_t kSize = 288;
  static constexpr size_t kNameBytes = 128;

  enum EndKind : uint8_t { END_WIN = 0, END_ESCAPE = 1, END_GIVE_UP = 2 };

  uint8_t winnerSeat = 0;   // seat of the winner
  uint8_t otherSeat = 1;    // the seat that lost, escaped or gave up
  uint8_t endKind = END_WIN;
  int32_t totalScore[2] = {0, 0};  // per seat
  int32_t gameScore[2] = {0, 0};   // per seat, this game only
  std::string name[2];             // per seat, GBK, at most 127 bytes
  int32_t localSeat = 0;           // the seat shown on the left
  int32_t faceId[2] = {0, 0};      // per seat, built-in face numbers
  // Not part of the bytes: what the live table knows at the frame's end.
  // The frame's points per seat, when known, and why the frame ended
  // (GBK, empty for an ordinary win).
  bool hasFrameScore = false;
  int32_t frameScore[2] = {0, 0};
  std::string reason;

  // The seat shown on the left (the local seat when it is 0 or 1, else 0)
  // and the one on the right.
  int LeftSeat() const { return localSeat == 1 ? 1 : 0; }
  int RightSeat() const { return 1 - LeftSeat(); }
};

// Reads a block; false (out untouched) when fewer than kSize bytes are given.
// Names are cut at their first zero, or at 127 bytes without splitting a
// character.
bool DecodeResultBlock(const uint8_t* data, size_t size, ResultBlock* out);
// Writes the kSize bytes of the block.
void EncodeResultBlock(const ResultBlock& block, uint8_t out[ResultBlock::kSize]);
