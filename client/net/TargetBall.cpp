/*
 * Maps a target ball code to its name, converting the UTF-8 literal to GBK at each call; a code
 * without a case gives an empty string.
 */
#include "client/net/TargetBall.h"

#include "platform/Gbk.h"

std::string TargetBallName(uint8_t code) {
  switch (code) {
    case TARGET_BLACK: return Utf8ToGbk("黑球");
    case TARGET_PINK: return Utf8ToGbk("粉球");
    case TARGET_BLUE: return Utf8ToGbk("蓝球");
    case TARGET_BROWN: return Utf8ToGbk("棕球");
    case TARGET_GREEN: return Utf8ToGbk("绿球");
    case TARGET_YELLOW: return Utf8ToGbk("黄球");
    case TARGET_RED: return Utf8ToGbk("红球");
    case TARGET_ANY_COLOUR: return Utf8ToGbk("彩球");
    default: return {};
  }
}
