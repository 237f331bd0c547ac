/*
 * Loads the table's pictures, derives the dimmed copies from them and picks the one to draw for a
 * ball. Load makes the copies last, because MakeDimmed reads pictures that are already loaded.
 * Ball then falls back to a plainer picture wherever the wanted one is not valid.
 */
#include "client/tableview/TableImages.h"

#include "client/widgets/ImageFile.h"

void TableImages::Load(const std::string& programDir) {
  for (size_t i = 0; i < balls.size(); ++i) {
    balls[i].LoadTgaFile(programDir + "\\image\\ball\\" + std::to_string(i) + ".tga");
  }
  halo.LoadTgaFile("image\\ball\\22.tga");
  for (size_t i = 0; i < marker.size(); ++i) {
    marker[i].LoadPngFile(programDir + "\\movie\\target\\" + std::to_string(i + 1) + ".png");
  }
  for (size_t i = 1; i < labelled.size(); ++i) {
    labelled[i].LoadTgaFile(programDir + "\\image\\ball\\n" + std::to_string(i) + ".tga");
  }
  ghost.LoadTgaFile(programDir + "\\image\\ball\\ghost.tga");
  // The labelled picture 0 is never loaded, so its dimmed copy stays empty and Ball uses the plain
  // set for the cue ball.
  for (size_t i = 0; i < balls.size(); ++i) {
    MakeDimmed(balls[i], dimmed[i]);
    MakeDimmed(labelled[i], dimmedLabelled[i]);
  }
}

IAlphaSurface* TableImages::Ball(int picture, bool withValue, bool dim) {
  const size_t i = size_t(picture < 0 ? 0 : picture > 7 ? 7 : picture);
  auto valid = [](XAlphaBitmap& b) { return b.GetSurface() && b.GetSurface()->IsValid(); };
  if (withValue && valid(labelled[i])) {
    // A labelled picture without a dimmed copy is returned undimmed, which keeps the value
    // readable.
    if (dim && valid(dimmedLabelled[i])) return dimmedLabelled[i].GetSurface();
    return labelled[i].GetSurface();
  }
  if (dim && valid(dimmed[i])) return dimmed[i].GetSurface();
  return balls[i].GetSurface();
}

bool MakeDimmed(XAlphaBitmap& from, XAlphaBitmap& to) {
  // The colour keeps 45 % and the opacity 60 %: over the cloth a dimmed ball
  // is a darker, slightly see-through version of itself, so even the black
  // (which cannot get darker) reads as set back.
  constexpr uint32_t kColour = 115, kOpacity = 154;  // of 256
  // Emptied first, so a failed copy cannot leave an older picture behind.
  to.Reset();
  IAlphaSurface* src = from.GetSurface();
  if (!src || !src->IsValid()) return false;
  const int32_t w = src->GetWidth(), h = src->GetHeight();
  if (w <= 0 || h <= 0 || !to.Create(w, h)) return false;
  IAlphaSurface* dst = to.GetSurface();
  for (int32_t y = 0; y < h; ++y) {
    const uint16_t* c = src->GetRow(y);
    const uint8_t* a = src->GetAlphaRow(y);
    uint16_t* oc = dst->GetRow(y);
    uint8_t* oa = dst->GetAlphaRow(y);
    for (int32_t x = 0; x < w; ++x) {
      // Pixels are 5-6-5 words, so each channel is scaled apart to keep its bits out of its
      // neighbours. Full red 31 becomes 13, full green 63 becomes 28, and opacity 255 becomes 153.
      const uint32_t r = (c[x] >> 11) & 31, g = (c[x] >> 5) & 63, b = c[x] & 31;
      oc[x] = uint16_t((((r * kColour) >> 8) << 11) | (((g * kColour) >> 8) << 5) | ((b * kColour) >> 8));
      oa[x] = uint8_t((a[x] * kOpacity) >> 8);
    }
  }
  return true;
}

RgbaImage LoadRgbaPng(const std::string& pathGbk) {
  RgbaImage out;
  DecodedImage image;
  if (!ReadImageFile(pathGbk, ImageFileFormat::Png, &image) || image.Empty()) return out;
  const size_t n = size_t(image.width) * size_t(image.height);
  // Until both planes are known to hold a value for each pixel, the result keeps its zero size,
  // which IsValid rejects.
  if (image.colour.size() != n || image.alpha.size() != n) return out;
  out.width = image.width;
  out.height = image.height;
  out.pixels.resize(n);
  // Opacity 0x80 with colour 0x112233 gives 0x80112233; the mask keeps stray high bits of the
  // colour out of the opacity.
  for (size_t i = 0; i < n; ++i) out.pixels[i] = (uint32_t(image.alpha[i]) << 24) | (image.colour[i] & 0xFFFFFF);
  return out;
}
