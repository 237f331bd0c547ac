#include "client/match/SeatBar.h"

#include <algorithm>
#include <memory>

#include "client/widgets/AssetManifest.h"
#include "client/widgets/DrawAlphaImage.h"
#include "platform/Gbk.h"
#include "platform/TextDc.h"
#include "platform/TextFont.h"

namespace {
bool Valid(ISurface* s) { return s && s->IsValid(); }
bool Valid(IAlphaSurface* s) { return s && s->IsValid(); }

// Places of each side's items, own side first (window coordinates).
// The ready badge (48 x 48, its disc centred at (24, 20)) stands on the
// seat's round slot, the one the target sample fills during a frame.
constexpr POINT kReadyAt[2] = {{285, 23}, {459, 23}};
constexpr POINT kFaceAt[2] = {{32, 33}, {736, 33}};
constexpr POINT kMoneyAt[2] = {{68, 50}, {720, 50}};
constexpr POINT kSampleAt[2] = {{299, 33}, {473, 33}};
constexpr POINT kAwardAt[2] = {{150, 32}, {610, 32}};
constexpr POINT kOfflineAt[2] = {{170, 28}, {602, 28}};
constexpr RECT kNameRect[2] = {{70, 32, 140, 48}, {666, 32, 728, 48}};
constexpr RECT kScoreRect[2] = {{82, 50, 140, 66}, {666, 50, 722, 66}};
// The result marks stand between the name fields and the target samples.
constexpr POINT kResultAt[2] = {{162, 24}, {508, 24}};
// Everything a side draws lies inside its half of the seat area.
constexpr RECT kSideArea[2] = {{0, 23, 372, 80}, {428, 23, 800, 80}};
constexpr RECT kClockRect{375, 42, 425, 74};
// The clock's last seconds stand on red, as the count on the table does.
constexpr int kUrgentSeconds = 5;
constexpr uint16_t kUrgentRgb565 = (176 >> 3) << 11 | (24 >> 2) << 5 | (24 >> 3);
constexpr int32_t kClockDigitW = 25, kClockDigitH = 32;
// Between two clock digits' ink, as between the figures of a number in text.
constexpr int32_t kClockDigitGap = 1;
// Practice alone: what is covered (the ready wells, the clock window, the
// other seat; the own seat's frames when it is empty) and where the label
// stands. The seat background is plain from x 148 to 294.
constexpr RECT kPracticeCover{296, 23, 800, 80};
constexpr RECT kOwnSeatFrames{24, 23, 148, 80};
constexpr int32_t kPlainBarLeft = 148, kPlainBarRight = 294;
constexpr RECT kPracticeLabel{340, 40, 460, 62};
constexpr int32_t kAwardDigitsLeft = 200, kAwardDigitsRight = 598, kAwardDigitsTop = 38;

std::string Decimal(int32_t v) { return std::to_string(v); }

// The inked columns [first, last) of each of the clock strip's ten cells; a
// cell without ink, or a strip of another size, counts as its whole cell.
std::array<std::array<int32_t, 2>, 10> DigitInk(IAlphaSurface* strip) {
  std::array<std::array<int32_t, 2>, 10> ink;
  const bool usable = Valid(strip) && strip->GetWidth() >= kClockDigitW * 10 && strip->GetHeight() >= kClockDigitH;
  for (int32_t d = 0; d < 10; ++d) {
    int32_t first = kClockDigitW, last = 0;
    for (int32_t y = 0; usable && y < kClockDigitH; ++y) {
      const uint8_t* alpha = strip->GetAlphaRow(y) + kClockDigitW * d;
      for (int32_t x = 0; x < kClockDigitW; ++x)
        if (alpha[x] != 0) {
          first = std::min(first, x);
          last = std::max(last, x + 1);
        }
    }
    ink[size_t(d)] = first < last ? std::array<int32_t, 2>{first, last} : std::array<int32_t, 2>{0, kClockDigitW};
  }
  return ink;
}
}  // namespace

