// Player cards and faces: the figures worked out from the statistics, the
// two cards drawn with a custom and a built-in face (reference picture), and
// custom face names from the network taken only as plain file names.
#include <gtest/gtest.h>

#include <filesystem>

#include "FaceFixture.h"
#include "PanelHost.h"
#include "client/net/PlayerInfo.h"
#include "client/panels/CustomFace.h"
#include "client/panels/PlayerCard.h"
#include "client/panels/PlayerFigures.h"
#include "platform/FilePath.h"
#include "platform/Gbk.h"

namespace {
namespace fs = std::filesystem;

TEST(PlayerFigures, GamesWinRateSkillAndCue) {
  struct Case {
    int32_t wins, losses, draws, escapes;
    int64_t games, skill;
    const char* rate;
    const char* cue;
  };
  const Case cases[] = {
      {3, 1, 2, 1, 4, 18, "胜率:75.00%", "使用球杆:普通木头杆"},
      {0, 0, 5, 0, 0, 10, "胜率:0.0%", "使用球杆:普通木头杆"},
      {200, 0, 0, 0, 200, 1000, "胜率:100.00%", "使用球杆:精雕花纹木头杆"},
      {1999, 4, 0, 0, 2003, 9999, "胜率:99.80%", "使用球杆:精雕花纹木头杆"},
      {2000, 0, 0, 0, 2000, 10000, "胜率:100.00%", "使用球杆:高级蓝玉球杆"},
      {20000, 0, 0, 0, 20000, 100000, "胜率:100.00%", "使用球杆:至尊蓝玉球杆"},
      // Statistics from the server are not trusted to stay small or positive.
      {INT32_MAX, INT32_MAX, 0, 0, 2 * int64_t(INT32_MAX), 6 * int64_t(INT32_MAX), "胜率:50.00%",
       "使用球杆:至尊蓝玉球杆"},
      {-5, 2, 0, 0, -3, -23, "胜率:0.0%", "使用球杆:普通木头杆"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.wins << "/" << c.losses << "/" << c.draws << "/" << c.escapes);
    const PlayerFigures f = FiguresOf(c.wins, c.losses, c.draws, c.escapes);
    EXPECT_EQ(f.games, c.games);
    EXPECT_EQ(f.skill, c.skill);
    EXPECT_EQ(GbkToUtf8(WinRateText(f)), c.rate);
    EXPECT_EQ(GbkToUtf8(CueText(f.skill)), c.cue);
  }
}

// A program folder with custom faces: a round 100 x 100 PNG with soft edges,
// a built-in face copied as a BMP, and a document that is no picture.
struct FaceFolder {
  fs::path dir = fs::temp_directory_path() / ("cuevora-faces-" + std::to_string(getpid()));
  fs::path faces = dir / "customface" / "personalface100";
  FaceFolder() {
    fs::create_directories(faces);
    WriteRoundFace((faces / "round.png").string());
    WriteRoundFaceTga((faces / "round.tga").string());
    fs::copy_file(ProgramDirectory() / "faces" / "5.bmp", faces / "Plain.BMP");
    WriteBytes((faces / "notes.doc").string(), Bytes{'h', 'i'});
    WriteRoundFace((dir / "secret.png").string());
  }
  ~FaceFolder() { fs::remove_all(dir); }
  std::string Gbk() const { return NativeToGbk(dir); }
};

TEST(CustomFace, PngBlendsBmpIsOpaqueOtherNamesAreRefused) {
  PanelHost host;  // the drawing library for the pictures
  FaceFolder folder;
  UiImage face;
  ASSERT_TRUE(LoadCustomFace(face, folder.Gbk(), "round.png"));
  EXPECT_EQ(face.Flag(), 1) << "alpha picture";
  ASSERT_TRUE(LoadCustomFace(face, folder.Gbk(), "plain.bmp")) << "found without regard to case";
  EXPECT_EQ(face.Flag(), 0);

  const char* refused[] = {"",
                           "noextension",
                           "notes.doc",
                           "missing.png",
                           "../secret.png",
                           "..\\secret.png",
                           "..",
                           ".hidden.png",
                           "a/round.png",
                           "C:round.png",
                           "round.png\nx",
                           "round..png"};
  for (const char* name : refused) {
    EXPECT_FALSE(LoadCustomFace(face, folder.Gbk(), name)) << name;
    EXPECT_FALSE(face.IsValid()) << name;
  }
  EXPECT_FALSE(LoadCustomFace(face, folder.Gbk(), std::string(kMaxFaceNameBytes, 'a') + ".png"));
  EXPECT_EQ(FaceNumber(1234), 234);
  EXPECT_EQ(FaceNumber(-1), 999);
}

// A TGA face comes premultiplied and a PNG face straight: the same picture in
// either format looks the same in the card's box and as the top bar's small
// face, its soft edge included (blended as straight alpha the TGA's edge
// would come out dark).
TEST(CustomFace, TgaAndPngOfOneFaceBlendAlike) {
  PanelHost host;
  FaceFolder folder;
  UiImage png, tga;
  ASSERT_TRUE(LoadCustomFace(png, folder.Gbk(), "round.png"));
  ASSERT_TRUE(LoadCustomFace(tga, folder.Gbk(), "round.tga"));
  EXPECT_FALSE(png.Premultiplied());
  EXPECT_TRUE(tga.Premultiplied());
  const uint16_t background = 0x1926;
  auto farApart = [](uint16_t a, uint16_t b) {
    return std::abs((a >> 11) - (b >> 11)) > 2 || std::abs(((a >> 5) & 0x3F) - ((b >> 5) & 0x3F)) > 2 ||
           std::abs((a & 0x1F) - (b & 0x1F)) > 2;
  };
  XBitmap fromPng, fromTga;
  for (auto [face, out] : {std::pair{&png, &fromPng}, std::pair{&tga, &fromTga}}) {
    SCOPED_TRACE(face == &png ? "png" : "tga");
    ASSERT_TRUE(out->Create(kCustomFaceSize, kCustomFaceSize));
    out->GetSurface()->Fill(background, nullptr);
    ASSERT_EQ(DrawCustomFace(*face, out->GetSurface(), 0, 0), 1);
  }
  int differing = 0;
  for (int y = 0; y < kCustomFaceSize; ++y)
    for (int x = 0; x < kCustomFaceSize; ++x) differing += farApart(fromPng.GetRow(y)[x], fromTga.GetRow(y)[x]);
  EXPECT_EQ(differing, 0) << "pixels of the box that differ";

  XBitmap smallPng, smallTga;
  ASSERT_TRUE(MakeFaceThumbnail(png, smallPng, 32, background));
  ASSERT_TRUE(MakeFaceThumbnail(tga, smallTga, 32, background));
  differing = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) differing += farApart(smallPng.GetRow(y)[x], smallTga.GetRow(y)[x]);
  EXPECT_EQ(differing, 0) << "pixels of the small face that differ";
}

