#pragma once
// The cue behind the cue ball, turned towards the aim point, and the dotted
// aim line from the ball to that point. Positions are table coordinates; the
// drawing calls take the window point of the table origin (ox, oy).
#include <array>
#include <cstdint>
#include <vector>

#include "client/table/TablePoint.h"
#include "client/tableview/CueRotation.h"
#include "client/widgets/XAlphaBitmap.h"
#include "interfaces/ICanvas.h"

class CueStick {
 public:
  static constexpr int kStyles = 4;
  static constexpr int32_t kTipBase = 13;  // ball radius 10 plus a gap of 3
  static constexpr int32_t kTableLeft = 28;  // window point of table (0, 0)
  static constexpr int32_t kTableTop = 105;

  CueStick() = default;
  CueStick(const CueStick&) = delete;
  CueStick& operator=(const CueStick&) = delete;

  // The picture of style i (tip at the right end, mid-height). An invalid
  // picture leaves that style without a cue; nothing is drawn for it.
  void SetStyleImage(int i, RgbaImage image);
  void SetStyle(int i);
  int Style() const { return style_; }

  void SetCueBall(TablePoint p);
  void SetAim(TablePoint p, bool onlyIfChanged);
  // Pull-back distance of the tip from 13 pixels off the ball: 0..100.
  void SetPull(int32_t p);
  // The same, but never fully forward (1..100), for the charging steps.
  void SetPullFromPower(int32_t p);
  void SetLineVisible(bool visible) { lineVisible_ = visible; }
  bool LineVisible() const { return lineVisible_; }
  // Whether the dotted line is drawn and marches (the line guide); other
  // guides draw their own marks and need no repaint of the line every frame.
  void SetLineMarching(bool marching) { marching_ = marching; }
  bool LineMarching() const { return marching_; }

  // Once per frame while aiming: renders a pending rotation and adds what
  // changed to the canvas's dirty list.
  void Update(ICanvas* canvas, int32_t ox, int32_t oy);
  // Renders a pending rotation now (Update does it too).
  void RenderRotation();
  // Draws the part of the cue inside clip (window coordinates): the cue
  // never reaches over the bars around the table.
  void Draw(ICanvas* canvas, int32_t ox, int32_t oy, const RECT& clip);
  void DrawLine(ICanvas* canvas, int32_t ox, int32_t oy);
  RECT GetRect(int32_t ox, int32_t oy) const;
  RECT GetLineRect(int32_t ox, int32_t oy) const;

  float Angle() const { return angle_; }
  TablePoint Ball() const { return ball_; }
  TablePoint Tip() const { return tip_; }
  TablePoint Aim() const { return aim_; }
  // Where the dotted line ends: the aim point, or, for an aim point beyond
  // the view (keyboard aiming puts it far out for a fine angle), the point
  // where the line of aim leaves the cloth.
  TablePoint LineEnd() const { return lineEnd_; }
  int32_t TipGap() const { return tipGap_; }
  int32_t Pull() const { return tipGap_ - kTipBase; }
  int32_t DashPhase() const { return dashPhase_; }
  POINT Hot() const { return {hotX_, hotY_}; }
  const RgbaImage& Rotated() const { return rotated_; }

 private:
  void RememberOldRect();
  void PlaceTip();
  void PlaceLineEnd();

  std::array<RgbaImage, kStyles> styles_;
  RgbaImage rotated_;            // the current style turned to angle_
  XAlphaBitmap surface_;         // rotated_ as drawn, RGB565 + alpha
  bool needsRotate_ = true;
  bool needsFullRepaint_ = false;
  bool moved_ = false;
  RECT oldRect_{0, 0, 0, 0};
  int style_ = 0;
  int32_t tipGap_ = kTipBase;
  float angle_ = 1.5707963267948966f;
  TablePoint ball_{175, 174};
  TablePoint tip_{175, 174};
  int32_t hotX_ = 0, hotY_ = 0;
  TablePoint aim_{175, 174};
  TablePoint lineEnd_{175, 174};
  int32_t dashPhase_ = 0;
  bool lineVisible_ = true;
  bool marching_ = true;
  float backX_ = -1, backY_ = 0;  // unit vector from the aim point back towards the cue
};
