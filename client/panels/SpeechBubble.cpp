#include "client/panels/SpeechBubble.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "client/panels/EmotionText.h"
#include "client/widgets/DrawAlphaImage.h"
#include "client/widgets/GdiBitmap.h"
#include "interfaces/CanvasModes.h"
#include "platform/Gbk.h"
#include "platform/TextFont.h"
#include "platform/Window.h"
#include "platform/WindowMessages.h"

namespace {
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint16_t Rgb565(int r, int g, int b) { return uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)); }
// The same dark plate and light edge as the notices on the table.
constexpr uint16_t kPlate = Rgb565(16, 24, 32);
constexpr uint16_t kEdge = Rgb565(150, 170, 190);
constexpr uint8_t kPlateAlpha = 230;

std::shared_ptr<TextFont> BubbleFont() {
  static const std::shared_ptr<TextFont> font = TextFont::CreatePoint(90, GbkText("宋体"));
  return font;
}
}  // namespace

SpeechBubble::~SpeechBubble() { StopTimer(); }

void SpeechBubble::StopTimer() {
  if (!timerRunning_) return;
  timerRunning_ = false;
  if (HWND hwnd = GetHwnd()) KillTimer(hwnd, timerId_);
}

int SpeechBubble::OnCreate() {
  room_ = *GetRect();
  // A bubble whose room lies in the right half grows from its right edge.
  growsLeft_ = room_.left >= 400;
  SetVisible(0);
  return 1;
}

namespace {
// The pieces of a bubble's text: runs of words, or picture tokens with their
// backslashes. A GBK character's second byte may be 0x5C: runs are walked
// by whole characters.
struct Piece {
  std::string_view text;
  bool picture;
};

std::vector<Piece> Pieces(std::string_view all) {
  std::vector<Piece> pieces;
  size_t i = 0;
  while (i < all.size()) {
    size_t end = i;
    while (end < all.size() && all[end] != '\\') end += GbkIsLeadByte(all[end]) && end + 1 < all.size() ? 2 : 1;
    if (end > i) pieces.push_back({all.substr(i, end - i), false});
    if (end >= all.size()) break;
    const size_t close = all.find('\\', end + 1);
    if (close == std::string_view::npos) break;
    pieces.push_back({all.substr(end, close - end + 1), true});
    i = close + 1;
  }
  return pieces;
}

bool IsPictureToken(std::string_view token) {
  // "\name.bmp\": the pictures the emotion text draws.
  return token.size() > 6 && token.substr(token.size() - 5) == ".bmp\\";
}

class Measure {
 public:
  Measure() {
    dc_ = gdi_.Create(nullptr, 1, 1);
    if (dc_) dc_->SelectFont(BubbleFont());
  }
  int32_t Width(std::string_view text) {
    TextSize size{0, 0};
    return dc_ && !text.empty() && dc_->GetTextExtent(text.data(), int32_t(text.size()), &size) ? size.cx : 0;
  }

 private:
  GdiBitmap gdi_;
  TextDc* dc_ = nullptr;
};
}  // namespace

int32_t SpeechBubble::TextWidth(const std::string& gbkText) {
  Measure measure;
  int32_t width = 0;
  for (const Piece& p : Pieces(gbkText))
    width += p.picture ? (IsPictureToken(p.text) ? kEmotionSide : 0) : measure.Width(p.text);
  return width;
}

std::string SpeechBubble::FitOneRow(const std::string& gbkText, int32_t maxWidth) {
  if (TextWidth(gbkText) <= maxWidth) return gbkText;
  // Cut at a whole character or picture, leaving room for the ellipsis.
  Measure measure;
  const std::string ellipsis = "...";
  const int32_t room = maxWidth - measure.Width(ellipsis);
  std::string out;
  int32_t width = 0;
  for (const Piece& p : Pieces(gbkText)) {
    if (p.picture) {
      const int32_t w = IsPictureToken(p.text) ? kEmotionSide : 0;
      if (width + w > room) break;
      out += p.text;
      width += w;
      continue;
    }
    size_t i = 0;
    while (i < p.text.size()) {
      const size_t n = GbkIsLeadByte(p.text[i]) && i + 1 < p.text.size() ? 2 : 1;
      const int32_t w = measure.Width(p.text.substr(i, n));
      if (width + w > room) return out + ellipsis;
      out.append(p.text.substr(i, n));
      width += w;
      i += n;
    }
  }
  return out + ellipsis;
}

