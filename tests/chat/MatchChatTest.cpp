// The words of the match: what goes out when the player chats, and which
// lines (prefix, colours, text) reach the message history for what comes in.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "client/match/MatchChat.h"
#include "client/net/ChatRecord.h"
#include "client/net/GameMessageId.h"
#include "client/net/IGameSite.h"
#include "client/net/IHostWindow.h"
#include "client/net/PlayerDirectory.h"
#include "platform/Gbk.h"
#include "platform/ManualClock.h"

namespace {

constexpr int kOwnUserId = 77;

// The shell's side as the chat meets it: a real player directory, and the
// bodies of the messages sent.
struct Site final : IGameSite {
  PlayerDirectory players;
  // Stays null until a test assigns it, and GetSelf still answers S_OK then, so tests without an
  // own player also cover the chat finding none.
  PlayerInfo* self = nullptr;
  std::vector<std::vector<uint8_t>> sent;

  // The bytes are copied into a vector of their own, so a test can inspect a body long after the
  // call that sent it has returned.
  int Send(uint8_t id, const void* body, uint16_t length) override {
    EXPECT_EQ(id, MSG_CHAT);
    const auto* b = static_cast<const uint8_t*>(body);
    sent.emplace_back(b, b + length);
    return 0;
  }
  HRESULT GetPlayerDirectory(IPlayerDirectory** out) override {
    *out = &players;
    return S_OK;
  }
  HRESULT GetSelf(IPlayerInfo** out) override {
    *out = self;
    return S_OK;
  }
  HRESULT GetGame(IGameModule** out) override {
    *out = nullptr;
    return E_FAIL;
  }
  // The name is stored in GBK, as the history prefixes expect. A watcher carries a seat number
  // too, so only the state tells a watcher at seat 0 from the player sitting there.
  PlayerInfo* AddPlayer(int userId, const char* utf8Name, int seat, bool watcher = false) {
    PlayerInfo* p = players.NewRecord();
    p->userId = userId;
    std::strncpy(p->name, GbkText(utf8Name), sizeof p->name - 1);
    p->seat = uint16_t(seat);
    p->state = watcher ? PLAYER_WATCHER : PLAYER_SEATED;
    EXPECT_TRUE(players.Add(p));
    return p;
  }
};

// Only GetOwnUserId gives the chat anything to work with. Send drops its data, so a message sent
// this way instead of through the site would be missing from Site::sent.
struct Host final : IHostWindow {
  void BringToTop() override {}
  void RequestExit() override {}
  BOOL IsAlive() override { return 1; }
  void* GetInstance() override { return nullptr; }
  HRESULT GetProgramDir(char*) override { return E_FAIL; }
  const char* ProgramDir() override { return "."; }
  void SetSmallIcon(void*) override {}
  void SetTitle(const char*) override {}
  int GetTitle(char*, int) override { return 0; }
  HWND GetHwnd() override { return nullptr; }
  int GetOwnUserId() override { return kOwnUserId; }
  int Send(uint8_t, const void*, uint16_t) override { return 0; }
};

class MatchChatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetHostWindow(&host);
    chat.SetSite(&site);
    chat.lineSink = [this](const HistoryLine& l) { lines.push_back(l); };
  }
  // The host pointer is global while the Host is a member of the fixture, so it must be cleared
  // before the fixture is destroyed.
  void TearDown() override { SetHostWindow(nullptr); }
  bool Type(const char* utf8) {
    const std::string gbk = Utf8ToGbk(utf8);
    return chat.SendChatLine(gbk.c_str(), int(gbk.size()));
  }
  // Everything after the header is taken as text, with no terminator stripped, so a stray zero
  // byte at the end of a body would fail the comparison.
  std::string SentText(size_t i) const {
    const auto& b = site.sent.at(i);
    return std::string(b.begin() + CHAT_HEADER_SIZE, b.end());
  }
  // Encoding and decoding first means the text passes through the wire format as a server's echo
  // would. A failed decode leaves only this helper; the calling test goes on and fails later on
  // its line counts.
  void Receive(int sender, const std::string& gbk) {
    const std::vector<uint8_t> body = EncodeChat(sender, gbk);
    ChatRecord r;
    ASSERT_TRUE(DecodeChat(body.data(), body.size(), r));
    chat.ShowChat(r);
  }

  Host host;
  Site site;
  ManualClock clock{5000};
  // Must stay below the clock: members are built in declaration order and the chat reads the time
  // from it.
  MatchChat chat{clock};
  std::vector<HistoryLine> lines;
};

