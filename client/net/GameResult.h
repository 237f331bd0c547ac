#pragma once
// How a game ended: the tail of a phase-6 table snapshot.
//
//   offset size field
//   0      1    uint8 winner seat
//   1      1    uint8 the other seat (the one that escaped or gave up)
//   2      1    uint8 end kind: 0 win, 1 escape, 2 give-up
//   3      1    unused
//   4      16   four int32 values handed on to the result panel, in order
#include <cstddef>
#include <cstdint>

class ByteReader;
class ByteWriter;

enum GameEndKind : uint8_t {
  END_WIN = 0,
  END_ESCAPE = 1,
  END_GIVE_UP = 2,
};

struct GameResult {
  static constexpr size_t kSize = 20;

  uint8_t winner = 0;     // seat of the winner
  uint8_t other = 0;      // the other seat: the one that escaped or gave up
  uint8_t endKind = 0;    // GameEndKind
  uint8_t unused = 0;     // kept as received
  int32_t values[4] = {}; // passed unchanged to the result panel

  friend bool operator==(const GameResult&, const GameResult&) = default;
};

GameResult ReadGameResult(ByteReader& in);
void WriteGameResult(ByteWriter& out, const GameResult& result);
