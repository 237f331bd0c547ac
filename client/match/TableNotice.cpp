/*
 * Text is rendered into a keyed bitmap only when it or its colour changes or nothing was showing;
 * Draw then just lays that bitmap over a bordered plate. Create supplies the reference the bitmap
 * needs, so it comes before the first Show. Show also sets the end time, which Tick checks against
 * the same clock before calling Hide.
 */
#include "client/match/TableNotice.h"

#include <algorithm>
#include <memory>

#include "client/table/TableGeometry.h"
#include "client/tableview/TableView.h"
#include "interfaces/ICanvas.h"
#include "platform/Gbk.h"
#include "platform/TextFont.h"

namespace {
constexpr uint16_t kPlateColour = uint16_t(((16 >> 3) << 11) | ((24 >> 2) << 5) | (32 >> 3));
constexpr uint16_t kEdgeColour = uint16_t(((150 >> 3) << 11) | ((170 >> 2) << 5) | (190 >> 3));
constexpr int32_t kPad = 14;
constexpr int32_t kMaxTextWidth = 600;
}  // namespace

void TableNotice::Create(Control& root, const DeviceContext* textReference) {
  textReference_ = textReference;
  Control::Create(&root, RECT{0, 0, 0, 0});
  SetVisible(0);
}

void TableNotice::Show(const std::string& gbkText, uint32_t colour, uint32_t now, uint32_t forMs, int32_t cueBallY) {
  // A repeat of the visible text keeps its bitmap but still gets a new end time and position.
  const bool same = showing_ && gbkText == text_ && colour == colour_;
  text_ = gbkText;
  colour_ = colour;
  until_ = now + forMs;
  showing_ = true;
  if (!same) {
    // If the bitmap can't be created the sizes stay 0, and a bare plate 28 pixels wide is shown.
    textWidth_ = textHeight_ = 0;
    if (textReference_ && bitmap_.Create(textReference_, kMaxTextWidth, kHeight)) {
      bitmap_.FillColour(COLOUR_KEY);
      static const std::shared_ptr<TextFont> font = TextFont::CreatePoint(120, GbkText("宋体"), 700);
      bitmap_.dc.SelectFont(font);
      bitmap_.dc.SetTextColor(colour);
      bitmap_.dc.SetBkMode(TEXT_TRANSPARENT);
      TextSize size{0, 0};
      bitmap_.dc.GetTextExtent(text_.c_str(), int32_t(text_.size()), &size);
      textWidth_ = std::min(size.cx, kMaxTextWidth);
      textHeight_ = std::min(size.cy, kHeight);
      bitmap_.dc.TextOut(0, 0, text_.c_str(), int32_t(text_.size()));
    }
  }
  // The half of the table away from the cue ball.
  const int32_t width = textWidth_ + 2 * kPad;
  // Centred on x = 400: a text 200 wide gives a plate 228 wide, from 286 to 514.
  const int32_t left = 400 - width / 2;
  const int32_t top = cueBallY >= table::kTableHeight / 2
                          ? TableView::kOriginY + kMargin
                          : TableView::kOriginY + table::kTableHeight - kMargin - kHeight;
  // Invalidated before and after the move, so that both the old and the new rectangle are
  // repainted.
  Invalidate();
  const RECT r{left, top, left + width, top + kHeight};
  SetRect(&r);
  SetVisible(1);
  Invalidate();
}

void TableNotice::Tick(uint32_t now) {
  // The signed difference survives a wrap of the counter: until_ 0x10 with now 0xFFFFFFF0 gives
  // -32, not yet due.
  if (showing_ && int32_t(now - until_) >= 0) Hide();
}

void TableNotice::Hide() {
  if (!showing_) return;
  showing_ = false;
  Invalidate();
  SetVisible(0);
}

int32_t TableNotice::Draw(ICanvas* canvas) {
  if (!showing_) return 0;
  const RECT r = WindowRect();
  canvas->Fill(kEdgeColour, &r);
  const RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  canvas->Fill(kPlateColour, &inner);
  if (bitmap_.IsValid() && textWidth_ > 0)
    canvas->BlitRect(r.left + kPad, r.top + (kHeight - textHeight_) / 2, textWidth_, textHeight_,
                     bitmap_.GetSurface(), 0, 0, BLIT_KEYED);
  return 0;
}
