#pragma once
// The message history: the movable panel at (2, 490)-(326, 580) that lists
// every line the game tells the player (chat, system, referee, warnings,
// administrator notices, tutorials, arrivals and departures). Each line is
// its coloured prefix followed by its text, wrapped into the 304-pixel text
// area, or by an emotion picture. The newest line is shown at the bottom;
// the up and down buttons, the scroll bar and the mouse wheel scroll; the
// panel also clears the list, switches referee lines on and off, and closes.
//
// The list keeps the newest kMaxLines lines, so a long evening at one table
// cannot grow it without bound.
//
// It can also slide out of the way of the start buttons or the table along a
// straight line at 0.5 px/ms, moved by the frame tick; at the end it posts
// WM_ANIMATION_FINISHED (wParam = the panel) to its window.
//
// Window thread only.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/panels/EmotionPictures.h"
#include "client/panels/HistoryLine.h"
#include "client/panels/TextLabel.h"
#include "client/widgets/IButtonListener.h"
#include "client/widgets/MovablePanel.h"
#include "client/widgets/SkinButton.h"
#include "client/widgets/SkinScrollBar.h"
#include "client/widgets/TextBitmap.h"
#include "client/widgets/UiImage.h"
#include "client/widgets/XBitmap.h"
#include "platform/Clock.h"

class MessageHistory : public MovablePanel, private IButtonListener {
 public:
  static constexpr RECT kHome{2, 490, 326, 580};
  static constexpr size_t kMaxLines = 2000;
  static constexpr int32_t kVisibleHeight = 64;
  static constexpr int32_t kTextLeft = 2;  // the text area inside the panel
  static constexpr int32_t kTextTop = 17;
  // Slide speed: pixels per millisecond along the longer of the two axes.
  static constexpr double kSlideSpeed = 0.5;

  explicit MessageHistory(Clock& clock = DefaultClock());
  ~MessageHistory() override;

  // The settings the panel reads and flips (the options' referee switch)
  // and the hover sound of its buttons; any may be left unset.
  std::function<bool()> refereeLinesOn;
  std::function<void(bool)> setRefereeLinesOn;
  std::function<void()> hoverSound;
  // Where the emotion pictures come from (the "emotions" folder by default).
  void SetEmotions(EmotionPictures* emotions) { emotions_ = emotions; }

  // Appends a line (copied) and shows the newest line at the bottom.
  void AddLine(const HistoryLine& line);
  void Clear();
  void ScrollUp();
  void ScrollDown();
  // fraction 0 (top) .. 1 (bottom).
  void ScrollTo(float fraction);

  // Moves out of the way of the start and practice buttons (at (335, 524)
  // and (540, 524)): slides home to (2, 490) when it covers either.
  void KeepOffButtons();
  // Moves off the table: slides to (54, 490) when it lies over the table.
  void KeepOffTable();
  // Starts a slide of the top-left corner to target (window coordinates),
  // ending any slide still running first.
  void SlideTo(POINT target);
  bool Sliding() const { return sliding_; }
  // One frame tick: moves a running slide along (the frame tick reaches the
  // panel by itself through the control tree; tests may call this).
  void OnFrame();

  size_t LineCount() const { return lines_.size(); }
  const HistoryLine& Line(size_t i) const { return lines_[i].line; }
  bool LineIsPicture(size_t i) const { return lines_[i].picture != nullptr; }
  int32_t LineHeight(size_t i) const { return lines_[i].height; }
  int32_t TotalHeight() const { return total_; }
  int32_t ScrollOffset() const { return offset_; }
  int32_t RowStep() const { return rowStep_; }
  int32_t AreaWidth() const { return areaWidth_; }
  const std::string& Hint() const { return hint_.Text(); }

  SkinButton& CloseButton() { return close_; }
  SkinButton& UpButton() { return up_; }
  SkinButton& DownButton() { return down_; }
  SkinButton& RefereeButton() { return referee_; }
  SkinButton& ClearButton() { return clear_; }
  SkinScrollBar& ScrollBar() { return scroll_; }

 protected:
  int OnCreate() override;
  int32_t OnMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam, int* handled) override;
  int32_t Draw(ICanvas* canvas) override;
  void OnVisibleChanged(int visible) override;

 private:
  // One piece of a laid-out line: a run of text of the prefix or the text,
  // or the picture, at (x, y) from the line's top.
  struct Piece {
    int32_t x = 0, y = 0;
    uint32_t start = 0, length = 0;
    bool prefix = false;
    bool picture = false;
  };
  struct Entry {
    HistoryLine line;
    ISurface* picture = nullptr;
    int32_t height = 0;
    std::vector<Piece> pieces;
  };

  void OnHoverEnter(Control* button) override;
  void OnHoverLeave(Control* button) override;
  void Layout(Entry& e);
  void Render();
  void UpdateScrollBar();
  void ShowNewest();
  bool RefereeOn() const { return !refereeLinesOn || refereeLinesOn(); }
  void ShowRefereeLook();
  void EndSlide();

  Clock& clock_;
  EmotionPictures ownEmotions_;
  EmotionPictures* emotions_ = &ownEmotions_;
  UiImage background_;
  XBitmap closeStrip_, upStrip_, downStrip_, refereeOnStrip_, refereeOffStrip_, clearStrip_;
  SkinButton close_, up_, down_, referee_, clear_;
  TextLabel hint_;
  SkinScrollBar scroll_;
  TextBitmap text_;
  std::shared_ptr<TextFont> font_;
  int32_t areaWidth_ = 304;
  int32_t charHeight_ = 12;
  int32_t rowStep_ = 16;

  std::deque<Entry> lines_;
  int32_t total_ = 0;
  int32_t offset_ = 0;  // y of the first line's top: 0 or negative

  bool sliding_ = false;
  POINT slideFrom_{0, 0};
  POINT slideTo_{0, 0};
  uint32_t slideStart_ = 0;
};
