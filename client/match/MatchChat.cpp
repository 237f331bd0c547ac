#include "client/match/MatchChat.h"

#include <cstring>
#include <utility>

#include "client/net/GameMessageId.h"
#include "client/net/IGameSite.h"
#include "client/net/IHostWindow.h"
#include "client/net/IPlayerDirectory.h"
#include "client/net/IPlayerInfo.h"
#include "platform/Gbk.h"

namespace {
constexpr uint32_t kNoticePrefixColour = 0x0080FF;

std::string NameOf(IPlayerInfo* player) {
  if (!player) return {};
  char name[33] = {};
  player->GetName(name);
  name[32] = '\0';
  return name;
}

int OwnUserId() {
  IHostWindow* host = HostWindow();
  return host ? host->GetOwnUserId() : 0;
}
}  // namespace

void MatchChat::Add(HistoryLine line) {
  if (lineSink) lineSink(line);
}

bool MatchChat::SendChatLine(const char* text, int length) {
  if (!text || length <= 0) return false;
  if (length > 1024) length = 1024;
  const size_t n = strnlen(text, size_t(length));
  // A line that is empty up to its terminator is not a line: it neither
  // goes out nor uses up the second the next line has to wait.
  if (n == 0) return false;
  if (!AtTable()) {
    RefuseChat();
    return false;
  }
  const uint32_t now = clock_.TickCount();
  if (typedBefore_ && now - lastTyped_ <= 999) {
    ShowSystem(GbkText("你聊天太快，请歇息一下再发"));
    return false;
  }
  if (!SendPhrase(std::string(text, n))) return false;
  // Only a line that went out starts the wait.
  typedBefore_ = true;
  lastTyped_ = now;
  return true;
}

bool MatchChat::SendPhrase(const std::string& gbkText) {
  if (gbkText.empty() || !site_) return false;
  if (!AtTable()) {
    RefuseChat();
    return false;
  }
  const std::vector<uint8_t> body = EncodeChat(OwnUserId(), gbkText);
  site_->Send(MSG_CHAT, body.data(), uint16_t(body.size()));
  return true;
}

void MatchChat::RefuseChat() {
  ShowSystem(GbkText("练习模式不能聊天：加入对局后才能发送聊天、表情和快捷短语"));
  if (onRefused) onRefused();
}

int MatchChat::BubbleSide(int senderSeat) const {
  IPlayerInfo* self = nullptr;
  if (site_) site_->GetSelf(&self);
  if (self && self->IsSeated()) return senderSeat == self->GetSeat() ? 0 : 1;
  return senderSeat == 0 ? 0 : 1;
}

void MatchChat::ShowChat(const ChatRecord& record) {
  HistoryLine line;
  IPlayerDirectory* players = nullptr;
  if (site_) site_->GetPlayerDirectory(&players);
  // The record's text always ends within its buffer. Control characters a
  // peer put in would break the line's layout; they are shown as blanks (a
  // GBK trail byte is never below 0x40, so no character is split).
  std::string text(record.text, strnlen(record.text, sizeof record.text));
  for (char& c : text)
    if (uint8_t(c) < 0x20) c = ' ';
  if (IPlayerInfo* sender = players ? players->FindPlayer(record.sender) : nullptr) {
    line.prefix = GbkText("【") + NameOf(sender) + GbkText("】说:");
    const bool seated = sender->IsSeated();
    if (seated && showBubble && historyVisible && !historyVisible()) showBubble(BubbleSide(sender->GetSeat()), text);
  }
  line.prefixColour = 0xC8C800;
  line.textColour = 0xFFFFFF;
  const size_t n = text.size();
  line.isPicture = n >= 2 && text[0] == '\\' && text[n - 1] == '\\';
  line.text = std::move(text);
  Add(std::move(line));
}

void MatchChat::ShowSystem(const std::string& gbkText) {
  Add({GbkText("【系统消息】:"), kNoticePrefixColour, gbkText, 0x00FFFC, false});
}

void MatchChat::ShowReferee(const std::string& gbkText, uint32_t textColour) {
  if (refereeLinesOn && !refereeLinesOn()) return;
  Add({GbkText("【裁判】:"), kNoticePrefixColour, gbkText, textColour, false});
}

void MatchChat::ShowWarning(const std::string& gbkText) {
  Add({GbkText("【系统警告】:"), kNoticePrefixColour, gbkText, 0x00FFFF, false});
}

void MatchChat::ShowAdmin(const std::string& gbkText) {
  // The notice keeps its line breaks: each starts a new row in the history.
  Add({GbkText("【管理员消息】:"), 0x00A000, gbkText, 0x3C0AC8, false, true});
}

void MatchChat::ShowTutorial(int number) {
  const char* text = nullptr;
  if (number == 0)
    text = "先瞄准想击打的球，然后按住鼠标左键不松，这时开始蓄力，当达到合适的力度时，松开鼠标，球就会向你击打的方向运动";
  else if (number == 1)
    text = "将圆形鼠标和要击打的球相切，然后看圆形鼠标的圆心和要击打的球的球心所确定的直线是否通过想要进的洞，"
           "如果你确定经过并且球运动的过程中不会碰到其它球或桌边，则球进的几率很高";
  if (!text) return;
  if (showHistory) showHistory();
  Add({GbkText("【系统教程】:"), 0x0000FF, GbkText(text), 0xFFC850, false});
}

void MatchChat::ShowPlayerEvent(PlayerEvent event, IPlayerInfo* player) {
  // Losing and regaining the connection is told of seated players only.
  if ((event == PLAYER_OFFLINE || event == PLAYER_BACK) && !(player && player->IsSeated())) return;
  // An arrival has no words: every listing of the table (one after each
  // frame) reports the seated players again, and a bare name says nothing.
  if (event == PLAYER_ENTERED) return;
  const char* text = event == PLAYER_LEFT ? "走了" : event == PLAYER_OFFLINE ? "断线了" : "回来了";
  Add({GbkText("【") + NameOf(player) + GbkText("】"), 0xF0F000, GbkText(text), 0xFFFFFF, false});
}
