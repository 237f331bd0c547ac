/*
 * Composes the end-of-game picture and fades it in and out. Fill paints everything that stands
 * still into one off-screen picture, so a fade step only changes opacities and Draw only puts that
 * picture on the canvas; the figures are drawn over it live. fading_, fadeIn_ and alpha_ hold the
 * fade's state: FadeIn and FadeOut set them and the frame timer in OnMessage advances them. Fill
 * belongs before FadeIn, which composes nothing itself.
 */
#include "client/replay/ResultPanel.h"

#include <string>

#include "client/widgets/DrawAlphaImage.h"
#include "interfaces/CanvasModes.h"
#include "platform/Gbk.h"
#include "platform/TextDc.h"
#include "platform/WindowMessages.h"

namespace {

constexpr int32_t kGlyphW = 11, kGlyphH = 15;
constexpr int32_t kNameW = 100, kNameH = 20;
constexpr int32_t kBuiltInFace = 32;

// Places of the score items: labels (top-left) and number boxes, for the
// layout with custom faces and the one without.
struct ScoreLayout {
  POINT leftScoreLabel;
  RECT leftScore;
  POINT leftTotalLabel;
  RECT leftTotal;
  POINT rightScoreLabel;
  RECT rightScore;
  POINT rightTotalLabel;
  RECT rightTotal;
};
constexpr ScoreLayout kWithCustomFaces{{40, 208}, {80, 200, 225, 230}, {40, 236}, {120, 230, 200, 260},
                                       {360, 208}, {400, 200, 555, 230}, {340, 236}, {420, 230, 560, 260}};
constexpr ScoreLayout kWithoutCustomFaces{{40, 185}, {80, 185, 225, 200}, {40, 230}, {120, 230, 200, 248},
                                          {360, 185}, {400, 185, 555, 200}, {340, 230}, {420, 230, 560, 248}};

void Overlay(ISurface* target, XAlphaBitmap& image, int32_t x, int32_t y) {
  DrawAlphaImageTo(target, x, y, image.GetSurface(), 0);
}

}  // namespace

int ResultPanel::OnCreate() {
  background_.LoadPngFile(GbkText("image\\theme\\result_bk.png"));
  vs_.LoadPngFile(GbkText("image\\theme\\vs.png"));
  win_.LoadPngFile(GbkText("image\\theme\\win.png"));
  loss_.LoadPngFile(GbkText("image\\theme\\loss.png"));
  flee_.LoadPngFile(GbkText("image\\theme\\Flee.png"));
  digits_.LoadPngFile(GbkText("image\\theme\\Number_score.png"));
  scoreLabel_.LoadPngFile(GbkText("image\\theme\\得分.png"));
  totalLabel_.LoadPngFile(GbkText("image\\theme\\总得分.png"));
  continueStrip_.LoadFile(GbkText("image\\theme\\btn_continue.bmp"));
  exitStrip_.LoadFile(GbkText("image\\theme\\btn_score_exit.bmp"));

  // The panel takes the background's size.
  const RECT* r = GetRect();
  const int32_t w = background_.IsValid() ? background_.GetWidth() : 514;
  const int32_t h = background_.IsValid() ? background_.GetHeight() : 309;
  SetRectResize(RECT{r->left, r->top, r->left + w, r->top + h});

  continue_.Create(this, RECT{kContinueAt.x, kContinueAt.y, kContinueAt.x, kContinueAt.y});
  continue_.SetImages(continueStrip_.GetSurface(), 4);
  exit_.Create(this, RECT{kExitAt.x, kExitAt.y, kExitAt.x, kExitAt.y});
  exit_.SetImages(exitStrip_.GetSurface(), 4);
  SetVisible(0);
  return 1;
}

// Draws the name on a bitmap of its own filled with the key colour, then copies it keyed, so only
// the letters reach the picture. x is the box's left edge in both alignments. DT_NOPREFIX keeps an
// ampersand in a name from becoming an underline.
void ResultPanel::DrawName(const std::string& name, int32_t x, int32_t y, bool rightAligned) {
  XBitmap text;
  if (!text.Create(kNameW, kNameH)) return;
  const uint16_t key = COLOUR_KEY;
  text.FillColour(&key);
  const uint32_t format = (rightAligned ? DT_RIGHT : DT_LEFT) | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX;
  text.DrawTextInto(name.c_str(), nullptr, 0xFFFFFF, 100, GbkText("宋体"), format);
  picture_.Blit(x, y, text.GetSurface(), BLIT_KEYED);
}

// Works as DrawName does, in a box 130 wide: on a 514-wide picture it starts at (514 - 130) / 2 =
// 192. An empty caption draws nothing.
void ResultPanel::DrawCaption(const std::string& caption, int32_t y, uint32_t colour) {
  constexpr int32_t kCaptionW = 130;
  XBitmap text;
  if (caption.empty() || !text.Create(kCaptionW, kNameH)) return;
  const uint16_t key = COLOUR_KEY;
  text.FillColour(&key);
  const uint32_t format = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX;
  text.DrawTextInto(caption.c_str(), nullptr, colour, 100, GbkText("宋体"), format);
  picture_.Blit((picture_.GetWidth() - kCaptionW) / 2, y, text.GetSurface(), BLIT_KEYED);
}

