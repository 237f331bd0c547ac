/*
 * Draws a dialog from pictures and works out clicks on it by hand. Only the close button and the
 * volume slider are child controls; wallpaper rows and check boxes are painted by Draw and
 * hit-tested in OnMessage, so the two must agree on places. A click or slider move edits values_,
 * applies the effect, and goes through Changed, which hands over the whole set at once. A volume
 * still being dragged waits in volumeUnsaved_ until a later report carries it.
 */
#include "client/panels/SettingsPanel.h"

#include <algorithm>
#include <string>

#include "client/widgets/DialogFrame.h"
#include "client/widgets/DrawAlphaImage.h"
#include "client/widgets/ImageFile.h"
#include "interfaces/CanvasModes.h"
#include "platform/Gbk.h"
#include "platform/TextDc.h"
#include "platform/Window.h"
#include "platform/WindowMessages.h"

namespace {

constexpr POINT kFrameAt{18, 60};
constexpr int32_t kRowStep = 18, kRowLeft = 13, kRowTop = 8, kRowWidth = 200, kColumnStep = 226;
// The check boxes (cells of check.png: off at x 26, on at x 52) and their labels.
constexpr int32_t kCheckW = 26, kCheckH = 25;
// OnMessage tests these three boxes with plain numbers, not with these constants: move a box and
// its test has to be moved too.
constexpr POINT kEffectsBox{18, 200}, kHaloBox{18, 230}, kMusicBox{300, 200};
constexpr POINT kEffectsLabel{46, 206}, kHaloLabel{46, 236}, kMusicLabel{330, 206};
constexpr POINT kWallpaperLabel{16, 40}, kVolumeLabel{290, 236};
constexpr POINT kSliderAt{296, 260}, kCloseAt{204, 360};
// The aiming aids, below the sound: a row of three choices for the guide
// (drawn as check boxes, one of them on) and a row of two switches. Their
// labels are part of what can be clicked.
constexpr POINT kAimLabel{16, 296};
constexpr POINT kGuideBoxes[SettingsPanel::kGuideChoices] = {{90, 290}, {170, 290}, {250, 290}};
constexpr int32_t kGuideLabelW[SettingsPanel::kGuideChoices] = {40, 40, 60};
constexpr POINT kDimBox{18, 322}, kValuesBox{250, 322};
constexpr int32_t kSwitchLabelW = 100;

// The box at `box` with its label (28 to the right, `labelW` wide).
bool InBoxRow(int32_t dx, int32_t dy, POINT box, int32_t labelW) {
  // For the box at 18, 322 with a 100-wide label this takes x 18..146 and y 322..347, so a press
  // on the gap between box and label counts as well.
  return dx >= box.x && dx <= box.x + 28 + labelW && dy > box.y - 1 && dy < box.y + 26;
}

// A label drawn once: the text centred on one line in the panel's gold.
void MakeLabel(XBitmap& label, const char* utf8, int32_t w) {
  // Without a surface there is nothing to draw into; the label stays empty and the rest of the
  // panel still works.
  if (!label.Create(w, 20)) return;
  // Filled with the key colour first, so that the keyed blit in Draw lets the panel show through
  // around the letters.
  const uint16_t key = COLOUR_KEY;
  label.FillColour(&key);
  label.DrawTextInto(GbkText(utf8), nullptr, TextRgb(255, 204, 0), 100, GbkText("宋体"),
                     DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
}

}  // namespace

// Brings the volume and guide into range; the wallpaper is kept as given, and Draw checks it
// before marking a row.
void SettingsPanel::SetValues(const SettingsValues& values) {
  values_ = values;
  values_.bkMusicVolume = std::clamp(values_.bkMusicVolume, 0, 100);
  if (values_.aimGuide < 0 || values_.aimGuide >= kGuideChoices) values_.aimGuide = 1;
  // values_ already holds the new volume here, so OnSliderPos sees an equal position and does not
  // take it for a change by the player. Before creation the slider has no parent, and OnCreate
  // sets the position instead.
  if (slider_.Parent()) slider_.SetPos(values_.bkMusicVolume);
  Invalidate();
}

// A thumbnail's row: the 200 x 18 band the frame shades, the highlight
// outlines and a click picks, centred on the 180 x 16 thumbnail (frame
// columns 226 wide, rows 18 apart from the frame's row 8).
POINT SettingsPanel::MarkPlace(int32_t i) {
  // Six rows to a column: index 7 is column 1, row 1, which gives x 18 + 13 + 226 = 257 and y 60 +
  // 8 + 18 = 86.
  const int32_t column = i < 6 ? 0 : 1, row = i < 6 ? i : i - 6;
  return POINT{kFrameAt.x + kRowLeft + kColumnStep * column, kFrameAt.y + kRowTop + kRowStep * row};
}

// Right and bottom edges are exclusive, so touching rows never both match; the 26 pixels between
// the columns belong to no row.
int32_t SettingsPanel::WallpaperAt(int32_t dx, int32_t dy) const {
  for (int32_t i = 0; i < kThumbnails; ++i) {
    const POINT p = MarkPlace(i);
    if (dx >= p.x && dx < p.x + kRowWidth && dy >= p.y && dy < p.y + kRowStep) return i;
  }
  return -1;
}

// Composes the thumbnails into one keyed picture as large as the frame, which lets Draw place them
// with a single blit. frame_ must be loaded before, as its size is used; without it no thumbnails
// are made.
void SettingsPanel::BuildThumbnails() {
  const int32_t fw = frame_.GetWidth(), fh = frame_.GetHeight();
  if (fw <= 0 || fh <= 0 || !thumbnails_.Create(fw, fh)) return;
  const uint16_t key = COLOUR_KEY;
  thumbnails_.FillColour(&key);
  for (int i = 0; i < kThumbnails; ++i) {
    DecodedImage image;
    // An unreadable picture leaves its row blank, but the row can still be picked, since
    // WallpaperAt goes by place alone.
    if (!ReadImageFile("image\\desk\\bk_desk" + std::to_string(i) + ".gif", ImageFileFormat::Gif, &image)) continue;
    XBitmap thumb;
    if (!thumb.LoadFromDecodedImage(image)) continue;
    const int32_t tw = thumb.GetWidth(), th = thumb.GetHeight();
    const int32_t column = i < 6 ? 0 : 1, row = i < 6 ? i : i - 6;
    // Centred in its row band (see MarkPlace).
    const int32_t x = kRowLeft + column * kColumnStep + (kRowWidth - tw) / 2;
    // These are frame coordinates, without kFrameAt: a 180 x 16 thumbnail in row 0 lands at 23, 9.
    const int32_t y = kRowTop + row * kRowStep + (kRowStep - th) / 2;
    thumbnails_.Blit(x, y, thumb.GetSurface(), BLIT_COPY);
  }
}

int SettingsPanel::OnCreate() {
  // While this is set, Changed reports nothing, so putting the stored values into the controls is
  // not taken for a change.
  creating_ = true;
  const RECT r = GetLocalRect();
  BuildDialogFrame(background_, r.right, r.bottom);
  title_.LoadPngFile(GbkText("image\\theme\\Setting.png"));
  frame_.LoadPngFile(GbkText("image\\theme\\SelDeskBkbk.png"));
  closeStrip_.LoadPngFile(GbkText("image\\theme\\btn_option_close.png"));
  check_.LoadPngFile(GbkText("image\\theme\\check.png"));
  selected_.LoadFile(GbkText("image\\desk\\sel.bmp"));
  hovered_.LoadFile(GbkText("image\\desk\\mousehover.bmp"));
  BuildThumbnails();

  close_.Create(this, RECT{kCloseAt.x, kCloseAt.y, kCloseAt.x, kCloseAt.y});
  close_.SetImages(closeStrip_.GetSurface(), 4);
  MakeLabel(labelWallpaper_, "桌面壁纸", 60);
  MakeLabel(labelEffects_, "音效", 40);
  MakeLabel(labelHalo_, "球影", 40);
  MakeLabel(labelVolume_, "背景音乐音量", 100);
  MakeLabel(labelMusic_, "背景音乐", 60);
  MakeLabel(labelAim_, "瞄准辅助", 60);
  const char* const guides[kGuideChoices] = {"无", "虚线", "假想球"};
  for (int i = 0; i < kGuideChoices; ++i) MakeLabel(labelGuides_[size_t(i)], guides[i], kGuideLabelW[i]);
  MakeLabel(labelDim_, "淡化非目标球", kSwitchLabelW);
  MakeLabel(labelValues_, "球上显示分值", kSwitchLabelW);

  slider_.Create(this, RECT{kSliderAt.x, kSliderAt.y, kSliderAt.x, kSliderAt.y});
  slider_.SetRange(0, 100);
  // Must be set before SetPos below, because the listener call is what passes the volume on to
  // music_.
  slider_.listener = this;
  // Setting the position tells the listener: the library's music volume
  // follows the setting from the start.
  slider_.SetPos(values_.bkMusicVolume);
  // SetMusic has to come before creation for this to have an effect; a null music_ is skipped.
  if (music_) music_->Switch(values_.bkMusicOn);
  SetVisible(0);
  creating_ = false;
  return 1;
}

void SettingsPanel::OnSliderPos(SkinSlider*, int32_t pos) {
  if (music_) music_->SetVolume(pos);  // heard at once (and set at creation)
  // Positions set by the program equal the stored volume and leave the flag alone; only a real
  // move marks it unsaved.
  if (pos != values_.bkMusicVolume) {
    values_.bkMusicVolume = pos;
    volumeUnsaved_ = true;
  }
  // During a drag the volume is reported when the panel closes (or with
  // the next change), not at every step: each report writes the options.
  if (volumeUnsaved_ && !slider_.Dragging()) Changed();
}

void SettingsPanel::OnVisibleChanged(int visible) {
  MovablePanel::OnVisibleChanged(visible);
  // Hiding is the last chance to report a volume left over from a drag.
  if (!visible && volumeUnsaved_) Changed();
}

// The flag is cleared first: the values handed over include the volume, and a callback that hides
// the panel then does not cause a second report.
void SettingsPanel::Changed() {
  volumeUnsaved_ = false;
  if (!creating_ && onChanged) onChanged(values_);
}

int32_t SettingsPanel::OnMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam, int* handled) {
  const RECT w = WindowRect();
  // Mouse positions are made relative to the panel. For other messages these two mean nothing and
  // are not used.
  const int32_t dx = PointParamX(lParam) - w.left, dy = PointParamY(lParam) - w.top;
  switch (msg) {
    case WM_MOUSEMOVE: {
      const int32_t index = WallpaperAt(dx, dy);
      // Redraws only when the mouse enters another row or leaves the rows, not on every move.
      if (index != hover_) {
        hover_ = index;
        Invalidate();
      }
      if (index >= 0) {
        *handled = 1;
        return 0;
      }
      break;
    }
    case WM_LBUTTONDOWN: {
      const int32_t index = WallpaperAt(dx, dy);
      if (index >= 0) {
        // Posted, so the window changes the wallpaper after this handler has returned; the index
        // travels in lParam.
        if (HWND hwnd = GetHwnd()) ::PostMessage(hwnd, WM_SET_WALLPAPER, 0, index);
        values_.wallpaper = index;
        hover_ = index;
        Invalidate();
        Changed();
        *handled = 1;
        return 0;
      }
      // Only the box takes the click here, x 18..44 and y 200..225, not its label.
      if (dx >= 18 && dx <= 44 && dy > 199 && dy < 226) {
        values_.soundEffectsOn = !values_.soundEffectsOn;
        Invalidate();
        Changed();
        *handled = 1;
        return 0;
      }
      if (dx >= 18 && dx <= 44 && dy > 230 && dy < 256) {
        values_.ballHaloOn = !values_.ballHaloOn;
        // The table is drawn again with or without the halo.
        if (ICanvas* canvas = GetCanvas()) canvas->MarkAllDirty();
        Invalidate();
        Changed();
        *handled = 1;
        return 0;
      }
      for (int i = 0; i < kGuideChoices; ++i) {
        if (!InBoxRow(dx, dy, kGuideBoxes[i], kGuideLabelW[i])) continue;
        // The choices exclude each other: a press on the one already on is consumed but changes
        // and reports nothing.
        if (values_.aimGuide != i) {
          values_.aimGuide = i;
          Invalidate();
          Changed();
        }
        *handled = 1;
        return 0;
      }
      if (InBoxRow(dx, dy, kDimBox, kSwitchLabelW) || InBoxRow(dx, dy, kValuesBox, kSwitchLabelW)) {
        // The two rows do not overlap (x 18..146 and 250..378), so if it is not the first it is
        // the second.
        bool& flag = InBoxRow(dx, dy, kDimBox, kSwitchLabelW) ? values_.dimBallsNotOn : values_.ballLabels;
        flag = !flag;
        Invalidate();
        Changed();
        *handled = 1;
        return 0;
      }
      if (dx > 300 && dx < 326 && dy > 199 && dy <= 226) {
        values_.bkMusicOn = !values_.bkMusicOn;
        Invalidate();
        // Switched before Changed, since onChanged is to hear of a change already in effect.
        if (music_) music_->Switch(values_.bkMusicOn);
        Changed();
        *handled = 1;
        return 0;
      }
      break;
    }
    case WM_CONTROL_CLICKED:
      // The sender is known by its address as a Control, hence the cast to that base before
      // comparing.
      if (wParam == reinterpret_cast<uintptr_t>(static_cast<Control*>(&close_))) {
        SetVisible(0);
        *handled = 1;
        return 0;
      }
      break;
    default: break;
  }
  return MovablePanel::OnMessage(msg, wParam, lParam, handled);
}

