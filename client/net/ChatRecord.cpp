/*
 * Converts chat lines to and from their wire body. Both directions apply the same length cut, so
 * an overlong line is shortened whether it is sent or received.
 */
#include "client/net/ChatRecord.h"

#include <cstring>

#include "platform/ByteReader.h"
#include "platform/ByteWriter.h"
#include "platform/Gbk.h"

std::vector<uint8_t> EncodeChat(int32_t sender, std::string_view gbkText) {
  const std::string_view text = gbkText.substr(0, GbkCutLength(gbkText, CHAT_TEXT_MAX));
  std::vector<uint8_t> body;
  ByteWriter w(body);
  w.I32(sender);
  w.I32(CHAT_TARGET_EVERYONE);
  w.I32(0);
  w.Bytes(text.data(), text.size());
  return body;
}

bool DecodeChat(const uint8_t* body, size_t size, ChatRecord& out) {
  if (!body || size < CHAT_HEADER_SIZE) return false;
  ByteReader r(body, size);
  ChatRecord c;
  c.sender = r.I32();
  c.target = r.I32();
  c.reserved = r.I32();
  const std::string_view rest(reinterpret_cast<const char*>(r.Current()), r.Remaining());
  // The cut leaves at most 400 bytes, so the terminator lands at index 400 at the latest, the last
  // element of the array.
  const std::string_view text = rest.substr(0, GbkCutLength(rest, CHAT_TEXT_MAX));
  std::memcpy(c.text, text.data(), text.size());
  c.text[text.size()] = 0;
  out = c;
  return true;
}
