#pragma once
// The sounds of the match's events: players entering, leaving and getting
// ready, the timeout warning, the turn clock's last seconds, pot streaks and
// the end of a game. Each is gated by the sound-effects switch; the enter
// sound plays at most once per 500 ms, the ready sound at most once per 500
// ms and seat. Window thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Clock.h"

class MatchSounds {
 public:
  explicit MatchSounds(Clock& clock = DefaultClock()) : clock_(clock) {}

  // The sound-effects switch (on when unset) and the program directory for
  // the sounds that are named from it.
  std::function<bool()> effectsOn;
  void SetProgramDir(std::string dir) { programDir_ = std::move(dir); }

  void ButtonHover();
  void PlayerEntered();
  void PlayerLeft();
  void PlayerReady(int seat);
  void TimeoutWarning();
  // The turn clock stepped to `seconds`: hurry at 5, the clock at 4..0.
  void ClockStep(int seconds);
  // An aiming phase with this many pots in a row (2..4 and 5 or more).
  void PotStreak(int potStreak);
  void GameEnded(bool ownSeatWon);

 private:
  bool On() const { return !effectsOn || effectsOn(); }

  Clock& clock_;
  std::string programDir_ = ".";
  bool entered_ = false;
  uint32_t lastEnter_ = 0;
  bool ready_[2] = {};
  uint32_t lastReady_[2] = {};
};