void SeatBar::Load(const std::string& dir) {
  programDir_ = dir;
  const std::string theme = dir + "\\image\\theme\\";
  title_.LoadFile(theme + "title.bmp");
  seatBackground_.LoadFile(theme + "seatbkgnd.bmp");
  logo_.LoadFile(theme + "logo.bmp");
  const char* files[BUTTON_COUNT] = {"btn_minimize.bmp", "btn_exit.bmp", "btn_record.bmp", "btn_playrecord.bmp",
                                     "btn_help.bmp", "btn_menu.bmp"};
  const POINT at[BUTTON_COUNT] = {{743, 2}, {769, 2}, {620, 2}, {660, 2}, {700, 2}, {580, 2}};
  for (int i = 0; i < BUTTON_COUNT; ++i) {
    BarButton& b = buttons_[size_t(i)];
    b.strip.LoadFile(theme + files[i]);
    // Sized from the strip's first frame; the two window buttons have fixed places.
    const bool ok = Valid(b.strip.GetSurface());
    const int32_t w = ok ? b.strip.GetWidth() / 4 : 21, h = ok ? b.strip.GetHeight() : 20;
    b.rect = {at[i].x, at[i].y, at[i].x + w, at[i].y + h};
  }
  buttons_[BUTTON_MINIMIZE].rect = {743, 2, 764, 22};
  buttons_[BUTTON_EXIT].rect = {769, 2, 790, 22};
  buttons_[BUTTON_MENU].shown = false;
  readyMark_.LoadTgaFile(theme + "ready.tga");
  offlineMark_.LoadFile(theme + "offline.bmp");
  awardIcon_.LoadFile(theme + "award.bmp");
  moneyIcon_.LoadFile(theme + "Money.bmp");
  clockDigits_.LoadPngFile(theme + "Number_clock.png");
  clockInk_ = DigitInk(clockDigits_.GetSurface());
  awardDigits_.LoadPngFile(theme + "Number_award.png");
  winMark_.LoadPngFile(theme + "win.png");
  lossMark_.LoadPngFile(theme + "loss.png");
  // The target samples are the table's own ball pictures; any colour on
  // (slot 0: no ball is ever on as the cue ball) shows the ball of six colours.
  samples_[0].LoadTgaFile(dir + "\\" + asset::kAnyColourBall);
  for (size_t i = 1; i < samples_.size(); ++i)
    samples_[i].LoadTgaFile(dir + "\\image\\ball\\" + std::to_string(i) + ".tga");
}

// Seats ----------------------------------------------------------------------

void SeatBar::InvalidateSide(int side) {
  if (ValidSide(side)) Invalidate(kSideArea[Index(side)]);
}