TEST_F(MatchChatTest, TypedLinesAreRateLimitedToOneASecond) {
  struct Case {
    uint32_t gap;
    bool secondSent;
  };
  // The limit is inclusive: 999 ms after a sent line is refused, 1000 ms is accepted. The 10000 ms
  // advance at the start of each round lets the wait from the previous round run out.
  for (const Case c : {Case{999, false}, Case{1000, true}, Case{1, false}, Case{5000, true}}) {
    SCOPED_TRACE("gap " + std::to_string(c.gap));
    site.sent.clear();
    lines.clear();
    clock.Advance(10000);
    EXPECT_TRUE(Type("你好"));
    clock.Advance(c.gap);
    EXPECT_EQ(Type("再见"), c.secondSent);
    EXPECT_EQ(site.sent.size(), c.secondSent ? 2u : 1u);
    // A refusal is told only to the player: one system line appears locally and the count of sent
    // bodies stays at 1.
    if (!c.secondSent) {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0].prefix, GbkText("【系统消息】:"));
      EXPECT_EQ(lines[0].text, GbkText("你聊天太快，请歇息一下再发"));
    } else {
      EXPECT_TRUE(lines.empty()) << "own lines are shown when the server echoes them";
    }
  }
}

TEST_F(MatchChatTest, FirstLineRightAfterStartGoesOut) {
  // At 10 ms a last-sent time that simply began at 0 would look like a line sent 10 ms ago and
  // block the first one for almost a second.
  ManualClock early{10};
  MatchChat fresh{early};
  fresh.SetSite(&site);
  const std::string gbk = GbkText("开局好");
  EXPECT_TRUE(fresh.SendChatLine(gbk.c_str(), int(gbk.size())));
}

TEST_F(MatchChatTest, QuickPhraseSkipsTheRateLimitAndDoesNotStartIt) {
  EXPECT_TRUE(Type("打得好"));
  // Sent at the same clock reading as the typed line, when a second typed line would be refused.
  EXPECT_TRUE(chat.SendPhrase(GbkText("好厉害。")));
  EXPECT_EQ(SentText(1), GbkText("好厉害。"));
  clock.Advance(1000);
  EXPECT_TRUE(Type("再来"));
  EXPECT_EQ(site.sent.size(), 3u);
}

TEST_F(MatchChatTest, EmptyOrRefusedLinesDoNotStartTheWait) {
  EXPECT_FALSE(chat.SendChatLine("", 0));
  EXPECT_FALSE(chat.SendChatLine("abc", -1));
  EXPECT_FALSE(chat.SendChatLine(nullptr, 3));
  // The length says 3, but the text ends at its first zero byte, so this counts as empty.
  const char zeroFirst[4] = {0, 'a', 'b', 0};
  EXPECT_FALSE(chat.SendChatLine(zeroFirst, 3));
  EXPECT_TRUE(site.sent.empty());
  // The clock has not moved since the refused calls, so this passes only if none of them started
  // the one-second wait.
  EXPECT_TRUE(Type("第一句"));
}

TEST_F(MatchChatTest, SentRecordCarriesOwnIdAndAtMost400Bytes) {
  std::string line(600, 'x');
  EXPECT_TRUE(chat.SendChatLine(line.c_str(), int(line.size())));
  const auto& b = site.sent.at(0);
  ASSERT_EQ(b.size(), 12u + 400u);
  ChatRecord r;
  ASSERT_TRUE(DecodeChat(b.data(), b.size(), r));
  EXPECT_EQ(r.sender, kOwnUserId);
  EXPECT_EQ(r.target, -1);
  EXPECT_EQ(r.reserved, 0);
  EXPECT_EQ(std::strlen(r.text), 400u);

  // 300 two-byte characters: cut at 400 bytes, between characters.
  clock.Advance(1000);
  // Each of these characters takes two bytes in GBK, so 300 make 600 bytes and the cut at 400
  // falls after the 200th.
  std::string wide;
  for (int i = 0; i < 300; ++i) wide += GbkText("球");
  EXPECT_TRUE(chat.SendChatLine(wide.c_str(), int(wide.size())));
  EXPECT_EQ(SentText(1), wide.substr(0, 400));
  // The chat box gives at most 1024 bytes; the text ends at its terminator.
  clock.Advance(1000);
  EXPECT_TRUE(chat.SendChatLine("ab\0cd", 5));
  EXPECT_EQ(SentText(2), "ab");
}

