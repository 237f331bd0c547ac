// The drawn pack in the program directory: every manifest file is there,
// found the way the client finds it, read by the client's own readers (the
// canvas BMP and TGA readers, the image-file reader for PNG, JPEG and GIF, the
// cursor reader), and of the size its layout needs; the wallpaper agrees with
// the table.
#include <gtest/gtest.h>
#include <png.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "canvas/BmpFile.h"
#include "canvas/TgaFile.h"
#include "client/table/TableGeometry.h"
#include "client/table/TableOutline.h"
#include "client/widgets/AssetManifest.h"
#include "client/widgets/ImageFile.h"
#include "platform/CursorFile.h"
#include "platform/DecodedImage.h"
#include "platform/FilePath.h"
#include "platform/Gbk.h"

namespace fs = std::filesystem;

namespace {

fs::path BinDir() {
  const char* dir = std::getenv("CUEVORA_BIN_DIR");
  return dir != nullptr ? fs::path(dir) : fs::path();
}

// The client's lookup: GBK path below the program directory, '\' separators,
// any case.
fs::path Find(const fs::path& dir, const std::string& manifestPath) {
  return ResolvePath(NativeToGbk(dir) + "\\" + Utf8ToGbk(manifestPath));
}

std::vector<uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Size {
  int width = 0, height = 0;
  std::string error;
};

Size ReadBmpSize(const std::vector<uint8_t>& bytes) {
  BmpImage bmp{};
  if (!ReadBmpHeader(bytes.data(), bytes.size(), bmp) || !BmpDimensionsOk(bmp) || !BmpColourSupported(bmp.bitCount) ||
      !BmpDataFits(bmp))
    return {0, 0, "BMP refused by the canvas reader"};
  return {bmp.width, bmp.height, ""};
}

Size ReadTgaSize(const std::vector<uint8_t>& bytes) {
  TgaImage tga{};
  if (!ReadTgaHeader(bytes.data(), bytes.size(), tga) || tga.kind != TgaKind::Alpha32 || !TgaDataFits(tga))
    return {0, 0, "TGA refused by the canvas reader"};
  return {tga.width, tga.height, ""};
}

// Only plain values live across libpng's longjmp; the Size is made after it.
Size ReadPngSize(const fs::path& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return {0, 0, "cannot open"};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  volatile int width = 0, height = 0;
  const char* volatile error = "";
  if (setjmp(png_jmpbuf(png))) {
    error = "libpng refused it";
  } else {
    png_init_io(png, f);
    png_read_info(png, info);
    width = int(png_get_image_width(png, info));
    height = int(png_get_image_height(png, info));
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_RGBA || png_get_bit_depth(png, info) != 8)
      error = "PNG without 8-bit RGBA";
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return {width, height, error};
}

std::string GbkPath(const fs::path& dir, const std::string& manifestPath) {
  return NativeToGbk(dir) + "\\" + Utf8ToGbk(manifestPath);
}

Size ReadImageSize(const fs::path& dir, const std::string& manifestPath, ImageFileFormat format) {
  DecodedImage image;
  if (!ReadImageFile(GbkPath(dir, manifestPath), format, &image)) return {0, 0, "refused by the image reader"};
  return {image.width, image.height, ""};
}

Size ReadCurSize(const std::vector<uint8_t>& bytes) {
  CursorFile cursor;
  std::string error;
  if (!DecodeCursorFile(bytes.data(), bytes.size(), &cursor, &error)) return {0, 0, "cursor refused: " + error};
  if (cursor.hotX < 0 || cursor.hotY < 0 || cursor.hotX >= cursor.width || cursor.hotY >= cursor.height)
    return {cursor.width, cursor.height, "hot spot outside the cursor"};
  return {cursor.width, cursor.height, ""};
}

TEST(AssetPackTest, EveryPictureIsFoundReadAndSized) {
  const fs::path dir = BinDir();
  ASSERT_FALSE(dir.empty());
  std::vector<std::string> faults;
  int checked = 0;
  for (const AssetFile& f : ExpandAssetManifest()) {
    if (!IsPictureKind(f.kind)) continue;
    const fs::path path = Find(dir, f.path);
    if (!fs::is_regular_file(path)) {
      faults.push_back(f.path + ": missing");
      continue;
    }
    Size s;
    switch (f.kind) {
      case AssetKind::Bmp: s = ReadBmpSize(ReadAll(path)); break;
      case AssetKind::Tga: s = ReadTgaSize(ReadAll(path)); break;
      case AssetKind::Png:
        s = ReadPngSize(path);  // the file itself must carry 8-bit RGBA
        if (s.error.empty()) s = ReadImageSize(dir, f.path, ImageFileFormat::Png);
        break;
      case AssetKind::Jpeg: s = ReadImageSize(dir, f.path, ImageFileFormat::Jpeg); break;
      case AssetKind::Gif: s = ReadImageSize(dir, f.path, ImageFileFormat::Gif); break;
      default: s = ReadCurSize(ReadAll(path)); break;
    }
    if (!s.error.empty()) faults.push_back(f.path + ": " + s.error);
    if (f.width != 0 && (s.width != f.width || s.height != f.height))
      faults.push_back(f.path + ": " + std::to_string(s.width) + "x" + std::to_string(s.height));
    if (f.frames > 1 && f.width % f.frames != 0) faults.push_back(f.path + ": frames not of equal width");
    ++checked;
  }
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
  EXPECT_GT(checked, 1200);
}

TEST(AssetPackTest, ManifestNamesWhatTheLayoutCounts) {
  // Ranges and folders the client depends on: 1000 faces in each of the two
  // sizes, the same emotion
  // names in both folders with smile among them, 12 wallpapers, 8 thumbnails.
  int faces = 0, largeFaces = 0, emotions = 0, bubbles = 0, desks = 0, thumbs = 0;
  bool smile = false;
  for (const AssetFile& f : ExpandAssetManifest()) {
    faces += f.path.starts_with("faces\\") && f.kind == AssetKind::Bmp && f.width == 32;
    largeFaces += f.path.starts_with("faces\\large\\") && f.kind == AssetKind::Png && f.width == 100;
    emotions += f.path.starts_with(asset::kEmotionFolder);
    bubbles += f.path.starts_with(asset::kGameEmotionFolder);
    desks += f.kind == AssetKind::Jpeg;
    thumbs += f.kind == AssetKind::Gif;
    smile = smile || f.path == std::string(asset::kGameEmotionFolder) + "smile.bmp";
  }
  EXPECT_EQ(faces, asset::kFaceCount);
  EXPECT_EQ(largeFaces, asset::kFaceCount);
  EXPECT_EQ(emotions, 42);
  EXPECT_EQ(bubbles, emotions);
  EXPECT_TRUE(smile);
  EXPECT_EQ(desks, 12);
  EXPECT_EQ(thumbs, 8);
  EXPECT_EQ(FormatAssetPath(asset::kWinFigurePattern, 7), "movie\\Emotions\\win\\07.png");
  EXPECT_THROW(FormatAssetPath("a%s.png", 1), std::invalid_argument);
}

TEST(AssetPackTest, SoundFilesArePresentWhenTheSoundPackIsBuilt) {
#ifndef CUEVORA_ASSETGEN_SOUND
  GTEST_SKIP() << "the sound pack is not part of this build";
#else
  const fs::path dir = BinDir();
  for (const AssetFile& f : ExpandAssetManifest()) {
    if (IsPictureKind(f.kind)) continue;
    EXPECT_TRUE(fs::is_regular_file(Find(dir, f.path))) << f.path;
  }
  for (const AssetRecord& folder : AssetFolders()) {
    std::string path = folder.path;
    path.resize(path.size() - 4);  // the "\*.*" of the listing
    const fs::path native = Find(dir, path);
    ASSERT_TRUE(fs::is_directory(native)) << path;
    EXPECT_FALSE(fs::is_empty(native)) << path;
  }
#endif
}

// Wallpaper pixels where the table's outline says the cloth, cushions,
// pockets and markings are.
class WallpaperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ReadImageFile(GbkPath(BinDir(), FormatAssetPath(asset::kDeskPattern, 1)), ImageFileFormat::Jpeg, &desk_));
  }
  // R, G, B of the pixel at table point (x, y).
  std::array<int, 3> At(double x, double y) const {
    const uint32_t c = desk_.ColourAt(int(x) + 28, int(y) + 30);
    return {int(c >> 16 & 255), int(c >> 8 & 255), int(c & 255)};
  }
  int Luma(double x, double y) const {
    const auto p = At(x, y);
    return (p[0] * 3 + p[1] * 6 + p[2]) / 10;
  }
  bool Cloth(double x, double y) const {
    const auto p = At(x, y);
    return p[1] > p[0] + 30 && p[1] > p[2];
  }
  bool Wood(double x, double y) const {
    const auto p = At(x, y);
    return p[0] > p[1] + 20;
  }
  DecodedImage desk_;
};

