#pragma once
// One line of the message history: a coloured prefix ("【系统消息】:", a
// player's name...) and the text after it. Colours are 0x00BBGGRR. A picture
// line carries an emotion name instead of words.
#include <cstdint>
#include <string>

struct HistoryLine {
  std::string prefix;  // GBK
  uint32_t prefixColour = 0;
  std::string text;  // GBK
  uint32_t textColour = 0;
  bool isPicture = false;
  // The text's line breaks (CR LF or LF) start new rows. Only the
  // administrator's notices have it: a player's text never starts a row of
  // its own, so it cannot pass for another line.
  bool lineBreaksStartRows = false;
};
