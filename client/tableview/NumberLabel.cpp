#include "client/tableview/NumberLabel.h"

#include <algorithm>

#include "client/tableview/Pictures.h"
#include "client/tableview/PngPicture.h"

NumberLabel::~NumberLabel() {
  ReleasePicture(background_);
  ReleasePicture(strip_);
}

void NumberLabel::Load(const std::string& programDir) {
  ReleasePicture(background_);
  ReleasePicture(strip_);
  strip_ = LoadPngPicture(programDir + "\\image\\Theme\\Number_qiu.png");
  background_ = LoadBmpPicture(programDir + "\\image\\Theme\\fen.bmp");
}

void NumberLabel::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  Invalidate();
}

void NumberLabel::SetNumber(int32_t v) {
  v = std::clamp(v, 0, 999);
  digits_.clear();
  do {
    digits_.insert(digits_.begin(), v % 10);
    v /= 10;
  } while (v != 0);
  Invalidate();
}

void NumberLabel::Paint(ICanvas* canvas) {
  if (!visible_ || !canvas || !canvas->IntersectsDirty(&rect_)) return;
  if (background_) canvas->Blit(rect_.left, rect_.top, background_, BLIT_COPY);
  if (!strip_ || digits_.empty()) return;
  const int32_t w = strip_->GetWidth() / 10, h = strip_->GetHeight();
  if (w <= 0) return;
  int32_t x = rect_.left + 96;
  for (int d : digits_) {
    canvas->BlitAlphaRect(x, rect_.top + 13, w, h, strip_, w * d, 0, ALPHA_PREMULTIPLIED_ALT);
    x += w;
  }
}