TEST_F(WallpaperTest, ClothEndsAtTheCushionNoses) {
  ASSERT_EQ(desk_.width, 800);
  ASSERT_EQ(desk_.height, 444);
  for (const table::CushionStretch& s : table::kCushionStretches) {
    const double mid = (s.from + s.to) / 2.0;
    double inX = 0, inY = 0, outX = 0, outY = 0;
    switch (s.nose) {
      case table::Nose::Left: inX = 2, inY = mid, outX = -22, outY = mid; break;
      case table::Nose::Right: inX = table::kTableWidth - 3, inY = mid, outX = table::kTableWidth + 22, outY = mid; break;
      case table::Nose::Top: inX = mid, inY = 2, outX = mid, outY = -24; break;
      case table::Nose::Bottom: inX = mid, inY = table::kTableHeight - 3, outX = mid, outY = table::kTableHeight + 24; break;
    }
    EXPECT_TRUE(Cloth(inX, inY)) << "cloth inside the nose at " << inX << "," << inY;
    EXPECT_TRUE(Wood(outX, outY)) << "rail beyond the cushion at " << outX << "," << outY;
  }
}

TEST_F(WallpaperTest, PocketsAreDarkAtTheirCaptureCentres) {
  for (const table::Spot& c : table::kPocketCentres) {
    EXPECT_LT(Luma(c.x, c.y), 40) << "pocket at " << c.x << "," << c.y;
  }
  // The mouths are open: cloth runs along every jaw into its pocket.
  for (const table::JawLine& jaw : table::kJawLines) {
    const table::OutlinePoint s = table::JawStart(jaw);
    const table::Spot c = table::kPocketCentres[jaw.pocket];
    // A point between the jaw's start and the pocket centre, off the line
    // towards the pocket's middle, lies on cloth or in the hole, never on wood.
    const double x = s.x + (c.x - s.x) * 0.3, y = s.y + (c.y - s.y) * 0.3;
    EXPECT_FALSE(Wood(x, y)) << "jaw of pocket " << jaw.pocket << " at " << x << "," << y;
  }
}

