#pragma once
// Scripted mouse input for the program's end-to-end tests: when the
// environment names a script file in CUEVORA_TEST_INPUT, its lines are played
// into the game window as the OS window would deliver them, one step every
// 10 ms of the program's clock. Commands (window coordinates):
//   move X Y | down X Y | up X Y   mouse moved, left button pressed / released
//   wait MS                       nothing for MS milliseconds
//   until-stopped                 wait until a struck shot's balls have stopped
//   until-turn                    wait until the player may place or aim
//   until-phase N                 wait until the game is in phase N
//   until-replay-end              wait until a replay has played its last record
//   shot FILE                     write the last shot: "aimX aimY side height power elevation"
//   layout FILE                   write the table: 22 lines "x y onTable"
//   stopped FILE                  the same for where the balls stopped after the last shot
//   history FILE                  write the message history, one GBK line each
//   screen FILE                   write the window's picture as a PNG
//   quit                          leave the program
// Numbers are whole decimals: points within -2000..2000, waits 0..600000 ms.
// A malformed line (a missing, partly numeric or out-of-range number, or
// anything but a # comment after the arguments) ends the script and the
// program with exit code 3.
//
// Built only with CUEVORA_TEST_HOOKS (every build but the release one), so
// the players' program never reads the variable.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Window.h"

class PlayWindow;
class MessageQueue;

class InputScript final : public Window {
 public:
  static constexpr const char* kEnvironmentName = "CUEVORA_TEST_INPUT";
  InputScript(MessageQueue& queue, PlayWindow& target, std::vector<std::string> lines);
  // Reads the script named by the environment; false when none is named or
  // it cannot be read.
  static bool ReadFromEnvironment(std::vector<std::string>& lines);
  bool Start();

 protected:
  intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

 private:
  void Step();
  void Fail(const std::string& why);

  PlayWindow& target_;
  std::vector<std::string> lines_;
  size_t next_ = 0;
  uint32_t waitUntil_ = 0;
  bool waiting_ = false;
  std::function<bool()> until_;  // the script goes on once it holds
};
