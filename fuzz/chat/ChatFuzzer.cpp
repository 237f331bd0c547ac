// A received chat line, game message 1: decoded, then shown by the game's
// chat against a directory with a few players (a sender may be known or not,
// with a name that fills its whole field). Every line handed on must carry a
// terminated text of at most 400 bytes and a bounded prefix.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "client/match/MatchChat.h"
#include "client/net/ChatRecord.h"
#include "client/net/IGameSite.h"
#include "client/net/PlayerDirectory.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

struct Site final : IGameSite {
  PlayerDirectory* directory = nullptr;
  int Send(uint8_t, const void*, uint16_t) override { return 0; }
  HRESULT GetPlayerDirectory(IPlayerDirectory** out) override {
    *out = directory;
    return S_OK;
  }
  HRESULT GetSelf(IPlayerInfo** out) override {
    *out = nullptr;
    return S_OK;
  }
  HRESULT GetGame(IGameModule** out) override {
    *out = nullptr;
    return S_OK;
  }
};

void AddPlayer(PlayerDirectory& d, const char* name, int userId, int seat, int state) {
  PlayerInfo* p = d.NewRecord();
  std::strncpy(p->name, name, sizeof p->name - 1);
  p->userId = userId;
  p->seat = uint16_t(seat);
  p->state = state;
  d.Add(p);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static PlayerDirectory directory = [] {
    PlayerDirectory d;
    d.SetOwnName("me");
    AddPlayer(d, "me", 11, 0, PLAYER_SEATED);
    // 31 bytes of GBK: the longest name a record keeps.
    AddPlayer(d, "\xC7\xF2\xC7\xF2\xC7\xF2\xC7\xF2\xC7\xF2\xC7\xF2\xC7\xF2\xC7\xF2\xC7\xF2\xC7\xF2\xC7\xF2\xC7\xF2"
                 "\xC7\xF2\xC7\xF2\xC7\xF2x", 12, 1, PLAYER_READY);
    AddPlayer(d, "watcher", -1, 0, PLAYER_WATCHER);
    return d;
  }();
  static Site site;
  site.directory = &directory;

  ChatRecord record;
  std::memset(record.text, 0x55, sizeof record.text);
  if (!DecodeChat(data, size, record)) {
    Check(size < CHAT_HEADER_SIZE);
    return 0;
  }
  const char* end = static_cast<const char*>(std::memchr(record.text, 0, sizeof record.text));
  Check(end != nullptr);

  MatchChat chat;
  chat.SetSite(&site);
  int lines = 0;
  chat.lineSink = [&](const HistoryLine& line) {
    ++lines;
    Check(line.text.size() <= CHAT_TEXT_MAX);
    Check(line.text.find('\0') == std::string::npos);
    Check(line.prefix.size() <= PlayerInfo::kNameSize + 16);
    if (line.isPicture) Check(line.text.size() >= 2 && line.text.front() == '\\' && line.text.back() == '\\');
  };
  chat.ShowChat(record);
  Check(lines == 1);
  return 0;
}
