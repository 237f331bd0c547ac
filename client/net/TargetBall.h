#pragma once
// Target ball codes of a table snapshot and the names the referee announces.
#include <cstdint>
#include <string>

enum TargetBall : uint8_t {
  TARGET_BLACK = 1,
  TARGET_PINK = 2,
  TARGET_BLUE = 3,
  TARGET_BROWN = 4,
  TARGET_GREEN = 5,
  TARGET_YELLOW = 6,
  TARGET_RED = 7,
  TARGET_ANY_COLOUR = 30,
};

// The GBK name of a target code ("黑球" ... "彩球"); empty for any other code,
// which means nothing is announced.
std::string TargetBallName(uint8_t code);