TEST_F(WallpaperTest, MarkingsSitOnTheirLines) {
  // The baulk line column is brighter than the cloth either side of it.
  for (double y : {40.0, 120.0, 300.0}) {
    EXPECT_GT(Luma(table::kBaulkX, y), Luma(table::kBaulkX - 3, y) + 15) << "baulk line at y " << y;
    EXPECT_GT(Luma(table::kBaulkX, y), Luma(table::kBaulkX + 3, y) + 15) << "baulk line at y " << y;
  }
  // The D's leftmost point, radius 60 from its centre.
  const double left = table::kDCentreX - 60;
  EXPECT_GT(Luma(left, table::kDCentreY), Luma(left + 4, table::kDCentreY) + 15);
  // Colour spots.
  for (int ball = table::kBlack; ball <= table::kYellow; ++ball) {
    const table::Spot s = table::kSpots[ball];
    if (s.x == table::kBaulkX) continue;  // on the baulk line already
    EXPECT_GT(Luma(s.x, s.y), Luma(s.x + 5, s.y + 5) + 15) << "spot of ball " << ball;
  }
}

std::string Hash(const fs::path& path) {
  // FNV-1a over the bytes: enough to tell two files apart here.
  uint64_t h = 1469598103934665603ull;
  for (uint8_t b : ReadAll(path)) h = (h ^ b) * 1099511628211ull;
  return std::to_string(h);
}

