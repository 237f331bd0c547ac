/*
 * Turns the event bits of one table snapshot into referee lines, picture numbers and a rising
 * value, keeping no state between calls. MakeRefereeCalls tests the bits in a fixed order; several
 * may be set at once, and each appends to the result. A turn that is not to be announced comes
 * back from Announce as an empty string, which the line helper drops.
 */
#include "client/match/RefereeCalls.h"

#include <cstdio>

#include "client/match/MatchChat.h"
#include "client/net/GamePhase.h"
#include "client/net/RefereeEvent.h"
#include "client/net/TargetBall.h"
#include "platform/Gbk.h"

namespace {
// Ball kind (1..7) of a pot the striker plays on after, to its picture.
constexpr int kBallKindPicture[8] = {-1, 4, 2, 6, 5, 3, 1, 0};

std::string Announce(const char* pattern, const TableSnapshot& s, const std::string& strikerName) {
  if (s.phase == PHASE_GAME_OVER || s.striker > 1) return {};
  const std::string ball = TargetBallName(s.target);
  if (ball.empty()) return {};
  return FormatGbk(pattern, strikerName, ball);
}
}  // namespace

std::string FormatGbk(const char* utf8Pattern, const std::string& a, const std::string& b) {
  // Patterns hold at most two %s; the arguments are names of at most 63
  // bytes and ball names, so the text always fits.
  const char* pattern = GbkText(utf8Pattern);
  char out[512];
  // A pattern with one %s uses only a. Names must come in as arguments, not inside the pattern,
  // where a percent sign would be read as a format.
  std::snprintf(out, sizeof out, pattern, a.c_str(), b.c_str());
  return out;
}

std::string AnnounceStart(const TableSnapshot& s, const std::string& strikerName) {
  return Announce("%s开始击球，目标球为%s", s, strikerName);
}

std::string AnnounceContinue(const TableSnapshot& s, const std::string& strikerName) {
  return Announce("%s继续击球，目标球为%s", s, strikerName);
}

RefereeCalls MakeRefereeCalls(const RefereeCallInput& in) {
  RefereeCalls out;
  if (!in.snapshot) return out;
  const TableSnapshot& s = *in.snapshot;
  const int32_t ev = s.events;
  const std::string none;
  // The striker is a byte from the snapshot and names has two entries, so a seat above 1 gets the
  // empty name.
  const std::string& striker = s.striker <= 1 ? in.names[s.striker] : none;
  auto line = [&](const std::string& text, uint32_t colour = MatchChat::kRefereeColour) {
    if (!text.empty()) out.lines.push_back({text, colour});
  };
  auto start = [&] { line(AnnounceStart(s, striker)); };
  auto picture = [&](int n) { out.pictures.push_back(n); };
  out.value = s.eventValue;

  if (ev & EVENT_GAME_STARTED) line(GbkText("游戏开始了"));
  if (ev & EVENT_SHOW_VALUE) {
    out.rising = true;
    out.risingSeat = s.eventSeat;
  }
  if (ev & EVENT_STRIKER_CONTINUES) {
    // The range test also keeps out slot 0, whose -1 is no picture.
    if (s.ballKind >= 1 && s.ballKind <= 7) picture(kBallKindPicture[s.ballKind]);
    line(AnnounceContinue(s, striker));
  }
  if (ev & EVENT_0x010) picture(8), start();
  if (ev & EVENT_0x040) picture(10), start();
  if (ev & EVENT_0x080) picture(10), start();
  // Apart from its line above because order counts: with 0x040 also set the pictures are 10, 11
  // and 11 stays; with 0x002 they are 11, 9 and 9 stays.
  if (ev & EVENT_GAME_STARTED) picture(11);
  if (ev & EVENT_0x002) picture(9), start();
  if (ev & EVENT_0x020) picture(7), start();
  if (ev & EVENT_0x100) picture(12), start();
  if (ev & EVENT_0x200) picture(13), start();
  if (ev & EVENT_CONCEDE) {
    const std::string& conceder = s.eventSeat <= 1 ? in.names[s.eventSeat] : none;
    if (in.replay) {
      // The conceder here is the seat opposite the striker, not eventSeat: with striker 1,
      // names[0] conceded.
      const std::string& other = s.striker <= 1 ? in.names[1 - s.striker] : none;
      line(FormatGbk("%s选择了让杆,%s开始击球", other, striker));
      picture(s.striker == in.ownSeat ? 14 : 15);
    } else if (in.ownSeat >= 0 && s.eventSeat == in.ownSeat) {
      if (in.ownSeated) line(FormatGbk("你选择了让杆,%s开始击球", striker));
      else line(FormatGbk("%s选择了让杆,%s开始击球", in.names[in.ownSeat], striker));
      picture(14);
    } else {
      line(FormatGbk("%s选择了让杆,%s开始击球", conceder, striker));
      picture(15);
    }
  }
  return out;
}
