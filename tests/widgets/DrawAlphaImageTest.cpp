// The client's alpha drawing against a plain per-pixel reference written
// here from the rules, over random pictures, positions and modes.
#include "client/widgets/DrawAlphaImage.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "CanvasObjects.h"

namespace {
struct Pixels {
  int w, h;
  std::vector<uint16_t> colour;
  std::vector<uint8_t> alpha;
};

Pixels Read(ISurface* s) {
  Pixels p{s->GetWidth(), s->GetHeight(), {}, {}};
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) p.colour.push_back(s->GetRow(y)[x]);
  return p;
}

int Field(uint16_t c, int which) { return which == 0 ? c >> 11 : which == 1 ? (c >> 5) & 63 : c & 31; }

uint16_t ReferenceStraight(uint16_t s, uint16_t d, int a) {
  const int a6 = a / 4, a5 = a6 / 2;
  const int x = (Field(s, 1) * a6 + Field(d, 1) * (63 - a6)) * 16 + 512;
  const int green = ((x + x / 64) / 32) & 0x7E0;
  const int yr = Field(s, 0) * a5 + Field(d, 0) * (31 - a5) + 16;
  const int red = ((yr + yr / 32) / 32) * 2048;
  const int zb = Field(s, 2) * a5 + Field(d, 2) * (31 - a5) + 16;
  const int blue = (zb + zb / 32) / 32;
  return uint16_t(red | green | blue);
}

uint16_t ReferenceConstant(uint16_t s, uint16_t d, int a, uint32_t param) {
  const int k = int(((param * uint32_t(a)) >> 8) & 255);
  int out[3];
  for (int f = 0; f < 3; ++f) out[f] = ((Field(s, f) - Field(d, f)) * k + Field(d, f) * 256) / 256;
  return uint16_t(out[0] << 11 | out[1] << 5 | out[2]);
}

// The drawing rules pixel by pixel: a pixel (i, j) of the requested rectangle
// is drawn when it lands on the target and comes from inside the picture;
// a rectangle starting right of or below the target, or reaching left of or
// above the picture after the shift by a negative x or y, draws nothing.
int Reference(Pixels& target, const Pixels& image, int x, int y, int w, int h, int sx, int sy, int mode,
              uint32_t param) {
  if (x >= target.w || y >= target.h) return 0;
  if (sx - std::min(x, 0) < 0 || sy - std::min(y, 0) < 0) return 0;
  int drawn = 0;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      const int tx = x + i, ty = y + j, ix = sx + i, iy = sy + j;
      if (tx < 0 || ty < 0 || tx >= target.w || ty >= target.h || ix >= image.w || iy >= image.h) continue;
      ++drawn;
      const size_t si = size_t(iy) * size_t(image.w) + size_t(ix);
      uint16_t& d = target.colour[size_t(ty) * size_t(target.w) + size_t(tx)];
      const int a = image.alpha[si];
      if (mode % 4 == 0) {
        d = ReferenceStraight(image.colour[si], d, a);
      } else if (a > 0) {
        d = ReferenceConstant(image.colour[si], d, a, param);
      }
    }
  return drawn > 0 ? 1 : 0;
}

void FillRandom(ISurface* s, std::mt19937& rng) {
  for (int y = 0; y < s->GetHeight(); ++y)
    for (int x = 0; x < s->GetWidth(); ++x) s->GetRow(y)[x] = uint16_t(rng());
}

// Alpha in runs, so that whole groups of four are opaque or clear as often
// as they are mixed.
void FillRandomAlpha(IAlphaSurface* s, std::mt19937& rng) {
  for (int y = 0; y < s->GetHeight(); ++y) {
    uint8_t* a = s->GetAlphaRow(y);
    for (int x = 0; x < s->GetWidth();) {
      const int run = 1 + int(rng() % 9);
      const uint32_t kind = rng() % 4;
      for (int k = 0; k < run && x < s->GetWidth(); ++k, ++x)
        a[x] = kind == 0 ? 0 : kind == 1 ? 255 : uint8_t(rng());
    }
  }
}

