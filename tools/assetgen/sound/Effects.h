#pragma once
// The table's sound effects, synthesised: every function returns a finished
// mono signal (DC removed, faded at both ends, scaled to its peak level) of
// the length the game expects for it.
#include "Signal.h"

Signal BallClick();       // two balls meet: hard, bright click, 0.1 s
Signal CushionThud();     // a ball hits a cushion: soft, low, rubbery, 0.15 s
Signal PocketDrop();      // a ball drops: knock, then a short rattle in the net, 0.4 s
Signal CueStrike();       // the cue tip meets the cue ball: a "tock", 0.15 s
Signal ButtonTick();      // the pointer enters a button: soft tick, 50 ms
Signal EnterChime();      // a player sits down: rising chime, 0.5 s
Signal ExitChime();       // a player leaves: falling chime, 0.5 s
Signal ReadyNotes();      // a player is ready: two notes, 0.4 s
Signal WarnBuzz();        // a time-out warning: two buzzes, 0.6 s
Signal ClockTick();       // the last seconds of the clock: a tick, 0.3 s
Signal HurryBeeps();      // five seconds left: alternating beeps, 0.8 s
Signal HurryBell();       // five seconds left: a ringing alarm bell, 0.8 s
Signal ComboFanfare();    // two to four pots in a row: short fanfare, 1 s
Signal Combo3Fanfare();   // five or more: a bigger fanfare, 1.5 s
Signal WinJingle();       // the game is won, 3 s
Signal LossJingle();      // the game is lost, 3 s

// Peak level of the effects; the button tick is kept softer since it plays
// on every hover.
constexpr double kEffectPeakDb = -3.0;
constexpr double kTickPeakDb = -9.0;
// Steady tones (beeps, buzzes) at a lower peak than impacts so that they are
// about as loud to the ear.
constexpr double kSteadyPeakDb = -6.0;
