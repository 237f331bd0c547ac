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
}

RgbaImage LoadRgbaPng(const std::string& pathGbk) {
  RgbaImage out;
  DecodedImage image;
  if (!ReadImageFile(pathGbk, ImageFileFormat::Png, &image) || image.Empty()) return out;
  const size_t n = size_t(image.width) * size_t(image.height);
  if (image.colour.size() != n || image.alpha.size() != n) return out;
  out.width = image.width;
  out.height = image.height;
  out.pixels.resize(n);
  for (size_t i = 0; i < n; ++i) out.pixels[i] = (uint32_t(image.alpha[i]) << 24) | (image.colour[i] & 0xFFFFFF);
  return out;
}