// The strip has the minus in cell 0 and the digits from cell 2 on, each 11 wide. For -45 the minus
// goes to box.left, the 4 is taken from x = 22 + 44 = 66 and placed 11 further right, the 5 from
// 77 and placed 22 right. In a box 30 high the glyphs start (30 - 15) / 2 = 7 below its top.
void ResultPanel::DrawNumber(const RECT& box, int32_t value) {
  IAlphaSurface* glyphs = digits_.GetSurface();
  int32_t x = box.left;
  const int32_t y = box.top + (box.bottom - box.top - kGlyphH) / 2;
  // Wide enough for the most negative value.
  const int64_t wide = value;
  if (wide < 0) {
    DrawAlphaImageRectTo(picture_.GetSurface(), x, y, kGlyphW, kGlyphH, glyphs, kGlyphW, 0, 0);
    x += kGlyphW;
  }
  for (char c : std::to_string(wide < 0 ? -wide : wide)) {
    DrawAlphaImageRectTo(picture_.GetSurface(), x, y, kGlyphW, kGlyphH, glyphs, 2 * kGlyphW + kGlyphW * (c - '0'), 0, 0);
    x += kGlyphW;
  }
}

void ResultPanel::Fill(const ResultBlock& block, UiImage* leftCustomFace, UiImage* rightCustomFace) {
  block_ = block;
  if (!background_.IsValid()) {
    Invalidate();
    return;
  }
  picture_.CopyFrom(background_.GetSurface());
  ISurface* target = picture_.GetSurface();
  const int32_t W = picture_.GetWidth();
  // c is the seat on the left, o the one on the right: 1 and 0 when localSeat is 1, otherwise 0
  // and 1. The per-seat values below are picked through them.
  const int c = block.LeftSeat(), o = block.RightSeat();

  // 1. "VS" in the middle.
  Overlay(target, vs_, (W - vs_.GetWidth()) / 2, 120);

  // 2, 3. Names and faces.
  const bool leftCustom = leftCustomFace && leftCustomFace->IsValid();
  const bool rightCustom = rightCustomFace && rightCustomFace->IsValid();
  // One usable custom face moves both sides to the larger layout; an image that is null or not
  // valid counts as absent.
  const bool custom = leftCustom || rightCustom;
  XBitmap leftFace, rightFace;
  leftFace.LoadFaceBmp(FaceNumber(block.faceId[c]));
  rightFace.LoadFaceBmp(FaceNumber(block.faceId[o]));
  // A built-in face inside a custom face box sits in its middle.
  constexpr int32_t kInBox = (kCustomFaceSize - kBuiltInFace) / 2;
  if (custom) {
    DrawName(block.name[c], 140, 130, false);
    DrawName(block.name[o], W - 122 - kNameW, 130, true);
    if (leftCustom) DrawCustomFace(*leftCustomFace, target, 40, 100);
    else if (leftFace.IsValid()) picture_.Blit(40 + kInBox, 100 + kInBox, leftFace.GetSurface(), BLIT_COPY);
    if (rightCustom) DrawCustomFace(*rightCustomFace, target, W - 122, 100);
    else if (rightFace.IsValid()) picture_.Blit(W - 122 + kInBox, 100 + kInBox, rightFace.GetSurface(), BLIT_COPY);
  } else {
    DrawName(block.name[c], 80, 130, false);
    DrawName(block.name[o], W - 76 - kNameW, 130, true);
    if (leftFace.IsValid()) picture_.Blit(40, 120, leftFace.GetSurface(), BLIT_COPY);
    if (rightFace.IsValid()) picture_.Blit(W - 72, 120, rightFace.GetSurface(), BLIT_COPY);
  }

  // 4. Scores.
  const ScoreLayout& s = custom ? kWithCustomFaces : kWithoutCustomFaces;
  Overlay(target, scoreLabel_, s.leftScoreLabel.x, s.leftScoreLabel.y);
  DrawNumber(s.leftScore, block.gameScore[c]);
  Overlay(target, totalLabel_, s.leftTotalLabel.x, s.leftTotalLabel.y);
  DrawNumber(s.leftTotal, block.totalScore[c]);
  Overlay(target, scoreLabel_, s.rightScoreLabel.x, s.rightScoreLabel.y);
  DrawNumber(s.rightScore, block.gameScore[o]);
  Overlay(target, totalLabel_, s.rightTotalLabel.x, s.rightTotalLabel.y);
  DrawNumber(s.rightTotal, block.totalScore[o]);

  // The frame's own score and why it ended, under "VS": the figures above
  // are the rating's, which alone do not say how the frame went.
  if (block.hasFrameScore) {
    const std::string score = GbkText("本局比分 ") + std::to_string(block.frameScore[c]) + " : " +
                              std::to_string(block.frameScore[o]);
    DrawCaption(score, 188, 0xFFFFFF);
  }
  DrawCaption(block.reason, 212, 0x00CCFF);

  // 5. Badges: escape for the one who escaped, else win or loss.
  auto badge = [&](int seat) -> XAlphaBitmap& {
    // Tested first, since the one who escaped would otherwise get the loss badge. With winner 0
    // and other seat 1, END_ESCAPE gives win_ and flee_, END_GIVE_UP gives win_ and loss_.
    if (block.endKind == ResultBlock::END_ESCAPE && seat == block.otherSeat) return flee_;
    return seat == block.winnerSeat ? win_ : loss_;
  };
  Overlay(target, badge(c), 40, 40);
  Overlay(target, badge(o), 340, 40);

  // The repainted picture takes the current opacity, so a Fill during a fade carries on at the
  // step reached.
  picture_.SetParam(alpha_);
  Invalidate();
}

