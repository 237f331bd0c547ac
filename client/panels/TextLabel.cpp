/*
 * Keeps a text label pre-rendered on its own surface, so that painting only copies pixels. Changes
 * to text, colour, font, flags or rectangle go through Render, which redraws the surface and
 * invalidates the control. Draw then fills the optional background and blits the surface keyed
 * over it.
 */
#include "client/panels/TextLabel.h"

#include "platform/Gbk.h"
#include "platform/TextDc.h"

namespace {
uint16_t g_referencePixel = 0;
const DeviceContext g_reference{&g_referencePixel, 1, 1, 2, nullptr, nullptr};
}  // namespace

void TextLabel::SetText(const std::string& gbkText) {
  text_ = gbkText.substr(0, GbkCutLength(gbkText, kMaxText));
  Render();
}

void TextLabel::SetColour(uint32_t colorref) {
  colour_ = colorref;
  Render();
}

void TextLabel::SetFont(std::shared_ptr<TextFont> font) {
  font_ = std::move(font);
  Render();
}

void TextLabel::SetFlags(uint32_t flags) {
  flags_ = flags;
  Render();
}

void TextLabel::SetBackground(uint32_t colorref) {
  background_ = colorref;
  // The background is filled at draw time and is not part of the surface, so a repaint is enough.
  Invalidate();
}

void TextLabel::Render() {
  const RECT r = GetLocalRect();
  if (r.right <= 0 || r.bottom <= 0) return;
  if (surface_.Width() != r.right || surface_.Height() != r.bottom) {
    if (!surface_.Create(&g_reference, r.right, r.bottom)) return;
  } else {
    surface_.FillSolid(kNoBackground);
  }
  // Invalidate comes before the empty-text return, so clearing the text also repaints and removes
  // the old words.
  Invalidate();
  TextDc* dc = surface_.Dc();
  if (!dc || text_.empty()) return;
  if (font_) dc->SelectFont(font_);
  dc->SetTextColor(colour_);
  dc->SetBkMode(TEXT_TRANSPARENT);
  uint32_t format = DT_WORDBREAK | DT_END_ELLIPSIS | DT_NOPREFIX;
  if (flags_ & RIGHT) format |= DT_RIGHT;
  if (flags_ & ONE_LINE) format = (format & ~uint32_t(DT_WORDBREAK)) | DT_SINGLELINE | DT_VCENTER;
  if (flags_ & CENTRED) format |= DT_CENTER;
  // DrawText honours DT_BOTTOM only together with DT_SINGLELINE, so this flag also forces one
  // line.
  if (flags_ & BOTTOM) format |= DT_BOTTOM | DT_SINGLELINE;
  RECT area = r;
  dc->DrawText(text_.c_str(), int32_t(text_.size()), &area, format);
}

int32_t TextLabel::Draw(ICanvas* canvas) {
  const RECT w = WindowRect();
  if (background_ != kNoBackground) {
    RECT fill = w;
    canvas->Fill(TextColourTo565(background_), &fill);
  }
  if (ISurface* s = surface_.GetSurface(); s && !text_.empty()) canvas->Blit(w.left, w.top, s, BLIT_KEYED);
  return 0;
}
