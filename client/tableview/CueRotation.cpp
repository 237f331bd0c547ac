#include "client/tableview/CueRotation.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int64_t kOne = 65536;

// The source pixel at (x, y), transparent black outside.
uint32_t Fetch(const RgbaImage& src, int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= src.width || y >= src.height) return 0;
  return src.At(x, y);
}

// Bilinear mix of four pixels with 8-bit weights fx, fy (0..256).
uint32_t Mix(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t fx, uint32_t fy) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const uint32_t c00 = (p00 >> shift) & 0xFF, c10 = (p10 >> shift) & 0xFF;
    const uint32_t c01 = (p01 >> shift) & 0xFF, c11 = (p11 >> shift) & 0xFF;
    const uint32_t top = c00 * (256 - fx) + c10 * fx;
    const uint32_t bottom = c01 * (256 - fx) + c11 * fx;
    const uint32_t v = (top * (256 - fy) + bottom * fy + (1u << 15)) >> 16;
    out |= std::min<uint32_t>(v, 255) << shift;
  }
  return out;
}
}  // namespace

void RotatedSize(int32_t w, int32_t h, float angle, int32_t& outW, int32_t& outH) {
  const double c = std::fabs(std::cos(double(angle)));
  const double s = std::fabs(std::sin(double(angle)));
  outW = int32_t(std::lround(w * c + h * s));
  outH = int32_t(std::lround(w * s + h * c));
  outW = std::max(outW, 1);
  outH = std::max(outH, 1);
}

RotatedImage RotateBilinear(const RgbaImage& src, float angle) {
  RotatedImage out;
  if (!src.IsValid()) return out;
  int32_t w = 0, h = 0;
  RotatedSize(src.width, src.height, angle, w, h);
  out.image.width = w;
  out.image.height = h;
  out.image.pixels.assign(size_t(w) * size_t(h), 0);

  const double c = std::cos(double(angle));
  const double s = std::sin(double(angle));
  const double srcCx = src.width / 2.0, srcCy = src.height / 2.0;
  const double dstCx = w / 2.0, dstCy = h / 2.0;

  // Destination pixel centre d maps back to source point
  // (c * dx + s * dy, -s * dx + c * dy) + source centre, with d relative to
  // the destination centre. The sample grid is offset by half a pixel so that
  // integer coordinates address pixel centres.
  const int64_t duCol = std::llround(c * kOne), dvCol = std::llround(-s * kOne);
  const int64_t duRow = std::llround(s * kOne), dvRow = std::llround(c * kOne);
  const double x0 = 0.5 - dstCx, y0 = 0.5 - dstCy;
  int64_t uRow = std::llround((c * x0 + s * y0 + srcCx - 0.5) * kOne);
  int64_t vRow = std::llround((-s * x0 + c * y0 + srcCy - 0.5) * kOne);
  for (int32_t y = 0; y < h; ++y, uRow += duRow, vRow += dvRow) {
    int64_t u = uRow, v = vRow;
    uint32_t* row = out.image.pixels.data() + size_t(y) * size_t(w);
    for (int32_t x = 0; x < w; ++x, u += duCol, v += dvCol) {
      // Floor division: samples left of or above the source must not round
      // towards it.
      const int64_t ui = u >> 16, vi = v >> 16;
      if (ui < -1 || vi < -1 || ui >= src.width || vi >= src.height) continue;
      const auto sx = int32_t(ui), sy = int32_t(vi);
      const auto fx = uint32_t((u & 0xFFFF) >> 8), fy = uint32_t((v & 0xFFFF) >> 8);
      row[x] = Mix(Fetch(src, sx, sy), Fetch(src, sx + 1, sy), Fetch(src, sx, sy + 1), Fetch(src, sx + 1, sy + 1),
                   fx, fy);
    }
  }

  // The tip: the middle of the source's right edge, turned the same way.
  const double tx = src.width - srcCx, ty = src.height / 2.0 - srcCy;
  out.hotX = int32_t(std::lround(c * tx - s * ty + dstCx));
  out.hotY = int32_t(std::lround(s * tx + c * ty + dstCy));
  return out;
}

void ToColourAndAlpha(const RgbaImage& image, std::vector<uint16_t>& colour, std::vector<uint8_t>& alpha) {
  const size_t n = image.IsValid() ? image.pixels.size() : 0;
  colour.assign(n, 0);
  alpha.assign(n, 0);
  if (n == 0) return;
  const uint32_t first = image.pixels[0];
  const bool firstClear = (first >> 24) == 0;
  const int kr = firstClear ? int((first >> 16) & 0xFF) : 0;
  const int kg = firstClear ? int((first >> 8) & 0xFF) : 0;
  const int kb = firstClear ? int(first & 0xFF) : 0;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t p = image.pixels[i];
    const int a = int(p >> 24);
    if (a == 0) continue;
    int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
    if (a < 255) {
      auto fix = [a](int ch, int k) { return std::max(0, std::min(a, ch - (((256 - a) * k) >> 8))); };
      r = fix(r, kr);
      g = fix(g, kg);
      b = fix(b, kb);
    }
    colour[i] = uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
    alpha[i] = uint8_t(a);
  }
}
