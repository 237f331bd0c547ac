/*
 * Checks the chat record's byte layout in both directions: sender, target and a zero as
 * little-endian 32-bit numbers, then GBK text. Bodies built by hand with LeBytes serve as the
 * reference, so the encoder is not judged by its own decoder.
 */
#include "client/net/ChatRecord.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/Gbk.h"
#include "tests/messages/LeBytes.h"

namespace {

TEST(ChatRecord, EncodesSenderEveryoneAndTheTextWithoutTerminator) {
  const std::string text = Utf8ToGbk("你好 ok");
  const LeBytes expected = LeBytes().i32(1234).i32(-1).i32(0).text(text);
  EXPECT_EQ(EncodeChat(1234, text), expected.bytes);
  ChatRecord c;
  ASSERT_TRUE(DecodeChat(expected.data(), expected.size(), c));
  EXPECT_EQ(c.sender, 1234);
  EXPECT_EQ(c.target, -1);
  EXPECT_EQ(std::string(c.text), text);
}

TEST(ChatRecord, TwelveBytesAreAnEmptyLineAndElevenAreIgnored) {
  const LeBytes body = LeBytes().i32(7).i32(-1).i32(0);
  ChatRecord c;
  // Marks the record, so that a refused body which still wrote into it would show.
  std::strcpy(c.text, "old");
  EXPECT_FALSE(DecodeChat(body.data(), 11, c));
  EXPECT_STREQ(c.text, "old");
  ASSERT_TRUE(DecodeChat(body.data(), 12, c));
  EXPECT_EQ(c.sender, 7);
  EXPECT_STREQ(c.text, "");
}

TEST(ChatRecord, SentTextStopsAtFourHundredBytesWithoutSplittingACharacter) {
  // 399 ASCII bytes then a two-byte character: it does not fit whole.
  const std::string text = std::string(399, 'a') + Utf8ToGbk("球") + "tail";
  const std::vector<uint8_t> body = EncodeChat(1, text);
  // 399 + 2 is 401, one byte over. The free 400th byte is not filled with the "t" of "tail": the
  // text ends at the first character that does not fit.
  EXPECT_EQ(body.size(), CHAT_HEADER_SIZE + 399);
  const std::vector<uint8_t> even = EncodeChat(1, std::string(500, 'b'));
  EXPECT_EQ(even.size(), CHAT_RECORD_SIZE);
}

TEST(ChatRecord, AReceivedLineKeepsItsTerminatorHoweverLongTheBody) {
  struct Case {
    size_t textBytes;
    size_t kept;
  };
  for (const Case c : {Case{400, 400}, Case{401, 400}, Case{2000, 400}, Case{399, 399}}) {
    SCOPED_TRACE(testing::Message() << c.textBytes << " text bytes");
    LeBytes body = LeBytes().i32(1).i32(-1).i32(0);
    body.text(std::string(c.textBytes, 'x'));
    ChatRecord rec;
    ASSERT_TRUE(DecodeChat(body.data(), body.size(), rec));
    // A length of 400 means the terminator sits behind the last kept byte.
    EXPECT_EQ(std::strlen(rec.text), c.kept);
  }
}

}  // namespace