int32_t SettingsPanel::Draw(ICanvas* canvas) {
  const RECT w = WindowRect();
  const int32_t x = w.left, y = w.top;
  DrawAlphaImage(canvas, x, y, background_.GetSurface(), 0);
  canvas->Blit(x + kWallpaperLabel.x, y + kWallpaperLabel.y, labelWallpaper_.GetSurface(), BLIT_KEYED);
  DrawAlphaImage(canvas, x + (w.right - w.left - title_.GetWidth()) / 2, y + 10, title_.GetSurface(), 0);
  DrawAlphaImage(canvas, x + kFrameAt.x, y + kFrameAt.y, frame_.GetSurface(), 0);
  // Covers all twelve places of the two columns; any other value marks no row.
  if (values_.wallpaper >= 0 && values_.wallpaper < 12) {
    const POINT p = MarkPlace(values_.wallpaper);
    canvas->Blit(x + p.x, y + p.y, selected_.GetSurface(), BLIT_KEYED);
  }
  if (hover_ >= 0 && hover_ < 12) {
    const POINT p = MarkPlace(hover_);
    canvas->Blit(x + p.x, y + p.y, hovered_.GetSurface(), BLIT_KEYED);
  }
  // Drawn after both marks, so the 200 x 18 marks show only around the thumbnails and not over
  // them.
  canvas->Blit(x + kFrameAt.x, y + kFrameAt.y, thumbnails_.GetSurface(), BLIT_KEYED);
  auto box = [&](POINT at, bool on, XBitmap& label, POINT labelAt) {
    DrawAlphaImageRect(canvas, x + at.x, y + at.y, kCheckW, kCheckH, check_.GetSurface(), on ? 52 : 26, 0, 0);
    canvas->Blit(x + labelAt.x, y + labelAt.y, label.GetSurface(), BLIT_KEYED);
  };
  box(kEffectsBox, values_.soundEffectsOn, labelEffects_, kEffectsLabel);
  box(kHaloBox, values_.ballHaloOn, labelHalo_, kHaloLabel);
  box(kMusicBox, values_.bkMusicOn, labelMusic_, kMusicLabel);
  canvas->Blit(x + kVolumeLabel.x, y + kVolumeLabel.y, labelVolume_.GetSurface(), BLIT_KEYED);
  canvas->Blit(x + kAimLabel.x, y + kAimLabel.y, labelAim_.GetSurface(), BLIT_KEYED);
  for (int i = 0; i < kGuideChoices; ++i) {
    const POINT at = kGuideBoxes[i];
    // The 28 matches the offset in InBoxRow: for the box at 170 the label runs from 198 to 238,
    // just where the clickable part ends.
    box(at, values_.aimGuide == i, labelGuides_[size_t(i)], POINT{at.x + 28, at.y + 6});
  }
  box(kDimBox, values_.dimBallsNotOn, labelDim_, POINT{kDimBox.x + 28, kDimBox.y + 6});
  box(kValuesBox, values_.ballLabels, labelValues_, POINT{kValuesBox.x + 28, kValuesBox.y + 6});
  return 0;
}
