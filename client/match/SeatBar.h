#pragma once
// The top bar of the window (0, 0, 800, 80): caption strip, seat background,
// logo, the minimise, exit, record, replay, help and menu buttons, and both seats:
// name, score, face, money icon, ready and offline marks, the award, the
// striker's target ball sample, the turn clock in the middle and the result
// marks of a finished game. The own seat (side 0) is drawn on the left, the
// other (side 1) on the right, whatever the seat numbers are.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "client/widgets/TextBitmap.h"
#include "client/widgets/XAlphaBitmap.h"
#include "client/widgets/XBitmap.h"
#include "interfaces/DeviceContext.h"
#include "interfaces/ICanvas.h"

class SeatBar {
 public:
  enum Button { BUTTON_MINIMIZE, BUTTON_EXIT, BUTTON_RECORD, BUTTON_PLAY_RECORD, BUTTON_HELP, BUTTON_MENU, BUTTON_COUNT };
  static constexpr RECT kRect{0, 0, 800, 80};

  enum Side { SIDE_OWN = 0, SIDE_OTHER = 1 };
  static constexpr int kNoSide = -1;
  static constexpr int kClockHidden = -1;

  void Load(const std::string& programDir);
  void SetCanvas(ICanvas* canvas) { canvas_ = canvas; }
  // The device the name and score labels are made for (null: no labels).
  void SetTextReference(const DeviceContext* dc) { textReference_ = dc; }

  // A seated player: GBK name, score and built-in face number (negative: no
  // face; numbers wrap at 1000 like the face files).
  void SetSide(int side, const std::string& gbkName, int32_t score, int faceId);
  void SetScore(int side, int32_t score);
  // Empties the side: name, score, face, ready and offline marks.
  void ClearSide(int side);
  // Empties both sides and brings back the award display.
  void Clear();
  // The lobby's own face picture, drawn instead of the built-in face; null
  // goes back to the built-in one. The caller keeps the surface alive.
  void SetCustomFace(int side, ISurface* face);
  // The first ready mark of a game hides the award display until Clear.
  void SetReady(int side, bool ready);
  void SetOffline(int side, bool offline);
  // The seat is kept for the named player, who is not at the table: the
  // name is drawn dimmed with "等待入座" below it, without face or marks.
  void SetWaiting(int side, bool waiting);
  // The side whose turn it is (kNoSide: nobody) and the target code of the
  // snapshot: 1..7 shows that ball's sample, 30 a ball of the six colours, others none.
  void SetStriker(int side);
  void SetTarget(int targetCode);
  // The turn clock in seconds (shown as 0..99) or kClockHidden.
  void SetClock(int seconds);
  // The award value shown beside each award icon (negative: no digits).
  void SetAward(int side, int32_t value);
  // Practice: the table is the own player's. While nobody sits on the other
  // side the bar shows no empty frame: the other seat, the ready wells, the
  // awards, the clock window while no clock runs and an empty own seat are
  // covered with the bar's plain background, and "练习模式" stands in the
  // middle. An opponent at the table keeps the usual bar.
  void SetPractice(bool practice);
  bool PracticeAlone() const { return practice_ && !sides_[1].seated; }
  // The winner's and the loser's marks of a finished game (kNoSide: none).
  void SetResult(int winnerSide);

  const std::string& Name(int side) const { return sides_[Index(side)].name; }
  int32_t Score(int side) const { return sides_[Index(side)].score; }
  bool Ready(int side) const { return sides_[Index(side)].ready; }
  bool Offline(int side) const { return sides_[Index(side)].offline; }
  bool Waiting(int side) const { return sides_[Index(side)].waiting; }
  int Striker() const { return striker_; }
  int Target() const { return target_; }
  int Clock() const { return clock_; }
  // The clock shows its last seconds (on red).
  bool Urgent() const;
  bool AwardShown() const { return awardShown_; }
  int Winner() const { return winner_; }
  void Paint(ICanvas* canvas);
  // Mouse in window coordinates. A press and release on the same button
  // reports it through onClick.
  void OnMouseMove(int x, int y);
  bool OnButtonDown(int x, int y);
  bool OnButtonUp(int x, int y);
  std::function<void(Button)> onClick;
  // The pointer came onto one of the buttons (the hover sound).
  std::function<void()> onButtonHover;
  RECT ButtonRect(Button b) const { return buttons_[size_t(b)].rect; }
  // The menu button (back to the start panel) is hidden until the program
  // offers it; a hidden button is neither drawn nor clicked, a disabled one is
  // drawn in its grey frame and ignores the mouse.
  void ShowButton(Button b, bool shown);
  void EnableButton(Button b, bool enabled);
  bool ButtonShown(Button b) const { return buttons_[size_t(b)].shown; }
  bool ButtonEnabled(Button b) const { return buttons_[size_t(b)].enabled; }
  bool ButtonHovered(Button b) const { return buttons_[size_t(b)].hover; }

 private:
  struct BarButton {
    XBitmap strip;
    RECT rect{0, 0, 0, 0};
    bool hover = false;
    bool pressed = false;
    bool shown = true;
    bool enabled = true;
  };
  struct SeatSide {
    bool seated = false;
    std::string name;  // GBK
    int32_t score = 0;
    int faceId = -1;
    bool ready = false;
    bool offline = false;
    bool waiting = false;
    int32_t award = -1;
    ISurface* customFace = nullptr;
    XBitmap face;
    TextBitmap nameText, scoreText;
  };
  static size_t Index(int side) { return side == SIDE_OTHER ? 1 : 0; }
  static bool ValidSide(int side) { return side == SIDE_OWN || side == SIDE_OTHER; }
  int ButtonAt(int x, int y) const;
  // Shows or enables a button; a change drops its hover and press.
  void SetButtonFlag(Button b, bool BarButton::*flag, bool value);
  void Invalidate(const RECT& r) {
    if (canvas_) canvas_->AddDirty(&r);
  }
  void InvalidateSide(int side);
  void RenderLabels(int side);
  void PaintSide(ICanvas* canvas, int side);
  void PaintClock(ICanvas* canvas);
  void PaintPractice(ICanvas* canvas);
  // Paints r over with the seat background's plain part (it shades only
  // from top to bottom), hiding the frames drawn there.
  void CoverWithPlainBar(ICanvas* canvas, const RECT& r);
  void PaintAward(ICanvas* canvas, int side);

  XBitmap title_, seatBackground_, logo_;
  std::array<BarButton, BUTTON_COUNT> buttons_;
  XAlphaBitmap readyMark_;
  XBitmap offlineMark_, awardIcon_, moneyIcon_;
  XAlphaBitmap clockDigits_, awardDigits_, winMark_, lossMark_;
  // Each clock digit's inked columns [first, last) in its cell: the digits
  // are set by their ink, not by the strip's wide cells.
  std::array<std::array<int32_t, 2>, 10> clockInk_{};
  std::array<XAlphaBitmap, 8> samples_;  // 0: any colour; 1..7: the balls' own pictures
  std::array<SeatSide, 2> sides_;
  int striker_ = kNoSide;
  int target_ = 0;
  int clock_ = kClockHidden;
  bool awardShown_ = true;
  int winner_ = kNoSide;
  bool practice_ = false;
  TextBitmap practiceLabel_;
  const DeviceContext* textReference_ = nullptr;
  std::string programDir_;
  ICanvas* canvas_ = nullptr;
};