// Four senders cover the cases: the own player, the opponent, a watcher and an id that is not in
// the directory. All five lines reach the history, whatever happens with the bubbles.
TEST_F(MatchChatTest, ReceivedChatLinesAndBubbles) {
  site.self = site.AddPlayer(kOwnUserId, "我", 0);
  site.AddPlayer(8, "对手", 1);
  site.AddPlayer(9, "观众", 0, true);
  bool historyShown = false;
  std::vector<std::pair<int, std::string>> bubbles;
  chat.historyVisible = [&] { return historyShown; };
  chat.showBubble = [&](int side, const std::string& t) { bubbles.emplace_back(side, t); };

  Receive(kOwnUserId, GbkText("我先来"));
  Receive(8, GbkText("请"));
  Receive(9, GbkText("加油"));
  Receive(1234, GbkText("谁?"));
  // The opponent had a bubble a moment ago; with the history open the same sender gets only a
  // line.
  historyShown = true;
  Receive(8, GbkText("看历史"));

  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0].prefix, GbkText("【我】说:"));
  EXPECT_EQ(lines[1].prefix, GbkText("【对手】说:"));
  EXPECT_EQ(lines[1].text, GbkText("请"));
  EXPECT_EQ(lines[1].prefixColour, 0xC8C800u);
  EXPECT_EQ(lines[1].textColour, 0xFFFFFFu);
  EXPECT_EQ(lines[3].prefix, "") << "an unknown sender is shown without a name";
  EXPECT_EQ(lines[3].text, GbkText("谁?"));
  // Only seated senders get a bubble, and only while the history is hidden.
  ASSERT_EQ(bubbles.size(), 2u);
  EXPECT_EQ(bubbles[0], std::make_pair(0, std::string(GbkText("我先来"))));
  EXPECT_EQ(bubbles[1], std::make_pair(1, std::string(GbkText("请"))));
}

TEST_F(MatchChatTest, WatcherSeesSeatZeroOnTheLeft) {
  // A watcher has no side of their own, so the seat number decides: seat 1 gives side 1 and seat 0
  // side 0, in the order the lines arrive.
  site.self = site.AddPlayer(kOwnUserId, "我", 0, true);
  site.AddPlayer(3, "甲", 0);
  site.AddPlayer(4, "乙", 1);
  std::vector<int> sides;
  chat.historyVisible = [] { return false; };
  chat.showBubble = [&](int side, const std::string&) { sides.push_back(side); };
  Receive(4, "b");
  Receive(3, "a");
  EXPECT_EQ(sides, (std::vector<int>{1, 0}));
}

TEST_F(MatchChatTest, EmotionAndControlCharactersInReceivedText) {
  Receive(1, "\\smile.bmp\\");
  // A lone backslash is both the first and the last character, yet it encloses nothing and must
  // not count as a picture token.
  Receive(1, "\\");
  // Each control character becomes one space, so CR LF leaves two and the tab one.
  Receive(1, "a\r\nb\tc");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(lines[0].isPicture);
  EXPECT_FALSE(lines[1].isPicture);
  EXPECT_EQ(lines[2].text, "a  b c");
}

TEST_F(MatchChatTest, NoticeLinesHaveTheirPrefixesAndColours) {
  bool refereeOn = true;
  chat.refereeLinesOn = [&] { return refereeOn; };
  chat.ShowSystem(GbkText("练习模式"));
  chat.ShowReferee(GbkText("游戏开始了"));
  chat.ShowReferee(GbkText("甲认输"), MatchChat::kGiveUpColour);
  chat.ShowWarning(GbkText("你已经超时1了，本局游戏最多只允许超时3次!"));
  refereeOn = false;
  // The switch is asked for each line, not once at the start: this line vanishes while the system
  // line after it still appears. Seven calls thus leave six lines.
  chat.ShowReferee(GbkText("甲开始击球，目标球为红球"));
  chat.ShowSystem(GbkText("游戏将在 3 秒后自动开始"));
  Receive(1, "hi");

  struct Want {
    const char* prefix;
    uint32_t prefixColour;
    uint32_t textColour;
  };
  // The third row shows that a colour given to ShowReferee replaces the text colour and leaves the
  // prefix colour alone. The last row is a sender missing from the directory, with an empty prefix
  // but the usual chat colours.
  const Want want[] = {{"【系统消息】:", 0x0080FF, 0x00FFFC}, {"【裁判】:", 0x0080FF, 0x00FFFC},
                       {"【裁判】:", 0x0080FF, 0x0000D0},     {"【系统警告】:", 0x0080FF, 0x00FFFF},
                       {"【系统消息】:", 0x0080FF, 0x00FFFC}, {"", 0xC8C800, 0xFFFFFF}};
  ASSERT_EQ(lines.size(), std::size(want)) << "the referee line after the switch is off is not shown";
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lines[i].prefix, GbkText(want[i].prefix));
    EXPECT_EQ(lines[i].prefixColour, want[i].prefixColour);
    EXPECT_EQ(lines[i].textColour, want[i].textColour);
  }
}

