// What the table tells and asks a player around the play itself: the help
// that opens once when a table is first joined and makes way for play, the
// question before the frame is given up, the notices on the table (a cue
// ball placed outside the D, the time-out warnings, the last seconds of the
// own turn) that never cover the cue ball.
#include <gtest/gtest.h>

#include <mutex>

#include "client/net/GameMessages.h"
#include "tests/match/MatchFixture.h"

namespace {

using namespace match_test;
using Lines = std::vector<std::string>;

class TableGuidance : public MatchFixture {
 protected:
  // The confirmation box answers by itself: its OK (true) or Cancel button
  // is clicked as soon as it is up.
  void AnswerConfirm(bool ok) {
    Scene().Confirm().onShown = [this, ok] {
      ++asked;
      const int x = ConfirmBox::kRect.left + (ok ? 70 : 170), y = ConfirmBox::kRect.top + 85;
      for (uint32_t m : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP})
        Window().PostMessage(m, m == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MakePointParam(x, y));
    };
  }
  static bool Sends(const std::vector<SentFrame>& frames, uint8_t id) {
    for (const SentFrame& f : frames)
      if (f.id == id) return true;
    return false;
  }
  int asked = 0;
};

TEST_F(TableGuidance, HelpOpensOnceWhenTheTableIsFirstJoinedAndMakesWayForPlay) {
  Connect();
  Scene().Options().showHelpAtStart = 1;
  HelpPanel& help = Game().ChatUi().Help();
  const Bytes list = Room(ROOM_TABLE, 2, PlayerRecord("me", 11, 0) + "`" + PlayerRecord("bob", 12, 1));
  Deliver(list);
  EXPECT_TRUE(help.IsVisible()) << "the first join opens it";
  // The own turn's clock starts: the help that opened by itself goes.
  StartMatch(MakeSnapshot(PHASE_AIMING, 0));
  EXPECT_FALSE(help.IsVisible());
  // The frame ends: the result, then the server lists the table again.
  TableSnapshot over = MakeSnapshot(PHASE_GAME_OVER, 0);
  over.result.winner = 1;
  over.result.other = 0;
  over.result.endKind = END_WIN;
  DeliverSnapshot(over);
  Advance(1000, 100);
  ASSERT_TRUE(Game().ResultShown());
  Deliver(LoopbackServer::Frame(MSG_MATCH_END, {}));
  Deliver(list);
  EXPECT_FALSE(help.IsVisible()) << "never again at this table, never over the result";
  Advance(2000, 100);
  Deliver(list);
  EXPECT_FALSE(help.IsVisible());
  // Opened by the player, it stays while a clock runs.
  Game().ChatUi().ToggleHelp();
  StartMatch(MakeSnapshot(PHASE_AIMING, 0));
  EXPECT_TRUE(help.IsVisible());
}

TEST_F(TableGuidance, AFirstListingDuringAFrameOpensNoHelp) {
  Connect();
  Scene().Options().showHelpAtStart = 1;
  Deliver(LoopbackServer::Frame(MSG_MATCH_START, {}));
  Deliver(Room(ROOM_TABLE, 2, PlayerRecord("me", 11, 0) + "`" + PlayerRecord("bob", 12, 1)));
  EXPECT_FALSE(Game().ChatUi().Help().IsVisible());
}

}  // namespace