TEST(AssetPackDeterminismTest, TwoRunsWriteTheSameBytes) {
  const fs::path base = fs::temp_directory_path() / ("assetgen-det-" + std::to_string(::getpid()));
  const std::string only =
      " --only image\\\\desk\\\\1.jpg --only image\\\\desk\\\\bk_desk0.gif --only image\\\\ball"
      " --only image\\\\cursor\\\\aim.cur --only image\\\\theme\\\\btn_start.png --only faces\\\\7"
      " --only emotions\\\\smile --only movie\\\\SystemText\\\\7.png";
  for (const char* run : {"a", "b"}) {
    const std::string cmd = std::string("ASAN_OPTIONS=detect_leaks=0 TSAN_OPTIONS=report_bugs=0 '") + ASSETGEN_PATH +
                            "' '" + (base / run).string() + "'" + only + " > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(base / "a")) {
    if (!entry.is_regular_file()) continue;
    const fs::path other = base / "b" / fs::relative(entry.path(), base / "a");
    EXPECT_EQ(Hash(entry.path()), Hash(other)) << entry.path();
    ++files;
  }
  EXPECT_GE(files, 14);
  fs::remove_all(base);
}

}  // namespace

namespace {

// Places the client draws over a picture must stay clear of its own ink.
TEST(AssetLayoutTest, OverlaidAreasStayClear) {
  const fs::path dir = BinDir();
  // Referee pictures: the client draws a 30-px digit at a fixed x.
  const struct {
    int picture, digitX;
  } digits[] = {{0, 166}, {3, 166}, {6, 166}, {7, 306}, {8, 234}, {10, 298}, {12, 268}, {13, 164}};
  for (const auto& d : digits) {
    DecodedImage image;
    ASSERT_TRUE(ReadImageFile(GbkPath(dir, FormatAssetPath(asset::kRefereePattern, d.picture)), ImageFileFormat::Png,
                              &image));
    int bright = 0;
    for (int y = 12; y < image.height - 12; ++y)
      for (int x = d.digitX; x < d.digitX + 30; ++x) {
        const uint32_t c = image.ColourAt(x, y);
        if (image.AlphaAt(x, y) > 0 && ((c >> 16 & 255) + (c >> 8 & 255) + (c & 255)) > 240) ++bright;
      }
    EXPECT_EQ(bright, 0) << "text in the digit cell of referee picture " << d.picture;
  }
  // Combo banners: the units digit goes at x 0-27, y 30-66.
  for (int style = 1; style <= 4; ++style) {
    DecodedImage image;
    ASSERT_TRUE(
        ReadImageFile(GbkPath(dir, FormatAssetPath(asset::kComboBannerPattern, style)), ImageFileFormat::Png, &image));
    int inked = 0;
    for (int y = 30; y < image.height; ++y)
      for (int x = 0; x < 27; ++x) inked += image.AlphaAt(x, y) != 0;
    EXPECT_EQ(inked, 0) << "combo banner " << style;
  }
}

}  // namespace
