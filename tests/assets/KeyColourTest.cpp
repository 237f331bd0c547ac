// The colour rules of keyed BMPs: holes only where the picture is
// transparent, never in an opaque pixel that happens to lie near a key.
#include <gtest/gtest.h>

#include "tools/assetgen/PictureFiles.h"

namespace {

struct KeyCase {
  const char* what;
  Rgba colour;
  BmpKey key;
  bool hole;
};

bool InKeyRange(uint16_t c, BmpKey key) {
  const uint16_t k = key == BmpKey::Emotion ? 0x0313 : key == BmpKey::GameEmotion ? 0x619C : 0xF81F;
  const int tr = key == BmpKey::Magenta ? 0 : 2, tg = key == BmpKey::Magenta ? 0 : 5, tb = tr;
  return std::abs((c >> 11) - (k >> 11)) <= tr && std::abs(((c >> 5) & 63) - ((k >> 5) & 63)) <= tg &&
         std::abs((c & 31) - (k & 31)) <= tb;
}

TEST(KeyColourTest, OnlyTransparentPixelsBecomeHoles) {
  const KeyCase cases[] = {
      {"transparent over magenta", {10, 20, 30, 0}, BmpKey::Magenta, true},
      {"half-covered edge", {200, 200, 200, 100}, BmpKey::Magenta, true},
      {"opaque magenta", {255, 0, 255, 255}, BmpKey::Magenta, false},
      {"opaque near magenta", {250, 2, 250, 255}, BmpKey::Magenta, false},
      {"opaque pure black", {0, 0, 0, 255}, BmpKey::Magenta, false},
      {"opaque white", {255, 255, 255, 255}, BmpKey::Magenta, false},
      {"emotion key itself", {0, 96, 152, 255}, BmpKey::Emotion, false},
      {"near the emotion key", {8, 104, 160, 255}, BmpKey::Emotion, false},
      {"transparent emotion", {255, 255, 0, 0}, BmpKey::Emotion, true},
      {"bubble key itself", {96, 48, 224, 255}, BmpKey::GameEmotion, false},
      {"near the bubble key", {100, 60, 230, 255}, BmpKey::GameEmotion, false},
      {"transparent bubble", {1, 2, 3, 10}, BmpKey::GameEmotion, true},
  };
  for (const KeyCase& c : cases) {
    const uint16_t v = BmpPixel565(c.colour, c.key);
    EXPECT_EQ(InKeyRange(v, c.key), c.hole) << c.what << " -> " << std::hex << v;
  }
  // Pure black turns into a hole when a keyed picture is rotated.
  EXPECT_NE(BmpPixel565({0, 0, 0, 255}, BmpKey::Magenta), 0);
}

}  // namespace
