// The picture fuzzers' seeds, and every prefix of each, through the fuzzers'
// own entry, so the seeds run under the sanitizers of an ordinary test build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/images/ImageFuzzTarget.h"

namespace {
void RunSeeds(FuzzedImage kind, const char* folder) {
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(IMAGE_CORPUS_DIR) / folder)) {
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (size_t n = 0; n <= bytes.size(); ++n) EXPECT_EQ(FuzzOneImage(kind, bytes.data(), n), 0);
    ++count;
  }
  EXPECT_GT(count, 0u);
}
}  // namespace

TEST(ImageFuzzCorpus, EverySeedAndPrefixDecodesSafely) {
  RunSeeds(FuzzedImage::Png, "png");
  RunSeeds(FuzzedImage::Jpeg, "jpeg");
  RunSeeds(FuzzedImage::Gif, "gif");
  RunSeeds(FuzzedImage::Cursor, "cursor");
}

// The seeds are valid pictures: each decodes as made.
TEST(ImageFuzzCorpus, SeedsAreWholePictures) {
  auto read = [](const char* folder, const char* name) {
    std::ifstream in(std::filesystem::path(IMAGE_CORPUS_DIR) / folder / name, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  DecodedImage image;
  auto png = read("png", "rgba-4x3");
  EXPECT_TRUE(DecodePng(png.data(), png.size(), &image));
  auto jpeg = read("jpeg", "progressive-17x9");
  EXPECT_TRUE(DecodeJpeg(jpeg.data(), jpeg.size(), &image));
  EXPECT_EQ(image.width, 17);
  std::vector<GifFrame> frames;
  auto gif = read("gif", "two-frames");
  EXPECT_TRUE(DecodeGifFrames(gif.data(), gif.size(), &frames));
  EXPECT_EQ(frames.size(), 2u);
  CursorFile cursor;
  auto cur = read("cursor", "palette-4bit");
  EXPECT_TRUE(DecodeCursorFile(cur.data(), cur.size(), &cursor));
  EXPECT_EQ(cursor.hotY, 2);
}