Pixels ReadImage(IAlphaSurface* s) {
  Pixels p = Read(s);
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) p.alpha.push_back(s->GetAlphaRow(y)[x]);
  return p;
}
}  // namespace

TEST(DrawAlphaImage, MatchesTheReferenceEverywhereAndClipsAtEveryEdge) {
  std::mt19937 rng(20261215);
  const int modes[] = {0, 4, 8, 3, 7, 1, 2};
  for (int round = 0; round < 400; ++round) {
    const int tw = 1 + int(rng() % 40), th = 1 + int(rng() % 30);
    const int iw = 1 + int(rng() % 23), ih = 1 + int(rng() % 17);
    auto target = NewSurface(tw, th);
    auto image = NewAlphaSurface(iw, ih);
    FillRandom(target.get(), rng);
    FillRandom(image.get(), rng);
    FillRandomAlpha(image.get(), rng);
    const uint32_t param = round % 5 == 0 ? uint32_t(rng()) : rng() % 256;
    image->SetParam(int32_t(param));
    const int mode = modes[rng() % 7];
    const bool whole = rng() % 3 == 0;
    const int x = int(rng() % 70) - 25, y = int(rng() % 50) - 20;
    const int w = whole ? iw : int(rng() % 30) - 2, h = whole ? ih : int(rng() % 22) - 2;
    const int sx = whole ? 0 : int(rng() % 10) - 2, sy = whole ? 0 : int(rng() % 8) - 2;
    SCOPED_TRACE(::testing::Message() << "round " << round << ": target " << tw << "x" << th << ", image " << iw
                                      << "x" << ih << ", rect " << x << "," << y << " " << w << "x" << h << " from "
                                      << sx << "," << sy << ", mode " << mode << ", param " << param);

    Pixels expected = Read(target.get());
    const int expectedResult = Reference(expected, ReadImage(image.get()), x, y, w, h, sx, sy, mode, param);

    // Canvas and plain-surface forms must agree with each other and the reference.
    Pixels viaCanvas;
    {
      auto copy = NewSurface(tw, th);
      copy->Blit(0, 0, target.get(), BLIT_COPY);
      auto canvas = NewCanvas(copy.get());
      canvas->MarkAllDirty();
      const int result = whole ? DrawAlphaImage(canvas.get(), x, y, image.get(), mode)
                               : DrawAlphaImageRect(canvas.get(), x, y, w, h, image.get(), sx, sy, mode);
      ASSERT_EQ(result, expectedResult);
      viaCanvas = Read(copy.get());
    }
    const int result = whole ? DrawAlphaImageTo(target.get(), x, y, image.get(), mode)
                             : DrawAlphaImageRectTo(target.get(), x, y, w, h, image.get(), sx, sy, mode);
    ASSERT_EQ(result, expectedResult);
    ASSERT_EQ(Read(target.get()).colour, expected.colour);
    ASSERT_EQ(viaCanvas.colour, expected.colour);
  }
}

TEST(DrawAlphaImage, SinglePixelMixes) {
  const uint16_t s = 0xA5D3, d = 0x1234;
  struct Case {
    int alpha;
    uint16_t expected;
  };
  // 255 copies, 0 leaves the target, 128 mixes green as (Gs * 32 + Gd * 31).
  const int gs = (s >> 5) & 63, gd = (d >> 5) & 63;
  const int x = ((gs * 32 + gd * 31) << 4) + 0x200;
  const int rs = s >> 11, rd = d >> 11, bs = s & 31, bd = d & 31;
  const int yr = rs * 16 + rd * 15 + 16, zb = bs * 16 + bd * 15 + 16;
  const uint16_t half = uint16_t((((yr + (yr >> 5)) >> 5) << 11) | (((x + (x >> 6)) >> 5) & 0x7E0) |
                                 ((zb + (zb >> 5)) >> 5));
  const Case cases[] = {{255, s}, {0, d}, {128, half}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alpha);
    auto target = NewSurface(5, 1);
    auto image = NewAlphaSurface(5, 1);
    for (int i = 0; i < 5; ++i) {
      target->GetRow(0)[i] = d;
      image->GetRow(0)[i] = s;
      image->GetAlphaRow(0)[i] = uint8_t(c.alpha);
    }
    ASSERT_EQ(DrawAlphaImageTo(target.get(), 0, 0, image.get(), 0), 1);
    // The first four go through the group path, the fifth through the tail.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(target->GetRow(0)[i], c.expected) << i;
  }
}