void SpeechBubble::Show(const std::string& gbkText) {
  text_ = gbkText;
  const int32_t roomWidth = room_.right - room_.left;
  // One row on the rail: a longer line ends with an ellipsis (the history
  // keeps it whole). A few pixels spare keep the drawing from wrapping.
  shown_ = FitOneRow(text_, roomWidth - 2 * kPadX - 4);
  const int32_t width = std::clamp(TextWidth(shown_) + 2 * kPadX + 4, 2 * kPadX + 8, roomWidth);
  Invalidate();
  const int32_t left = growsLeft_ ? room_.right - width : room_.left;
  const RECT r{left, room_.top, left + width, room_.bottom};
  SetRect(&r);
  Render(width);
  fading_ = false;
  opacity_ = 255;
  SetVisible(1);
  Invalidate();
  if (HWND hwnd = GetHwnd()) {
    // Setting the timer again restarts its time.
    SetTimer(hwnd, timerId_, kShowMs);
    timerRunning_ = true;
  }
}

void SpeechBubble::Render(int32_t width) {
  const int32_t height = room_.bottom - room_.top;
  const int32_t textW = width - 2 * kPadX, textH = height - 2;  // inside the edge
  if (!plate_.Create(width, height) || !text_surface_.Create(textW, textH)) return;
  const uint16_t key = COLOUR_KEY;
  text_surface_.FillColour(&key);
  // Words alone sit in the middle of the row; with a picture (22 pixels,
  // the row's height) the row starts at the top.
  const bool picture = shown_.find(".bmp\\") != std::string::npos;
  const RECT area{0, picture ? 0 : 5, textW, textH};
  DrawEmotionText(text_surface_, shown_.c_str(), int32_t(shown_.size()), &area, kWhite, 90, GbkText("宋体"),
                  programDir_);
  // Plate with a one-pixel edge and cut corners; the text over it, opaque.
  for (int32_t y = 0; y < height; ++y) {
    uint16_t* colour = plate_.GetRow(y);
    uint8_t* alpha = plate_.GetAlphaRow(y);
    if (!colour || !alpha) return;
    for (int32_t x = 0; x < width; ++x) {
      const bool corner = (x == 0 || x == width - 1) && (y == 0 || y == height - 1);
      const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
      colour[x] = edge ? kEdge : kPlate;
      alpha[x] = corner ? 0 : edge ? 255 : kPlateAlpha;
    }
  }
  for (int32_t y = 0; y < textH && y + 1 < height - 1; ++y) {
    const uint16_t* src = text_surface_.GetRow(y);
    if (!src) break;
    uint16_t* colour = plate_.GetRow(y + 1);
    uint8_t* alpha = plate_.GetAlphaRow(y + 1);
    for (int32_t x = 0; x < textW; ++x) {
      if (src[x] == key) continue;
      colour[kPadX + x] = src[x];
      alpha[kPadX + x] = 255;
    }
  }
  Invalidate();
}

int32_t SpeechBubble::OnMessage(uint32_t msg, uintptr_t wParam, intptr_t, int* handled) {
  if (msg != WM_TIMER || wParam != timerId_) return 0;
  *handled = 1;
  HWND hwnd = GetHwnd();
  if (!fading_) {
    // The time to read it is up: fade out in small steps.
    fading_ = true;
    if (hwnd) SetTimer(hwnd, timerId_, kFadeStepMs);
  }
  opacity_ = std::max(0, opacity_ - int(255 * kFadeStepMs / kFadeMs) - 1);
  Invalidate();
  if (opacity_ == 0 || !hwnd) SetVisible(0);
  return 0;
}

void SpeechBubble::OnVisibleChanged(int visible) {
  if (!visible) StopTimer();
}

int32_t SpeechBubble::Draw(ICanvas* canvas) {
  IAlphaSurface* plate = plate_.GetSurface();
  if (!plate || !plate->IsValid() || opacity_ <= 0) return 0;
  const RECT w = WindowRect();
  plate->SetParam(opacity_);
  DrawAlphaImage(canvas, w.left, w.top, plate, opacity_ < 255 ? 7 : 0);
  return 0;
}
