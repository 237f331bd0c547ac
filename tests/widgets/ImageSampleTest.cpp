// A scene built from the image layer's operations, compared pixel for pixel
// with tests/widgets/ref/image_sample.png. Set CUEVORA_UPDATE_REFS=1
// (scripts/update-image-refs.sh) to write the reference again after a
// deliberate change, and look at the new picture before committing it.
#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "CanvasObjects.h"
#include "ImageFixtures.h"
#include "client/widgets/DrawAlphaImage.h"
#include "client/widgets/XAlphaBitmap.h"
#include "client/widgets/XBitmap.h"
#include "platform/PngWriter.h"
#include "tests/support/ScreenCompare.h"

namespace {
// A shaded ball with a soft edge, straight alpha, as the table's PNGs are.
std::vector<uint8_t> BallRgba(int size, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> rgba(size_t(size) * size_t(size) * 4);
  const double c = (size - 1) / 2.0, radius = size / 2.0;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double d = std::hypot(x - c, y - c);
      const double shade = 1.0 - 0.6 * std::hypot(x - c * 0.6, y - c * 0.6) / size;
      uint8_t* p = &rgba[(size_t(y) * size_t(size) + size_t(x)) * 4];
      p[0] = uint8_t(r * shade);
      p[1] = uint8_t(g * shade);
      p[2] = uint8_t(b * shade);
      p[3] = uint8_t(std::clamp((radius - d) * 128.0, 0.0, 255.0));
    }
  return rgba;
}
}  // namespace

TEST(ImageSample, SceneMatchesTheReferencePicture) {
  const int W = 200, H = 120;
  const std::string dir = ::testing::TempDir() + "image_sample";
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(WriteBytes(dir + "/red.png", EncodePng(BallRgba(40, 220, 30, 20), 40, 40, PNG_COLOR_TYPE_RGBA)));
  ASSERT_TRUE(WriteBytes(dir + "/blue.png", EncodePng(BallRgba(28, 40, 80, 230), 28, 28, PNG_COLOR_TYPE_RGBA)));

  // Cloth-green gradient background.
  auto screen = NewSurface(W, H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) screen->GetRow(y)[x] = uint16_t((4 + x / 40) << 11 | (20 + y / 6) << 5 | 6);
  auto canvas = NewCanvas(screen.get());
  canvas->MarkAllDirty();

  XAlphaBitmap red, blue;
  ASSERT_EQ(red.LoadPngFile(dir + "\\RED.png"), 1);
  ASSERT_EQ(blue.LoadPngFile(dir + "\\blue.PNG"), 1);
  EXPECT_EQ(DrawAlphaImage(canvas.get(), 20, 20, red.GetSurface(), 0), 1);
  EXPECT_EQ(DrawAlphaImage(canvas.get(), 180, 100, red.GetSurface(), 4), 1);  // clipped at two edges
  EXPECT_EQ(DrawAlphaImage(canvas.get(), -14, 70, blue.GetSurface(), 0), 1);
  blue.SetParam(110);
  EXPECT_EQ(DrawAlphaImage(canvas.get(), 70, 30, blue.GetSurface(), 3), 1);  // faded
  ASSERT_EQ(red.Mirror(1), S_OK);
  EXPECT_EQ(DrawAlphaImageRect(canvas.get(), 110, 60, 40, 20, red.GetSurface(), 0, 0, 0), 1);  // top half, flipped

  // A cue-like stripe rotated by 30 degrees, black edge cleared, keyed blit.
  XBitmap stripe;
  ASSERT_EQ(stripe.Create(70, 7), 1);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 70; ++x)
      stripe.GetRow(y)[x] = y == 0 || y == 6 ? 0x0000 : uint16_t((18 + x / 7) << 11 | (30 + x / 3) << 5 | 8);
  ASSERT_EQ(stripe.Rotate(std::acos(-1.0) / 6), S_OK);
  EXPECT_EQ(canvas->Blit(100, 5, stripe.GetSurface(), BLIT_KEYED), 1);

  ExpectSameAsReference(screen->GetRow(0), W, H, screen->GetDesc()->pitch,
                        std::filesystem::current_path() / "image_sample.png",
                        std::filesystem::path(CUEVORA_TEST_SOURCE_DIR) / "ref" / "image_sample.png");
}
