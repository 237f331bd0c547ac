#pragma once
// The turn clock: the seconds left to the striker (15 with ball in hand, 30
// while aiming) or of the automatic start countdown (10). The game steps it
// from its 1000 ms window timer. It counts down to 0 and shows each value; one
// tick after 0 it has expired and the game makes the forced action, so a clock
// started at 15 expires on its sixteenth tick.
class TurnClock {
 public:
  static constexpr unsigned long kTimerId = 4519;
  static constexpr unsigned kPeriodMs = 1000;

  enum Step { STEP_NONE, STEP_COUNTED, STEP_EXPIRED };

  void Start(int seconds) {
    seconds_ = seconds < 0 ? 0 : seconds;
    running_ = true;
  }
  void Stop() { running_ = false; }
  // One tick: counts down (STEP_COUNTED, Seconds() is the new value), or,
  // when 0 was already reached, stops and reports STEP_EXPIRED.
  Step Tick() {
    if (!running_) return STEP_NONE;
    if (seconds_ > 0) {
      --seconds_;
      return STEP_COUNTED;
    }
    running_ = false;
    return STEP_EXPIRED;
  }
  bool Running() const { return running_; }
  int Seconds() const { return seconds_; }

 private:
  int seconds_ = 0;
  bool running_ = false;
};
