/*
 * Plays a test script into the game window. Start creates this window and its timer, and every
 * tick runs Step, which takes up the script at next_ and goes on through as many lines as it can.
 * A wait or until line ends the step and leaves a deadline or a condition, which later ticks test
 * before they read another line. Mouse lines are posted to the target window, while the
 * file-writing lines read the game's state directly. A bad line or failed write goes through Fail,
 * which ends the program.
 */
#include "client/shell/InputScript.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include "client/net/GamePhase.h"
#include "client/net/IHostWindow.h"
#include "client/shell/PlayWindow.h"
#include "platform/Clock.h"
#include "platform/MessageQueue.h"
#include "platform/OsWindow.h"
#include "platform/WindowMessages.h"

namespace {
constexpr uintptr_t kStepTimer = 1;
// Bounds of what a script may ask for: points within a window's reach (they
// are packed as signed 16-bit numbers), waits of up to ten minutes, and a
// script that fits in memory many times over.
constexpr long kMaxCoordinate = 2000;
constexpr long kMaxWaitMs = 600000;
constexpr size_t kMaxLines = 100000;
constexpr size_t kMaxLineLength = 4096;

// One whole decimal number within [lo, hi]: a missing token, other
// characters in it ("10x", "1e3", "0x10") or a value out of range refuse it.
bool ReadNumber(std::istringstream& line, long lo, long hi, long& out) {
  // out is written only on success. A leading minus is read, but from_chars takes no plus sign, so
  // "+5" is refused.
  std::string token;
  if (!(line >> token)) return false;
  long value = 0;
  const char* end = token.data() + token.size();
  const auto [stop, error] = std::from_chars(token.data(), end, value);
  if (error != std::errc() || stop != end || value < lo || value > hi) return false;
  out = value;
  return true;
}

// True when nothing but an optional comment follows.
bool AtEnd(std::istringstream& line) {
  // A comment needs a space before it: "wait 10 # pause" passes, while in "wait 10#pause" the
  // number token itself is refused.
  std::string rest;
  return !(line >> rest) || rest[0] == '#';
}

// One "x y onTable" line per ball, in array order.
bool WritePlacements(const std::string& path, const BallPlacement* p, size_t n) {
  std::ofstream out(path);
  for (size_t i = 0; i < n; ++i) out << p[i].x << ' ' << p[i].y << ' ' << p[i].onTable << '\n';
  return bool(out);
}
}  // namespace

InputScript::InputScript(MessageQueue& queue, PlayWindow& target, std::vector<std::string> lines)
    : Window(queue), target_(target), lines_(std::move(lines)) {}

bool InputScript::ReadFromEnvironment(std::vector<std::string>& lines) {
  const char* path = std::getenv(kEnvironmentName);
  // An unset and an empty variable both mean that no script is wanted.
  if (!path || !*path) return false;
  std::ifstream in(path);
  if (!in) return false;
  for (std::string line; std::getline(in, line);) {
    if (lines.size() >= kMaxLines || line.size() > kMaxLineLength) {
      std::fprintf(stderr, "input script: more than %zu lines or a line longer than %zu characters\n", kMaxLines,
                   kMaxLineLength);
      lines.clear();
      return false;
    }
    lines.push_back(line);
  }
  return true;
}

// The window comes first, since the timer's messages are delivered to it.
bool InputScript::Start() { return Create() && SetTimer(kStepTimer, 10); }

void InputScript::Fail(const std::string& why) {
  std::fprintf(stderr, "input script, line %zu: %s\n", next_, why.c_str());
  KillTimer(kStepTimer);
  Queue().PostQuit(3);
}

intptr_t InputScript::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message == WM_TIMER && wParam == kStepTimer) {
    Step();
    return 0;
  }
  return Window::WindowProc(message, wParam, lParam);
}

