/*
 * Picks a loader by file extension and keeps the result in one of two holders, with flag_ telling
 * which one the other methods must use. Load empties both holders first, so a failed load also
 * loses the previous picture. Sizes and drawing pass through IsValid, which turns away a holder
 * whose surface got no picture.
 */
#include "client/widgets/UiImage.h"

#include "client/widgets/DrawAlphaImage.h"
#include "client/widgets/ImageFile.h"
#include "interfaces/CanvasModes.h"

int UiImage::Load(std::string_view pathGbk) {
  Reset();
  if (ExtensionIs(pathGbk, "bmp")) {
    plain_ = std::make_unique<XBitmap>();
    return plain_->LoadFile(pathGbk);
  }
  const bool jpeg = ExtensionIs(pathGbk, "jpg") || ExtensionIs(pathGbk, "jpeg");
  if (jpeg || ExtensionIs(pathGbk, "gif")) {
    DecodedImage image;
    if (!ReadImageFile(pathGbk, jpeg ? ImageFileFormat::Jpeg : ImageFileFormat::Gif, &image)) return 0;
    plain_ = std::make_unique<XBitmap>();
    return plain_->LoadFromDecodedImage(image);
  }
  if (ExtensionIs(pathGbk, "tga")) {
    // Set before loading and left at 1 if that fails, so IsValid, not Flag, tells whether there is
    // a picture.
    flag_ = 1;
    premultiplied_ = true;
    alpha_ = std::make_unique<XAlphaBitmap>();
    return alpha_->LoadTgaFile(pathGbk);
  }
  if (ExtensionIs(pathGbk, "png")) {
    flag_ = 1;
    alpha_ = std::make_unique<XAlphaBitmap>();
    return alpha_->LoadPngFile(pathGbk);
  }
  return 0;
}

ISurface* UiImage::Surface() const {
  if (flag_ == 1) return alpha_ ? alpha_->GetSurface() : nullptr;
  return plain_ ? plain_->GetSurface() : nullptr;
}

int UiImage::IsValid() const {
  ISurface* s = Surface();
  return s != nullptr && s->IsValid() ? 1 : 0;
}

void UiImage::Reset() {
  flag_ = 0;
  premultiplied_ = false;
  plain_.reset();
  alpha_.reset();
}

int32_t UiImage::Width() const { return IsValid() ? Surface()->GetWidth() : 0; }
int32_t UiImage::Height() const { return IsValid() ? Surface()->GetHeight() : 0; }

int UiImage::Draw(ICanvas* canvas, int32_t x, int32_t y, int32_t mode) {
  if (canvas == nullptr || !IsValid()) return 0;
  // Only a mode with both low bits clear takes the premultiplied blit; with either bit set, a TGA
  // goes through DrawAlphaImage as a PNG does. DrawTo makes the same choice, so the two must
  // change together.
  if (Premultiplied() && (mode & 3) == 0) return canvas->BlitAlpha(x, y, alpha_->GetSurface(), ALPHA_PREMULTIPLIED) ? 1 : 0;
  // Must return before the last line, because plain_ is null whenever the flag is 1.
  if (flag_ == 1) return DrawAlphaImage(canvas, x, y, alpha_->GetSurface(), mode);
  return canvas->Blit(x, y, plain_->GetSurface(), mode);
}

int UiImage::DrawTo(ISurface* target, int32_t x, int32_t y, int32_t mode) {
  if (target == nullptr || !IsValid()) return 0;
  if (Premultiplied() && (mode & 3) == 0) return target->BlitAlpha(x, y, alpha_->GetSurface(), ALPHA_PREMULTIPLIED) ? 1 : 0;
  if (flag_ == 1) return DrawAlphaImageTo(target, x, y, alpha_->GetSurface(), mode);
  return target->Blit(x, y, plain_->GetSurface(), mode);
}
