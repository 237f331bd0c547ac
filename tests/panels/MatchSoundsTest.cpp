// Which match event plays which sound: the fixed files, the rate limits of
// the enter and ready sounds, the turn clock's steps, the pot streak
// thresholds, the end-of-game sounds with their volume, and the effects
// switch that silences every one of them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MusicRecorder.h"
#include "client/panels/MatchSounds.h"
#include "platform/ManualClock.h"

namespace {
namespace fs = std::filesystem;

class MatchSoundsTest : public testing::Test {
 protected:
  void SetUp() override {
    sounds_.playerSource = [this] { return &player_; };
    sounds_.effectsOn = [this] { return effectsOn_; };
    sounds_.SetProgramDir("/opt/cuevora");
  }
  // The effects played since the last call.
  std::vector<std::string> Played() {
    std::vector<std::string> out;
    out.swap(player_.effects);
    return out;
  }
  using Files = std::vector<std::string>;

  ManualClock clock_;
  MusicRecorder player_;
  MatchSounds sounds_{clock_};
  bool effectsOn_ = true;
};

TEST_F(MatchSoundsTest, EachEventPlaysItsFile) {
  sounds_.ButtonHover();
  sounds_.OnHoverEnter(nullptr);
  sounds_.OnHoverLeave(nullptr);
  EXPECT_EQ(Played(), (Files{"sound\\btnfocus.wav", "sound\\btnfocus.wav"}));
  sounds_.PlayerLeft();
  sounds_.TimeoutWarning();
  EXPECT_EQ(Played(), (Files{"sound\\exit.wav", "sound\\Warn.wav"}));
  sounds_.GameEnded(true);
  sounds_.GameEnded(false);
  EXPECT_EQ(Played(), (Files{"/opt/cuevora\\sound\\win.ogg @50", "/opt/cuevora\\sound\\loss.ogg @50"}));
}

TEST_F(MatchSoundsTest, EnterAndReadyAreRateLimited) {
  sounds_.PlayerEntered();
  clock_.Advance(500);
  sounds_.PlayerEntered();  // not more than 500 ms since the last: silent
  clock_.Advance(1);
  sounds_.PlayerEntered();
  EXPECT_EQ(Played(), (Files{"sound\\enter.wav", "sound\\enter.wav"}));

  sounds_.PlayerReady(0);
  sounds_.PlayerReady(1);  // each seat has its own stamp
  clock_.Advance(499);
  sounds_.PlayerReady(0);  // 499 ms: silent
  clock_.Advance(1);
  sounds_.PlayerReady(0);
  sounds_.PlayerReady(-1);
  sounds_.PlayerReady(2);  // no such seats
  EXPECT_EQ(Played(), (Files{"sound\\ready.wav", "sound\\ready.wav", "sound\\ready.wav"}));
}

TEST_F(MatchSoundsTest, ClockStepsHurryAtFiveAndTickFromFourToZero) {
  // The hurry sound is a file of sound\hurry, relative to the current folder.
  const fs::path dir = fs::temp_directory_path() / ("cuevora-hurry-" + std::to_string(::getpid()));
  fs::create_directories(dir / "sound" / "hurry" / "folder.wav");
  std::ofstream(dir / "sound" / "hurry" / "hurry1.wav") << "x";
  const fs::path was = fs::current_path();
  fs::current_path(dir);
  for (int seconds : {30, 6, 5, 4, 3, 2, 1, 0, -1}) sounds_.ClockStep(seconds);
  fs::current_path(was);
  fs::remove_all(dir);
  EXPECT_EQ(Played(), (Files{"sound\\hurry\\hurry1.wav", "sound\\clock.mp3", "sound\\clock.mp3", "sound\\clock.mp3",
                             "sound\\clock.mp3", "sound\\clock.mp3"}));
  sounds_.ClockStep(5);  // an empty or missing folder: nothing to play
  EXPECT_TRUE(Played().empty());
}

TEST_F(MatchSoundsTest, PotStreaksOfTwoToFourAndOfFiveOrMore) {
  for (int streak : {0, 1, 2, 4, 5, 9}) sounds_.PotStreak(streak);
  EXPECT_EQ(Played(), (Files{"pool2\\sound\\combo.wav", "pool2\\sound\\combo.wav", "pool2\\sound\\combo3.wav",
                             "pool2\\sound\\combo3.wav"}));
}

TEST_F(MatchSoundsTest, TheEffectsSwitchSilencesEverySound) {
  effectsOn_ = false;
  sounds_.ButtonHover();
  sounds_.OnHoverEnter(nullptr);
  sounds_.PlayerEntered();
  sounds_.PlayerLeft();
  sounds_.PlayerReady(0);
  sounds_.TimeoutWarning();
  for (int seconds : {5, 4, 0}) sounds_.ClockStep(seconds);
  sounds_.PotStreak(5);
  sounds_.GameEnded(true);
  EXPECT_TRUE(Played().empty());
  // Silenced events leave no stamp: switched on again, they sound at once.
  effectsOn_ = true;
  sounds_.PlayerEntered();
  sounds_.PlayerReady(0);
  EXPECT_EQ(Played(), (Files{"sound\\enter.wav", "sound\\ready.wav"}));
}

}  // namespace