void SeatBar::RenderLabels(int side) {
  SeatSide& s = sides_[Index(side)];
  const size_t i = Index(side);
  static const std::shared_ptr<TextFont> font = TextFont::CreatePoint(90, GbkText("宋体"));
  // A kept seat whose player is not here: the name dimmed, and what the
  // seat waits for where the score would be.
  const std::string second = s.waiting ? std::string(GbkText("等待入座")) : s.seated ? Decimal(s.score) : "";
  const struct {
    TextBitmap& bitmap;
    const RECT& rect;
    std::string text;
  } labels[] = {{s.nameText, kNameRect[i], s.name}, {s.scoreText, kScoreRect[i], second}};
  for (const auto& l : labels) {
    const int32_t w = l.rect.right - l.rect.left, h = l.rect.bottom - l.rect.top;
    if (!textReference_ || (!l.bitmap.IsValid() && !l.bitmap.Create(textReference_, w, h))) continue;
    l.bitmap.FillColour(COLOUR_KEY);
    if (l.text.empty()) continue;
    l.bitmap.dc.SelectFont(font);
    l.bitmap.dc.SetTextColor(s.waiting ? TextRgb(150, 165, 185) : TextRgb(255, 255, 255));
    l.bitmap.dc.SetBkMode(TEXT_TRANSPARENT);
    RECT area{0, 0, w, h};
    l.bitmap.dc.DrawText(l.text.c_str(), int32_t(l.text.size()), &area, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  }
}

void SeatBar::SetSide(int side, const std::string& gbkName, int32_t score, int faceId) {
  if (!ValidSide(side)) return;
  SeatSide& s = sides_[Index(side)];
  s.seated = true;
  // A name is at most 31 bytes on the wire; anything longer is cut at a
  // whole character.
  s.name = gbkName.substr(0, GbkCutLength(gbkName, 31));
  s.score = score;
  // Built-in faces are "faces\<n>.bmp" below the program directory; read
  // again only when the face changes.
  if (faceId != s.faceId || !s.face.IsValid()) {
    s.face.Reset();
    if (faceId >= 0) s.face.LoadFile(programDir_ + "\\faces\\" + std::to_string(faceId % 1000) + ".bmp");
  }
  s.faceId = faceId;
  RenderLabels(side);
  InvalidateSide(side);
  if (practice_) Invalidate(RECT{0, 23, 800, 80});  // alone no more, or again
}

void SeatBar::SetScore(int side, int32_t score) {
  if (!ValidSide(side)) return;
  sides_[Index(side)].score = score;
  RenderLabels(side);
  Invalidate(kScoreRect[Index(side)]);
}

void SeatBar::ClearSide(int side) {
  if (!ValidSide(side)) return;
  SeatSide& s = sides_[Index(side)];
  s.seated = false;
  s.name.clear();
  s.score = 0;
  s.faceId = -1;
  s.face.Reset();
  s.ready = false;
  s.offline = false;
  s.waiting = false;
  RenderLabels(side);
  InvalidateSide(side);
  if (practice_) Invalidate(RECT{0, 23, 800, 80});
}

void SeatBar::Clear() {
  ClearSide(SIDE_OWN);
  ClearSide(SIDE_OTHER);
  SetStriker(kNoSide);
  SetClock(kClockHidden);
  SetResult(kNoSide);
  awardShown_ = true;
}

void SeatBar::SetCustomFace(int side, ISurface* face) {
  if (!ValidSide(side)) return;
  sides_[Index(side)].customFace = face;
  InvalidateSide(side);
}

void SeatBar::SetReady(int side, bool ready) {
  if (!ValidSide(side)) return;
  sides_[Index(side)].ready = ready;
  if (ready && awardShown_) {
    awardShown_ = false;
    InvalidateSide(SIDE_OWN);
    InvalidateSide(SIDE_OTHER);
  }
  InvalidateSide(side);
}

void SeatBar::SetOffline(int side, bool offline) {
  if (!ValidSide(side)) return;
  sides_[Index(side)].offline = offline;
  InvalidateSide(side);
}

void SeatBar::SetWaiting(int side, bool waiting) {
  if (!ValidSide(side)) return;
  SeatSide& s = sides_[Index(side)];
  if (s.waiting == waiting) return;
  s.waiting = waiting;
  RenderLabels(side);
  InvalidateSide(side);
}

void SeatBar::SetStriker(int side) {
  if (!ValidSide(side)) side = kNoSide;
  if (side == striker_) return;
  InvalidateSide(striker_);
  striker_ = side;
  InvalidateSide(striker_);
}

void SeatBar::SetTarget(int targetCode) {
  if (targetCode == target_) return;
  target_ = targetCode;
  InvalidateSide(striker_);
}

bool SeatBar::Urgent() const { return clock_ != kClockHidden && clock_ <= kUrgentSeconds; }

void SeatBar::SetClock(int seconds) {
  if (seconds < 0 && seconds != kClockHidden) seconds = 0;
  if (seconds > 99) seconds = 99;
  if (seconds == clock_) return;
  clock_ = seconds;
  Invalidate(kClockRect);
}

void SeatBar::SetAward(int side, int32_t value) {
  if (!ValidSide(side)) return;
  sides_[Index(side)].award = value;
  InvalidateSide(side);
}

void SeatBar::SetResult(int winnerSide) {
  if (!ValidSide(winnerSide)) winnerSide = kNoSide;
  if (winnerSide == winner_) return;
  winner_ = winnerSide;
  InvalidateSide(SIDE_OWN);
  InvalidateSide(SIDE_OTHER);
}

// Painting -------------------------------------------------------------------

void SeatBar::PaintSide(ICanvas* canvas, int side) {
  const size_t i = Index(side);
  const SeatSide& s = sides_[i];
  if (!canvas->IntersectsDirty(&kSideArea[i])) return;
  if (s.ready && !s.waiting && Valid(readyMark_.GetSurface()))
    canvas->BlitAlpha(kReadyAt[i].x, kReadyAt[i].y, readyMark_.GetSurface(), ALPHA_PREMULTIPLIED_ALT);
  ISurface* face = Valid(s.customFace) ? s.customFace : s.face.GetSurface();
  if (s.seated && !s.waiting && Valid(face)) {
    canvas->Blit(kFaceAt[i].x, kFaceAt[i].y, face, BLIT_COPY);
    if (Valid(moneyIcon_.GetSurface())) canvas->Blit(kMoneyAt[i].x, kMoneyAt[i].y, moneyIcon_.GetSurface(), BLIT_KEYED);
  }
  if (s.nameText.IsValid()) canvas->Blit(kNameRect[i].left, kNameRect[i].top, s.nameText.GetSurface(), BLIT_KEYED);
  if (s.scoreText.IsValid()) canvas->Blit(kScoreRect[i].left, kScoreRect[i].top, s.scoreText.GetSurface(), BLIT_KEYED);
  if (striker_ == side) {
    const int sample = target_ >= 1 && target_ <= 7 ? target_ : target_ == 30 ? 0 : -1;
    if (sample >= 0 && Valid(samples_[size_t(sample)].GetSurface()))
      canvas->BlitAlpha(kSampleAt[i].x, kSampleAt[i].y, samples_[size_t(sample)].GetSurface(), ALPHA_PREMULTIPLIED_ALT);
  }
  if (awardShown_ && !PracticeAlone()) PaintAward(canvas, side);
  if (s.offline && Valid(offlineMark_.GetSurface()))
    canvas->Blit(kOfflineAt[i].x, kOfflineAt[i].y, offlineMark_.GetSurface(), BLIT_KEYED);
  if (winner_ != kNoSide) {
    IAlphaSurface* mark = (winner_ == side ? winMark_ : lossMark_).GetSurface();
    if (Valid(mark)) DrawAlphaImage(canvas, kResultAt[i].x, kResultAt[i].y, mark, 4);
  }
}

void SeatBar::PaintAward(ICanvas* canvas, int side) {
  const size_t i = Index(side);
  if (Valid(awardIcon_.GetSurface())) canvas->Blit(kAwardAt[i].x, kAwardAt[i].y, awardIcon_.GetSurface(), BLIT_COPY);
  IAlphaSurface* digits = awardDigits_.GetSurface();
  const int32_t value = sides_[i].award;
  if (value < 0 || !Valid(digits)) return;
  const int32_t dw = digits->GetWidth() / 10, dh = digits->GetHeight();
  const std::string text = Decimal(value);
  // The own digits start at x 200, the other's end at x 598.
  int32_t x = side == SIDE_OWN ? kAwardDigitsLeft : kAwardDigitsRight - dw * int32_t(text.size());
  for (char c : text) {
    DrawAlphaImageRect(canvas, x, kAwardDigitsTop, dw, dh, digits, dw * (c - '0'), 0, 4);
    x += dw;
  }
}

void SeatBar::PaintClock(ICanvas* canvas) {
  IAlphaSurface* digits = clockDigits_.GetSurface();
  if (clock_ == kClockHidden || !Valid(digits) || !canvas->IntersectsDirty(&kClockRect)) return;
  if (Urgent()) canvas->Fill(kUrgentRgb565, &kClockRect);
  // Only each digit's inked columns are drawn, side by side with a small gap,
  // and the number is centred in the 50-pixel window: the strip's cells are
  // wider than its figures, which would stand apart ("1 5") cell by cell.
  const int count = clock_ < 10 ? 1 : 2;
  const int figures[2] = {count == 2 ? clock_ / 10 : clock_, clock_ % 10};
  int32_t width = kClockDigitGap * (count - 1);
  for (int i = 0; i < count; ++i) width += clockInk_[size_t(figures[i])][1] - clockInk_[size_t(figures[i])][0];
  int32_t x = kClockRect.left + (kClockRect.right - kClockRect.left - width) / 2;
  for (int i = 0; i < count; ++i) {
    const auto [first, last] = clockInk_[size_t(figures[i])];
    DrawAlphaImageRect(canvas, x, kClockRect.top, last - first, kClockDigitH, digits,
                       kClockDigitW * figures[i] + first, 0, 4);
    x += last - first + kClockDigitGap;
  }
}

void SeatBar::SetPractice(bool practice) {
  if (practice == practice_) return;
  practice_ = practice;
  if (practice && !practiceLabel_.IsValid() && textReference_) {
    const int32_t w = kPracticeLabel.right - kPracticeLabel.left, h = kPracticeLabel.bottom - kPracticeLabel.top;
    if (practiceLabel_.Create(textReference_, w, h)) {
      practiceLabel_.FillColour(COLOUR_KEY);
      practiceLabel_.dc.SelectFont(TextFont::CreatePoint(120, GbkText("宋体"), 700));
      practiceLabel_.dc.SetTextColor(TextRgb(240, 196, 92));
      practiceLabel_.dc.SetBkMode(TEXT_TRANSPARENT);
      const std::string text = GbkText("练习模式");
      RECT area{0, 0, w, h};
      practiceLabel_.dc.DrawText(text.c_str(), int32_t(text.size()), &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
  }
  Invalidate(RECT{0, 23, 800, 80});
}

void SeatBar::CoverWithPlainBar(ICanvas* canvas, const RECT& r) {
  ISurface* seats = seatBackground_.GetSurface();
  if (!Valid(seats)) return;
  const int32_t left = (800 - seats->GetWidth()) / 2, top = 23;
  const int32_t h = std::min(r.bottom, top + seats->GetHeight()) - std::max(r.top, top);
  if (h <= 0 || left > kPlainBarLeft || left + seats->GetWidth() < kPlainBarRight) return;
  for (int32_t x = r.left; x < r.right; x += kPlainBarRight - kPlainBarLeft) {
    const int32_t w = std::min(kPlainBarRight - kPlainBarLeft, r.right - x);
    canvas->BlitRect(x, std::max(r.top, top), w, h, seats, kPlainBarLeft - left, std::max(r.top, top) - top, BLIT_COPY);
  }
}

void SeatBar::PaintPractice(ICanvas* canvas) {
  // The clock window stays while a clock runs; nothing else of the match
  // shows while the player is alone.
  if (clock_ == kClockHidden) {
    CoverWithPlainBar(canvas, kPracticeCover);
  } else {
    CoverWithPlainBar(canvas, RECT{kPracticeCover.left, kPracticeCover.top, kClockRect.left - 3, kPracticeCover.bottom});
    CoverWithPlainBar(canvas, RECT{kClockRect.right + 3, kPracticeCover.top, kPracticeCover.right, kPracticeCover.bottom});
  }
  if (!sides_[0].seated) CoverWithPlainBar(canvas, kOwnSeatFrames);
  if (clock_ == kClockHidden && practiceLabel_.IsValid())
    canvas->Blit(kPracticeLabel.left, kPracticeLabel.top, practiceLabel_.GetSurface(), BLIT_KEYED);
}

void SeatBar::Paint(ICanvas* canvas) {
  if (!canvas || !canvas->IntersectsDirty(&kRect)) return;
  if (Valid(title_.GetSurface())) canvas->Blit(0, 0, title_.GetSurface(), BLIT_KEYED);
  if (ISurface* seats = seatBackground_.GetSurface(); Valid(seats))
    canvas->Blit((800 - seats->GetWidth()) / 2, 23, seats, BLIT_COPY);
  if (PracticeAlone()) PaintPractice(canvas);
  if (Valid(logo_.GetSurface())) canvas->Blit(12, 1, logo_.GetSurface(), BLIT_KEYED);
  PaintSide(canvas, SIDE_OWN);
  PaintSide(canvas, SIDE_OTHER);
  PaintClock(canvas);
  for (BarButton& b : buttons_) {
    ISurface* strip = b.strip.GetSurface();
    if (!b.shown || !Valid(strip)) continue;
    const int32_t fw = strip->GetWidth() / 4;
    const int frame = !b.enabled ? 3 : b.pressed ? 2 : b.hover ? 1 : 0;
    canvas->BlitRect(b.rect.left, b.rect.top, fw, strip->GetHeight(), strip, fw * frame, 0, BLIT_KEYED);
  }
}

void SeatBar::ShowButton(Button b, bool shown) { SetButtonFlag(b, &BarButton::shown, shown); }

void SeatBar::EnableButton(Button b, bool enabled) { SetButtonFlag(b, &BarButton::enabled, enabled); }

void SeatBar::SetButtonFlag(Button b, bool BarButton::*flag, bool value) {
  BarButton& button = buttons_[size_t(b)];
  if (button.*flag == value) return;
  button.*flag = value;
  button.hover = button.pressed = false;
  Invalidate(button.rect);
}

int SeatBar::ButtonAt(int x, int y) const {
  for (int i = 0; i < BUTTON_COUNT; ++i) {
    const BarButton& b = buttons_[size_t(i)];
    if (!b.shown || !b.enabled) continue;
    const RECT& r = b.rect;
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return i;
  }
  return -1;
}

void SeatBar::OnMouseMove(int x, int y) {
  const int over = ButtonAt(x, y);
  for (int i = 0; i < BUTTON_COUNT; ++i) {
    BarButton& b = buttons_[size_t(i)];
    if (b.hover != (i == over)) {
      b.hover = i == over;
      Invalidate(b.rect);
      if (b.hover && onButtonHover) onButtonHover();
    }
  }
}

bool SeatBar::OnButtonDown(int x, int y) {
  const int i = ButtonAt(x, y);
  if (i < 0) return false;
  buttons_[size_t(i)].pressed = true;
  Invalidate(buttons_[size_t(i)].rect);
  return true;
}

bool SeatBar::OnButtonUp(int x, int y) {
  for (int i = 0; i < BUTTON_COUNT; ++i) {
    BarButton& b = buttons_[size_t(i)];
    if (!b.pressed) continue;
    b.pressed = false;
    Invalidate(b.rect);
    if (ButtonAt(x, y) == i && onClick) onClick(Button(i));
    return true;
  }
  return false;
}