// Puts one opacity on the picture and on the four frames of both buttons, so they fade as one. It
// reads fading_ to choose the buttons' keyedAlpha, so callers must update fading_ first; the last
// step of a fade in clears it just before the call.
void ResultPanel::SetAlpha(int32_t alpha) {
  alpha_ = alpha;
  picture_.SetParam(alpha);
  for (SkinButton* b : {&continue_, &exit_}) {
    b->keyedAlpha = fading_ ? 1 : 0;
    for (int k = 0; k < 4; ++k)
      if (ISurface* f = b->Frame(k)) f->SetParam(alpha);
    b->Invalidate();
  }
  Invalidate();
}

void ResultPanel::FadeIn() {
  SetVisible(1);
  // A call while already fading in leaves the fade where it is; from any other state, even fully
  // shown, it starts again at 0.
  if (fading_ && fadeIn_) return;
  fading_ = fadeIn_ = true;
  SetAlpha(0);
}

void ResultPanel::FadeOut() {
  // Nothing to do when hidden or already fading out. A fade in cut short here jumps to 255 and
  // goes down from there.
  if (!IsVisible() || (fading_ && !fadeIn_)) return;
  fading_ = true;
  fadeIn_ = false;
  SetAlpha(255);
}

// The right box is measured from the right edge: with a panel 514 wide at x = 0 the left one spans
// 172 to 236 and the right one 278 to 342. Working from the window rectangle makes both follow a
// dragged panel.
RECT ResultPanel::FigureRect(bool left) const {
  const RECT w = const_cast<ResultPanel*>(this)->WindowRect();
  const int32_t x = left ? w.left + kLeftFigureAt.x : w.right - kLeftFigureAt.x - kFigureSize;
  const int32_t y = w.top + kLeftFigureAt.y;
  return RECT{x, y, x + kFigureSize, y + kFigureSize};
}

int32_t ResultPanel::OnMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam, int* handled) {
  if (msg == WM_TIMER && wParam == FRAME_TIMER_ID && figure && IsVisible() && !fading_) {
    // The figures move every few frames: their boxes are drawn again.
    if (ICanvas* canvas = GetCanvas())
      for (bool left : {true, false}) {
        const RECT r = FigureRect(left);
        canvas->AddDirty(&r);
      }
  }
  if (msg == WM_TIMER && wParam == FRAME_TIMER_ID && fading_) {
    if (fadeIn_) {
      // From 0 the ticks give 10, 20 and so on to 250; the next would be 260 and is held at 255,
      // ending the fade after 26 ticks.
      int32_t a = alpha_ + kFadeStep;
      if (a >= 255) {
        a = 255;
        fading_ = false;
      }
      SetAlpha(a);
    } else if (alpha_ > 9) {
      // Coming down from 255 the values end in 5: 15 gives 5, and the next tick takes the branch
      // below and hides the panel. The test against 9 keeps the result from going below 0.
      SetAlpha(alpha_ - kFadeStep);
    } else {
      fading_ = false;
      SetAlpha(0);
      SetVisible(0);
    }
  } else if (msg == WM_CONTROL_CLICKED) {
    // The click message is matched by the sender's address as a Control pointer; the cast to the
    // base matters because a derived object's address need not equal it.
    if (wParam == reinterpret_cast<uintptr_t>(static_cast<Control*>(&continue_))) {
      *handled = 1;
      if (onContinue) onContinue();
      return 0;
    }
    if (wParam == reinterpret_cast<uintptr_t>(static_cast<Control*>(&exit_))) {
      *handled = 1;
      if (onExit) onExit();
      return 0;
    }
  }
  return MovablePanel::OnMessage(msg, wParam, lParam, handled);
}

int32_t ResultPanel::Draw(ICanvas* canvas) {
  const RECT w = WindowRect();
  DrawAlphaImage(canvas, w.left, w.top, picture_.GetSurface(), fading_ ? 7 : 4);
  if (figure && !fading_)
    for (bool left : {true, false})
      if (IAlphaSurface* f = figure(left); f && f->IsValid()) {
        const RECT r = FigureRect(left);
        DrawAlphaImage(canvas, r.left + (kFigureSize - f->GetWidth()) / 2, r.top + (kFigureSize - f->GetHeight()) / 2, f, 4);
      }
  return 0;
}