TEST(DrawAlphaImage, CanvasOutsideTheDirtyListIsLeftAlone) {
  auto target = NewSurface(40, 30);
  target->Fill(0x1111, nullptr);
  auto image = NewAlphaSurface(8, 8);
  image->Fill(0xFFFF, nullptr);
  image->FillAlpha(255);
  auto canvas = NewCanvas(target.get());
  canvas->ClearDirty();
  canvas->AddDirtyXYWH(0, 0, 10, 10);
  // Drawn elsewhere: nothing changes, yet the call succeeds.
  EXPECT_EQ(DrawAlphaImage(canvas.get(), 20, 20, image.get(), 0), 1);
  EXPECT_EQ(target->GetRow(24)[24], 0x1111);
  // Touching the dirty rectangle draws the dirty part only, as the canvas's
  // own blits do.
  EXPECT_EQ(DrawAlphaImage(canvas.get(), 6, 6, image.get(), 0), 1);
  EXPECT_EQ(target->GetRow(9)[9], 0xFFFF);
  EXPECT_EQ(target->GetRow(13)[13], 0x1111);
  EXPECT_EQ(target->GetRow(6)[12], 0x1111);

  // A translucent picture drawn every frame over pixels nobody repaints (a
  // ball's halo whose corner touches the moving cue's rectangle) leaves them
  // as they were, however often it is drawn; inside two touching dirty
  // rectangles each pixel is blended once.
  auto dark = NewAlphaSurface(12, 12);
  dark->Fill(0x0000, nullptr);
  dark->FillAlpha(128);
  target->Fill(0xFFFF, nullptr);
  canvas->ClearDirty();
  canvas->AddDirtyXYWH(0, 0, 4, 4);
  canvas->AddDirtyXYWH(4, 0, 4, 4);
  for (int frame = 0; frame < 5; ++frame) EXPECT_EQ(DrawAlphaImage(canvas.get(), 2, 2, dark.get(), 0), 1);
  EXPECT_EQ(target->GetRow(10)[10], 0xFFFF) << "outside the dirty rectangles";
  const uint16_t fiveTimes = target->GetRow(3)[3];
  EXPECT_EQ(target->GetRow(3)[5], target->GetRow(2)[2]) << "a pixel on either side of the seam";
  target->Fill(0xFFFF, nullptr);
  ASSERT_EQ(DrawAlphaImageTo(target.get(), 2, 2, dark.get(), 0), 1);
  for (int frame = 1; frame < 5; ++frame) ASSERT_EQ(DrawAlphaImageTo(target.get(), 2, 2, dark.get(), 0), 1);
  EXPECT_EQ(fiveTimes, target->GetRow(3)[3]) << "five frames inside the dirty area blend five times, no more";

  // Missing or invalid objects give 0.
  auto empty = NewAlphaSurface(1, 1);
  IAlphaSurface* invalid = nullptr;
  ASSERT_EQ(CanvasLoader::ForImages().CreateAlphaSurface(&invalid), 1);
  Owned<IAlphaSurface> holder(invalid);
  EXPECT_EQ(DrawAlphaImage(canvas.get(), 0, 0, invalid, 0), 0);
  EXPECT_EQ(DrawAlphaImage(nullptr, 0, 0, image.get(), 0), 0);
  EXPECT_EQ(DrawAlphaImageTo(target.get(), 0, 0, nullptr, 0), 0);
}
