/*
 * Keeps the panel as prepared bitmaps and puts them together on demand. The setters render text
 * into status_ and counter_ or store state, and Draw lays the pieces over the background that
 * mode_ selects. Both modes share status_, which holds the frame count while recording and the
 * names during playback, so a mode switch must redraw it. OnCreate has to come first, since it
 * creates the text bitmaps and buttons the rest works on. Clicks go from OnMessage to OnClicked,
 * which calls the controller or its player.
 */
#include "client/replay/ReplayPanel.h"

#include <cstdio>

#include "client/widgets/DialogFrame.h"
#include "client/widgets/DrawAlphaImage.h"
#include "platform/Gbk.h"
#include "platform/TextFont.h"
#include "platform/WindowMessages.h"

namespace {
// Text bitmaps are always RGB 565; this stands for the device they end up on.
uint16_t g_referencePixel = 0;
const DeviceContext g_reference{&g_referencePixel, 1, 1, 2, nullptr, nullptr};

constexpr int32_t kStatusW = 240, kStatusH = 20;
constexpr int32_t kCounterW = 60, kCounterH = 20;
// With 16 pixels for the middle, each name gets (240 - 16) / 2 = 112, so the three cells fill the
// status bitmap exactly.
constexpr int32_t kVsWidth = 16;
constexpr int32_t kNameWidth = (kStatusW - kVsWidth) / 2;

void SetUpText(TextBitmap& text, int32_t w, int32_t h) {
  text.Create(&g_reference, w, h);
  text.dc.SelectFont(TextFont::CreatePoint(90, GbkText("宋体")));
  text.dc.SetBkMode(TEXT_TRANSPARENT);
  text.dc.SetTextColor(TextRgb(255, 255, 231));  // 0xFFFC as RGB 565
}

bool Loaded(XBitmap& b) { return b.GetSurface() && b.IsValid(); }
}  // namespace

int ReplayPanel::OnCreate() {
  BuildDialogFrame(playbackBackground_, kWidth, kPlaybackHeight);
  BuildDialogFrame(recordingBackground_, kWidth, kRecordingHeight);
  SetUpText(status_, kStatusW, kStatusH);
  SetUpText(counter_, kCounterW, kCounterH);
  progressBackground_.LoadFile("image\\theme\\video\\progress_bk.bmp");
  progress_.LoadFile("image\\theme\\video\\progress.bmp");
  struct Place {
    SkinButton* button;
    const char* file;
    int32_t x, y;
  };
  // The order here is also the index into strips_, which has eight entries to match. pause_ and
  // resume_ share one place because ShowButtons shows at most one of them.
  const Place places[8] = {
      {&stop_, "btn_stoprecord.bmp", 206, 7},       {&first_, "btn_gotofirstframe.bmp", 10, 42},
      {&previous_, "btn_gotopreframe.bmp", 53, 42}, {&pause_, "btn_pause.bmp", 88, 42},
      {&resume_, "btn_replay.bmp", 88, 42},         {&next_, "btn_gotonextframe.bmp", 123, 42},
      {&last_, "btn_gotolastframe.bmp", 157, 42},   {&exit_, "btn_exitplayer.bmp", 200, 42},
  };
  for (size_t i = 0; i < 8; ++i) {
    strips_[i].LoadFile(std::string("image\\theme\\video\\") + places[i].file);
    places[i].button->Create(this, RECT{places[i].x, places[i].y, places[i].x + 30, places[i].y + 18});
    if (Loaded(strips_[i])) places[i].button->SetImages(strips_[i].GetSurface(), 4);
  }
  // Runs last because it draws into status_ and sets the visibility of the buttons, which must all
  // exist by then.
  SetMode(mode_);
  return 1;
}