// The card's built-in face: the pack's 100-pixel drawing, or, when that file
// is missing, damaged or of another size, the 32-pixel face in whole pixels
// three times over; nothing when neither is there.
TEST(CustomFace, CardFaceIsTheLargeDrawingOrTheSmallOneEnlarged) {
  PanelHost host;
  XBitmap face;
  ASSERT_TRUE(LoadCardFace(face, ProgramDirectoryGbk(), 407));
  EXPECT_EQ(face.GetWidth(), 100);
  EXPECT_EQ(face.GetHeight(), 100);

  FaceFolder folder;
  fs::create_directories(folder.dir / "faces" / "large");
  fs::copy_file(ProgramDirectory() / "faces" / "5.bmp", folder.dir / "faces" / "5.bmp");
  XBitmap small;
  ASSERT_TRUE(small.LoadFile(folder.Gbk() + "\\faces\\5.bmp"));
  const fs::path large = folder.dir / "faces" / "large" / "5.png";
  const struct {
    const char* what;
    Bytes bytes;  // of faces\large\5.png; empty: no such file
  } fallbacks[] = {
      {"missing", {}},
      {"damaged", Bytes{0x89, 'P', 'N', 'G', 0, 1, 2}},
      {"another size", EncodePng(std::vector<uint8_t>(64 * 64 * 4, 200), 64, 64, 6)},
  };
  for (const auto& c : fallbacks) {
    SCOPED_TRACE(c.what);
    fs::remove(large);
    if (!c.bytes.empty()) {
      ASSERT_TRUE(WriteBytes(large.string(), c.bytes));
    }
    ASSERT_TRUE(LoadCardFace(face, folder.Gbk(), 5));
    ASSERT_EQ(face.GetWidth(), 96);
    ASSERT_EQ(face.GetHeight(), 96);
    int differing = 0;
    for (int y = 0; y < 96; ++y)
      for (int x = 0; x < 96; ++x) differing += face.GetRow(y)[x] != small.GetRow(y / 3)[x / 3];
    EXPECT_EQ(differing, 0);
  }
  EXPECT_FALSE(LoadCardFace(face, folder.Gbk(), 6)) << "no face 6 in either size";
  EXPECT_FALSE(face.IsValid());
}

PlayerInfo Player(const char* utf8Name, int score, int wins, int losses, int draws, int escapes, int face) {
  PlayerInfo p;
  GbkCopyCut(p.name, Utf8ToGbk(utf8Name));
  p.stats.values[STAT_SCORE] = score;
  p.stats.values[STAT_WINS] = wins;
  p.stats.values[STAT_LOSSES] = losses;
  p.stats.values[STAT_DRAWS] = draws;
  p.stats.values[STAT_ESCAPES] = escapes;
  p.faceId = face;
  return p;
}

TEST(PlayerCard, CardsWithACustomAndABuiltInFaceMatchTheReference) {
  PanelHost host;
  FaceFolder folder;
  CustomFaces faces;
  ASSERT_TRUE(LoadCustomFace(faces.own, folder.Gbk(), "round.png"));
  PlayerInfo me = Player("台球小王子", 1286, 3, 1, 2, 1, 12);
  PlayerInfo other = Player("一杆清台的长名字选手阿强", 20480, 1999, 4, 0, 0, 407);

  PlayerCard left, right;
  left.Create(&host.root, PlayerCard::kLeftRect);
  right.Create(&host.root, PlayerCard::kRightRect);
  EXPECT_FALSE(left.IsVisible());
  left.Render(CardInfoOf(&me), &faces.own);
  right.Render(CardInfoOf(&other), &faces.other);
  EXPECT_EQ(left.CustomFace(), &faces.own);
  EXPECT_EQ(right.CustomFace(), nullptr) << "no custom face: the built-in one";
  left.SetVisible(1);
  right.SetVisible(1);
  host.ExpectScreen("player_cards", RECT{0, 76, 800, 248});
}

}  // namespace