void InputScript::Step() {
  SnookerScene& scene = target_.Game().Scene();
  const uint32_t now = DefaultClock().TickCount();
  // One clock reading serves the whole step: it tests the old deadline here and is the base of a
  // new one below.
  if (waiting_ && !TickReached(now, waitUntil_)) return;
  waiting_ = false;
  if (until_) {
    // A condition is tested once per tick and dropped as soon as it holds. Even one that holds
    // from the start costs a tick, because the line that sets it ends its step.
    if (!until_()) return;
    until_ = nullptr;
  }
  // Lines run back to back within one step, so mouse lines without a wait or until between them
  // are posted together. When the lines run out the timer keeps ticking without effect, and the
  // program stays open unless the script said quit.
  while (next_ < lines_.size()) {
    std::istringstream line(lines_[next_++]);
    std::string command;
    // Blank and comment lines are skipped but still counted in next_, which keeps reported line
    // numbers equal to those in the file.
    if (!(line >> command) || command[0] == '#') continue;
    if (command == "move" || command == "down" || command == "up") {
      long x = 0, y = 0;
      if (!ReadNumber(line, -kMaxCoordinate, kMaxCoordinate, x) ||
          !ReadNumber(line, -kMaxCoordinate, kMaxCoordinate, y) || !AtEnd(line))
        return Fail("bad point");
      const uint32_t msg = command == "move" ? WM_MOUSEMOVE : command == "down" ? WM_LBUTTONDOWN : WM_LBUTTONUP;
      target_.PostMessage(msg, command == "down" ? MK_LBUTTON : 0, MakePointParam(int(x), int(y)));
    } else if (command == "wait") {
      long ms = 0;
      if (!ReadNumber(line, 0, kMaxWaitMs, ms) || !AtEnd(line)) return Fail("bad wait");
      // Counted from the start of this step. "wait 0" still ends the step, so the following line
      // runs on a later tick.
      waitUntil_ = now + uint32_t(ms);
      waiting_ = true;
      return;
    } else if (command == "until-stopped") {
      // Both parts are needed: the scene must have left phase 5 and the simulation must be idle.
      until_ = [&scene] { return scene.Phase() != 5 && !scene.View().Simulation().IsRunning(); };
      return;
    } else if (command == "until-turn") {
      if (!AtEnd(line)) return Fail("bad until-turn");
      until_ = [this, &scene] {
        const uint8_t phase = target_.Game().Match().phase;
        return scene.LiveTurn() && (phase == PHASE_BALL_IN_HAND || phase == PHASE_AIMING);
      };
      return;
    } else if (command == "until-phase") {
      long phase = 0;
      if (!ReadNumber(line, 0, 255, phase) || !AtEnd(line)) return Fail("bad phase");
      // phase is captured by value because the local is gone by the time a later tick tests the
      // condition.
      until_ = [this, phase] { return target_.Game().Match().phase == phase; };
      return;
    } else if (command == "until-replay-end") {
      if (!AtEnd(line)) return Fail("bad until-replay-end");
      until_ = [this, &scene] {
        ReplayController& replay = target_.Game().Replay();
        const bool moving = scene.Phase() == 5 || scene.View().Simulation().IsRunning();
        // A replay that is not playing satisfies this at once. Otherwise the player being at its
        // end is not enough: the balls of the last record may still be rolling.
        return !replay.Playing() || (replay.Player().AtEnd() && !moving);
      };
      return;
    } else if (command == "shot" || command == "layout" || command == "stopped") {
      std::string path;
      // The name is a single token, so it cannot contain spaces.
      if (!(line >> path)) return Fail("missing file name");
      bool ok = false;
      if (command == "shot") {
        const ShotParams& s = scene.LastShot();
        std::ofstream out(path);
        out << s.aimX << ' ' << s.aimY << ' ' << s.sideOffset << ' ' << s.heightOffset << ' ' << s.power << ' '
            << s.elevation << '\n';
        ok = bool(out);
      } else if (command == "layout") {
        BallPlacement p[table::kBallCount];
        {
          // The lock covers only the copy of the placements; the file is written after it is
          // released.
          std::lock_guard lock(scene.View().Mutex());
          scene.View().Table().GetPlacements(p, table::kBallCount);
        }
        ok = WritePlacements(path, p, table::kBallCount);
      } else {
        ok = WritePlacements(path, scene.StoppedLayout().data(), scene.StoppedLayout().size());
      }
      if (!ok) return Fail("cannot write " + path);
    } else if (command == "history") {
      std::string path;
      if (!(line >> path)) return Fail("missing file name");
      const MessageHistory& history = target_.Game().ChatUi().History();
      std::ofstream out(path, std::ios::binary);
      for (size_t i = 0; i < history.LineCount(); ++i)
        out << history.Line(i).prefix << history.Line(i).text << '\n';
      if (!out) return Fail("cannot write " + path);
    } else if (command == "screen") {
      std::string path;
      if (!(line >> path)) return Fail("missing file name");
      // A window made without an OS window has no picture to save, which fails the script like an
      // unwritable file.
      if (!target_.Os() || !target_.Os()->SaveScreenshot(path)) return Fail("cannot write " + path);
    } else if (command == "quit") {
      // No further step runs, even if the host declines: the shell's RequestExit returns without
      // ending the program when a seated player's game refuses the exit.
      KillTimer(kStepTimer);
      if (IHostWindow* host = HostWindow()) host->RequestExit();
      return;
    } else {
      return Fail("unknown command " + command);
    }
  }
}
