#pragma once
// The sounds of the match's events: players entering, leaving and getting
// ready, the timeout warning, the turn clock's last seconds, pot streaks and
// the end of a game. Each is gated by the sound-effects switch; the enter
// sound plays at most once per 500 ms, the ready sound at most once per 500
// ms and seat. As a button listener it plays the hover sound of the buttons
// it is set on. Window thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "client/widgets/IButtonListener.h"
#include "interfaces/ISoundPlayer.h"
#include "platform/Clock.h"

class MatchSounds final : public IButtonListener {
 public:
  explicit MatchSounds(Clock& clock = DefaultClock()) : clock_(clock) {}

  // The sound-effects switch (on when unset) and the program directory for
  // the sounds that are named from it.
  std::function<bool()> effectsOn;
  void SetProgramDir(std::string dir) { programDir_ = std::move(dir); }
  // Where the sounds go: the client's sound player unless set (it may give
  // null: silence).
  std::function<ISoundPlayer*()> playerSource;

  // IButtonListener: the pointer came onto a button.
  void OnHoverEnter(Control*) override { ButtonHover(); }
  void OnHoverLeave(Control*) override {}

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
  ISoundPlayer* Player() const;
  // PlayFile at the effect volume, without waiting.
  void Play(const std::string& name) const;

  Clock& clock_;
  std::string programDir_ = ".";
  bool entered_ = false;
  uint32_t lastEnter_ = 0;
  bool ready_[2] = {};
  uint32_t lastReady_[2] = {};
};
