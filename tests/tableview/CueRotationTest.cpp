#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "client/tableview/CueRotation.h"

namespace {
// A cue-like picture: opaque body with a soft top and bottom row and a colour
// gradient, so that wrong sampling shows up in every channel.
RgbaImage TestPicture(int w, int h) {
  RgbaImage img;
  img.width = w;
  img.height = h;
  img.pixels.resize(size_t(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t a = (y == 0 || y == h - 1) ? 128 : 255;
      const uint32_t r = uint32_t(x * 255 / (w - 1)), g = uint32_t(y * 255 / (h - 1)), b = uint32_t((x * 7 + y * 13) & 0xFF);
      img.pixels[size_t(y) * w + x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  return img;
}

// The same rotation computed in double precision, pixel by pixel.
uint32_t ReferenceSample(const RgbaImage& src, double angle, int w, int h, int x, int y) {
  const double c = std::cos(angle), s = std::sin(angle);
  const double dx = x + 0.5 - w / 2.0, dy = y + 0.5 - h / 2.0;
  const double u = c * dx + s * dy + src.width / 2.0 - 0.5;
  const double v = -s * dx + c * dy + src.height / 2.0 - 0.5;
  const double fu = std::floor(u), fv = std::floor(v);
  const int x0 = int(fu), y0 = int(fv);
  const double ax = u - fu, ay = v - fv;
  auto at = [&](int px, int py, int shift) -> double {
    if (px < 0 || py < 0 || px >= src.width || py >= src.height) return 0;
    return double((src.At(px, py) >> shift) & 0xFF);
  };
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const double top = at(x0, y0, shift) * (1 - ax) + at(x0 + 1, y0, shift) * ax;
    const double bottom = at(x0, y0 + 1, shift) * (1 - ax) + at(x0 + 1, y0 + 1, shift) * ax;
    const double value = top * (1 - ay) + bottom * ay;
    out |= uint32_t(std::lround(std::min(255.0, value))) << shift;
  }
  return out;
}
}  // namespace

TEST(CueRotation, MatchesScalarReferenceAtSeveralAngles) {
  const RgbaImage src = TestPicture(60, 9);
  for (double angle : {0.0, 0.3, 1.5707963267948966, -0.75, 2.2, -3.14159265358979, 4.0}) {
    const RotatedImage r = RotateBilinear(src, float(angle));
    ASSERT_TRUE(r.image.IsValid()) << angle;
    int worst = 0;
    for (int y = 0; y < r.image.height; ++y) {
      for (int x = 0; x < r.image.width; ++x) {
        const uint32_t got = r.image.At(x, y);
        const uint32_t want = ReferenceSample(src, double(float(angle)), r.image.width, r.image.height, x, y);
        for (int shift = 0; shift < 32; shift += 8) {
          worst = std::max(worst, std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)));
        }
      }
    }
    // 16.16 positions with 8-bit weights: a couple of levels at most.
    EXPECT_LE(worst, 3) << "angle " << angle;
  }
}

TEST(CueRotation, BoundingBoxAndTipFollowTheAngle) {
  const RgbaImage src = TestPicture(100, 10);
  struct Case {
    float angle;
    int w, h, hotX, hotY;
  } cases[] = {
      {0.0f, 100, 10, 100, 5},                  // tip at the right end, mid-height
      {1.5707964f, 10, 100, 5, 100},            // turned a quarter clockwise: tip points down
      {-1.5707964f, 10, 100, 5, 0},             // a quarter anticlockwise: tip points up
      {3.1415927f, 100, 10, 0, 5},              // reversed: tip at the left
  };
  for (const Case& c : cases) {
    const RotatedImage r = RotateBilinear(src, c.angle);
    EXPECT_EQ(r.image.width, c.w) << c.angle;
    EXPECT_EQ(r.image.height, c.h) << c.angle;
    EXPECT_EQ(r.hotX, c.hotX) << c.angle;
    EXPECT_EQ(r.hotY, c.hotY) << c.angle;
  }
  // 45 degrees: the box grows to (100 + 10) / sqrt 2 on both sides.
  const RotatedImage diag = RotateBilinear(src, 0.78539816f);
  EXPECT_EQ(diag.image.width, 78);
  EXPECT_EQ(diag.image.height, 78);
  EXPECT_NEAR(diag.hotX, 39 + 35, 1);
  EXPECT_NEAR(diag.hotY, 39 + 35, 1);
}

TEST(CueRotation, AnInvalidPictureGivesNothing) {
  EXPECT_FALSE(RotateBilinear(RgbaImage{}, 0.5f).image.IsValid());
  RgbaImage broken;
  broken.width = 10;
  broken.height = 10;  // no pixels
  EXPECT_FALSE(RotateBilinear(broken, 0.5f).image.IsValid());
}

TEST(CueRotation, ConversionKeepsChannelsWithinAlpha) {
  RgbaImage img;
  img.width = 4;
  img.height = 1;
  img.pixels = {0x00102030u, 0xFFFF8040u, 0x80FF8040u, 0x40101010u};
  std::vector<uint16_t> colour;
  std::vector<uint8_t> alpha;
  ToColourAndAlpha(img, colour, alpha);
  ASSERT_EQ(colour.size(), 4u);
  EXPECT_EQ(colour[0], 0);  // transparent: colour dropped
  EXPECT_EQ(alpha[0], 0);
  EXPECT_EQ(colour[1], uint16_t(((0xFF >> 3) << 11) | ((0x80 >> 2) << 5) | (0x40 >> 3)));  // opaque: kept
  EXPECT_EQ(alpha[1], 0xFF);
  // Partly transparent: the key is the first pixel (transparent, 0x10/0x20/0x30),
  // so r = min(128, 255 - (128 * 16 >> 8)) = 128, g = min(128, 128 - 16) = 112,
  // b = min(128, 64 - 24) = 40.
  EXPECT_EQ(colour[2], uint16_t(((128 >> 3) << 11) | ((112 >> 2) << 5) | (40 >> 3)));
  EXPECT_EQ(alpha[2], 0x80);
  // Channels below the key's share clamp at 0.
  EXPECT_EQ(colour[3], uint16_t(((0 >> 3) << 11) | ((0 >> 2) << 5) | (0 >> 3)));
  EXPECT_EQ(alpha[3], 0x40);
}
