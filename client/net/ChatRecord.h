#pragma once
// A chat line, game message 1, in both directions.
//
//   offset size field
//   0      4    int32 sender userId
//   4      4    int32 target, always -1 (everyone)
//   8      4    int32 reserved, 0
//   12     n    text, GBK, no terminator; n = body length - 12, at most 400
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

constexpr size_t CHAT_HEADER_SIZE = 12;
constexpr size_t CHAT_TEXT_MAX = 400;
constexpr size_t CHAT_RECORD_SIZE = CHAT_HEADER_SIZE + CHAT_TEXT_MAX;  // 412
constexpr int32_t CHAT_TARGET_EVERYONE = -1;

struct ChatRecord {
  int32_t sender = 0;
  int32_t target = CHAT_TARGET_EVERYONE;
  int32_t reserved = 0;
  // The whole 400 bytes a line may carry, plus a terminator that is always
  // there, however long the received body was.
  char text[CHAT_TEXT_MAX + 1] = {};
};

// The body of a chat line: the text is cut to 400 bytes, never inside a
// two-byte character.
std::vector<uint8_t> EncodeChat(int32_t sender, std::string_view gbkText);

// False (and `out` untouched) for a body shorter than 12 bytes. A body of 12
// bytes is an empty line. Text beyond 400 bytes is dropped at a character
// boundary; the text is always terminated.
bool DecodeChat(const uint8_t* body, size_t size, ChatRecord& out);
