#pragma once
// The replay panel: a small movable panel over the table. While recording
// it shows "recording, n frames recorded" and a stop button; while a replay
// plays it shows both names, a progress bar with its counter and the
// playback buttons (first, previous shot, pause or resume, next, last,
// exit). Its buttons drive the ReplayController directly.
#include <cstdint>
#include <string>

#include "client/replay/ReplayController.h"
#include "client/widgets/MovablePanel.h"
#include "client/widgets/SkinButton.h"
#include "client/widgets/TextBitmap.h"
#include "client/widgets/XAlphaBitmap.h"
#include "client/widgets/XBitmap.h"

class ReplayPanel : public MovablePanel {
 public:
  enum class Mode { Recording, Playback };
  static constexpr int32_t kWidth = 254;
  static constexpr int32_t kPlaybackHeight = 70;
  static constexpr int32_t kRecordingHeight = 38;
  // Where the game shows the panel in each mode. Playback sits just below
  // the top bar, over the top rail: the seats' faces, names, scores, target
  // samples and result marks fill the bar and must stay in sight.
  static constexpr POINT kPlaybackAt{100, 80};
  static constexpr POINT kRecordingAt{100, 70};

  explicit ReplayPanel(ReplayController& controller) : controller_(controller) {}

  // Switches the look (and the size) of the panel; it stays hidden until shown.
  void SetMode(Mode mode);
  Mode GetMode() const { return mode_; }
  void ShowRecordedCount(int count);
  // The two names, each centred in its half around "VS" (GBK).
  void SetNames(const std::string& firstGbk, const std::string& secondGbk);
  // Counter and bar; first/previous off at the first record, next/last at the last.
  void ShowProgress(int index, int count);
  // Pause shown while playing, resume while paused.
  void ShowPaused(bool paused);

  SkinButton& StopButton() { return stop_; }
  SkinButton& FirstButton() { return first_; }
  SkinButton& PreviousButton() { return previous_; }
  SkinButton& PauseButton() { return pause_; }
  SkinButton& ResumeButton() { return resume_; }
  SkinButton& NextButton() { return next_; }
  SkinButton& LastButton() { return last_; }
  SkinButton& ExitButton() { return exit_; }

 protected:
  int OnCreate() override;
  int32_t Draw(ICanvas* canvas) override;
  int32_t OnMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam, int* handled) override;

 private:
  void OnClicked(Control* button);
  void DrawStatus(const std::string& gbk, uint32_t format);
  void ShowButtons();

  ReplayController& controller_;
  Mode mode_ = Mode::Playback;
  XAlphaBitmap playbackBackground_;
  XAlphaBitmap recordingBackground_;
  TextBitmap status_;
  TextBitmap counter_;
  XBitmap progressBackground_;
  XBitmap progress_;
  XBitmap strips_[8];
  SkinButton stop_, first_, previous_, pause_, resume_, next_, last_, exit_;
  int index_ = 0;
  int count_ = 0;
  bool paused_ = false;
  std::string firstName_;
  std::string secondName_;
};