void ReplayPanel::DrawStatus(const std::string& gbk, uint32_t format) {
  // Filling with the key colour erases the old text and keeps the area around the new text
  // see-through, because Draw copies this bitmap with BLIT_KEYED.
  status_.FillColour(COLOUR_KEY);
  RECT r{0, 0, kStatusW, kStatusH};
  status_.dc.DrawText(gbk.c_str(), int32_t(gbk.size()), &r, format | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

void ReplayPanel::SetMode(Mode mode) {
  mode_ = mode;
  const RECT r = *GetRect();
  const RECT sized{r.left, r.top, r.left + kWidth, r.top + (mode == Mode::Playback ? kPlaybackHeight : kRecordingHeight)};
  SetRect(&sized);
  if (mode == Mode::Recording) ShowRecordedCount(0);
  else SetNames(firstName_, secondName_);
  ShowButtons();
  Invalidate();
}

void ReplayPanel::ShowButtons() {
  const bool play = mode_ == Mode::Playback;
  stop_.SetVisible(!play);
  for (SkinButton* b : {&first_, &previous_, &next_, &last_, &exit_}) b->SetVisible(play);
  pause_.SetVisible(play && !paused_);
  resume_.SetVisible(play && paused_);
}

void ReplayPanel::ShowRecordedCount(int count) {
  // During playback status_ holds the names, and a late count must not overwrite them.
  if (mode_ != Mode::Recording) return;
  char text[128];
  std::snprintf(text, sizeof text, GbkText("正在录像，已经录制 %d 帧..."), count);
  DrawStatus(text, DT_LEFT);
  Invalidate();
}

void ReplayPanel::SetNames(const std::string& firstGbk, const std::string& secondGbk) {
  firstName_ = firstGbk;
  secondName_ = secondGbk;
  // While recording, the names are only stored; SetMode draws them from the members on the switch
  // to playback.
  if (mode_ != Mode::Playback) return;
  status_.FillColour(COLOUR_KEY);
  const uint32_t f = DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
  // One name (practice): it stands alone, without a "VS" facing nobody.
  if (firstGbk.empty() != secondGbk.empty()) {
    const std::string& only = firstGbk.empty() ? secondGbk : firstGbk;
    RECT all{0, 0, kStatusW, kStatusH};
    status_.dc.DrawText(only.c_str(), int32_t(only.size()), &all, f);
    Invalidate();
    return;
  }
  RECT left{0, 0, kNameWidth, kStatusH};
  status_.dc.DrawText(firstGbk.c_str(), int32_t(firstGbk.size()), &left, f);
  RECT vs{kNameWidth, 0, kNameWidth + kVsWidth, kStatusH};
  status_.dc.DrawText("VS", 2, &vs, f);
  RECT right{kNameWidth + kVsWidth, 0, kStatusW, kStatusH};
  status_.dc.DrawText(secondGbk.c_str(), int32_t(secondGbk.size()), &right, f);
  Invalidate();
}

void ReplayPanel::ShowProgress(int index, int count) {
  // Both numbers are clamped so that 0 <= index_ <= count_ holds for the bar in Draw: 12 of 10
  // becomes 10/10, and a negative count gives 0/0.
  index_ = index < 0 ? 0 : index;
  count_ = count < 0 ? 0 : count;
  if (index_ > count_) index_ = count_;
  char text[32];
  std::snprintf(text, sizeof text, "%d/%d", index_, count_);
  counter_.FillColour(COLOUR_KEY);
  RECT r{0, 0, kCounterW, kCounterH};
  counter_.dc.DrawText(text, int32_t(std::char_traits<char>::length(text)), &r,
                       DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  // Records count from 1, so 0 (nothing played yet) and 1 both leave nothing to go back to. With
  // 1/1 or 0/0 all four buttons are off.
  const bool atFirst = index_ <= 1, atLast = index_ >= count_;
  first_.SetControlEnabled(!atFirst);
  previous_.SetControlEnabled(!atFirst);
  next_.SetControlEnabled(!atLast);
  last_.SetControlEnabled(!atLast);
  Invalidate();
}

void ReplayPanel::ShowPaused(bool paused) {
  paused_ = paused;
  ShowButtons();
}

int32_t ReplayPanel::Draw(ICanvas* canvas) {
  const RECT w = WindowRect();
  if (mode_ == Mode::Recording) {
    DrawAlphaImage(canvas, w.left, w.top, recordingBackground_.GetSurface(), 4);
    canvas->Blit(w.left + 15, w.top + 10, status_.GetSurface(), BLIT_KEYED);
    return 0;
  }
  DrawAlphaImage(canvas, w.left, w.top, playbackBackground_.GetSurface(), 4);
  canvas->Blit(w.left, w.top + 4, status_.GetSurface(), BLIT_KEYED);
  int32_t trackWidth = 0;
  if (Loaded(progressBackground_)) {
    trackWidth = progressBackground_.GetWidth();
    canvas->Blit(w.left + 10, w.top + 25, progressBackground_.GetSurface(), BLIT_KEYED);
  }
  if (Loaded(progress_) && count_ > 0) {
    const int32_t full = progress_.GetWidth();
    // The product is formed in 64 bits so that a large index cannot overflow it, and the division
    // rounds down: a bar 150 pixels wide at 5 of 20 shows 37. Early in a long replay the result
    // can be 0, and then no bar is drawn.
    const int32_t shown = index_ >= count_ ? full : int32_t(int64_t(full) * index_ / count_);
    if (shown > 0)
      canvas->BlitRect(w.left + 12, w.top + 27, shown, progress_.GetHeight(), progress_.GetSurface(), 0, 0, BLIT_KEYED);
  }
  // The counter follows the right end of the track; without a track image trackWidth is 0 and it
  // moves left to offset 14.
  canvas->Blit(w.left + 14 + trackWidth, w.top + 21, counter_.GetSurface(), BLIT_KEYED);
  return 0;
}

int32_t ReplayPanel::OnMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam, int* handled) {
  if (msg == WM_CONTROL_CLICKED) {
    // wParam is compared with each button's address. The casts make it a Control* before it
    // becomes a number, as a base class pointer may differ from the derived one.
    for (Control* b : {static_cast<Control*>(&stop_), static_cast<Control*>(&first_),
                       static_cast<Control*>(&previous_), static_cast<Control*>(&pause_),
                       static_cast<Control*>(&resume_), static_cast<Control*>(&next_),
                       static_cast<Control*>(&last_), static_cast<Control*>(&exit_)}) {
      if (wParam == uintptr_t(b)) {
        *handled = 1;
        OnClicked(b);
        return 0;
      }
    }
  }
  return MovablePanel::OnMessage(msg, wParam, lParam, handled);
}

void ReplayPanel::OnClicked(Control* button) {
  ReplayPlayer& player = controller_.Player();
  if (button == &stop_) {
    controller_.StopRecording();
  } else if (button == &first_) {
    player.First();
  } else if (button == &previous_) {
    player.Previous();
  } else if (button == &pause_) {
    // The buttons swap only when the player accepts the request; a refused Pause, such as one
    // while nothing plays, leaves them alone.
    if (player.Pause()) ShowPaused(true);
  } else if (button == &resume_) {
    if (player.Resume()) ShowPaused(false);
  } else if (button == &next_) {
    player.Next();
  } else if (button == &last_) {
    player.Last();
  } else if (button == &exit_) {
    player.ExitPlayer();
    SetVisible(0);
  }
}