TEST_F(MatchChatTest, AdminTextKeepsItsLineBreaksForTheHistoryToStartRows) {
  // Unlike chat text, these bytes must arrive unchanged, even when they are nothing but line
  // breaks; the flag on the line leaves splitting them into rows to the history.
  const std::string texts[] = {"a\r\nb\nc", "\r\n\n", "a\rb", GbkText("欢迎来到斯诺克台球室，\r\n祝您玩得愉快！")};
  for (const std::string& t : texts) chat.ShowAdmin(t);
  ASSERT_EQ(lines.size(), std::size(texts));
  for (size_t i = 0; i < std::size(texts); ++i) {
    EXPECT_EQ(lines[i].text, texts[i]) << "case " << i;
    EXPECT_TRUE(lines[i].lineBreaksStartRows);
    EXPECT_EQ(lines[i].prefix, GbkText("【管理员消息】:"));
    EXPECT_EQ(lines[i].prefixColour, 0x00A000u);
    EXPECT_EQ(lines[i].textColour, 0x3C0AC8u);
  }
  chat.ShowSystem("a\r\nb");  // nobody else's text starts rows
  EXPECT_FALSE(lines.back().lineBreaksStartRows);
}

TEST_F(MatchChatTest, TutorialShowsTheHistoryFirst) {
  std::vector<std::string> order;
  chat.showHistory = [&] { order.push_back("show"); };
  // Replaces the fixture's sink to record the order of calls, but still fills the list that the
  // checks below read.
  chat.lineSink = [&](const HistoryLine& l) { order.push_back("line"), lines.push_back(l); };
  chat.ShowTutorial(0);
  chat.ShowTutorial(1);
  chat.ShowTutorial(2);
  chat.ShowTutorial(-1);
  // Only 0 and 1 are tutorial steps. For 2 and -1 the history is not even opened, so a bad index
  // has no visible effect.
  EXPECT_EQ(order, (std::vector<std::string>{"show", "line", "show", "line"}));
  EXPECT_EQ(lines[0].prefix, GbkText("【系统教程】:"));
  EXPECT_EQ(lines[0].prefixColour, 0x0000FFu);
  EXPECT_EQ(lines[0].textColour, 0xFFC850u);
  // Four bytes are the first two GBK characters.
  EXPECT_EQ(lines[1].text.substr(0, 4), GbkText("将圆"));
}

TEST_F(MatchChatTest, PlayerEvents) {
  PlayerInfo* seated = site.AddPlayer(5, "甲", 1);
  PlayerInfo* watcher = site.AddPlayer(6, "乙", 0, true);
  chat.ShowPlayerEvent(MatchChat::PLAYER_ENTERED, watcher);
  chat.ShowPlayerEvent(MatchChat::PLAYER_LEFT, watcher);
  // A watcher who loses the connection adds no line, while the seated player's loss on the next
  // line does. With the arrival and the null player also silent, six calls leave three lines.
  chat.ShowPlayerEvent(MatchChat::PLAYER_OFFLINE, watcher);
  chat.ShowPlayerEvent(MatchChat::PLAYER_OFFLINE, seated);
  chat.ShowPlayerEvent(MatchChat::PLAYER_BACK, seated);
  chat.ShowPlayerEvent(MatchChat::PLAYER_BACK, nullptr);
  // An arrival has no words of its own: it adds no (empty) line.
  ASSERT_EQ(lines.size(), 3u);
  const char* texts[] = {"走了", "断线了", "回来了"};
  const char* names[] = {"【乙】", "【甲】", "【甲】"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(lines[i].prefix, GbkText(names[i])) << i;
    EXPECT_EQ(lines[i].text, GbkText(texts[i])) << i;
    EXPECT_EQ(lines[i].prefixColour, 0xF0F000u);
  }
}

}  // namespace
