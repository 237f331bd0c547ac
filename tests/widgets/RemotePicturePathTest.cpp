// Face and emotion names chosen by others: a single plain file name inside
// its folder is taken, anything that could reach elsewhere is refused.
#include "client/widgets/RemotePicturePath.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/Gbk.h"

namespace {

// A folder not expected to exist: names are judged by their text, and an accepted name need not
// have a file behind it.
const std::filesystem::path kDir = "/nonexistent/cuevora";

struct NameCase {
  const char* why;
  std::string name;
  bool taken;
};

// The limit is 64 bytes with the extension: 60 letters plus .png pass, 61 do not. The name with a
// zero inside is built with an explicit length, since a plain literal would stop at the zero.
TEST(RemotePicturePath, CustomFaceNames) {
  const NameCase cases[] = {
      {"plain", "12345.png", true},
      {"Chinese", GbkText("头像.jpg"), true},
      {"dot inside", "a.b.bmp", true},
      {"longest", std::string(60, 'a') + ".png", true},
      {"empty", "", false},
      {"no dot", "face", false},
      {"dot", ".", false},
      {"dot dot", "..", false},
      {"slash", "../x.png", false},
      {"backslash", "..\\x.png", false},
      {"absolute", "/etc/passwd.png", false},
      {"drive", "c:x.png", false},
      {"control", "a\n.png", false},
      {"zero inside", std::string("a\0.png", 6), false},
      {"over-long", std::string(61, 'a') + ".png", false},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.why);
    std::filesystem::path out;
    EXPECT_EQ(CustomFacePath(kDir, 100, c.name, &out), c.taken);
    if (c.taken) {
      // Names arrive in GBK, but the path is in UTF-8, so the Chinese name is converted before
      // comparing.
      EXPECT_EQ(out, kDir / "customface" / "personalface100" / GbkToUtf8(c.name));
    }
  }
  std::filesystem::path out;
  // The number that picks the personalface folder has limits too: 0 and 1000 are refused even with
  // a good name.
  EXPECT_FALSE(CustomFacePath(kDir, 0, "a.png", &out));
  EXPECT_FALSE(CustomFacePath(kDir, 1000, "a.png", &out));
}

TEST(RemotePicturePath, GameEmotionTokens) {
  const NameCase cases[] = {
      {"plain", "smile.bmp", true},
      {"any case", "Smile.BMP", true},
      {"longest", std::string(27, 's') + ".bmp", true},
      {"only the extension", ".bmp", false},
      {"two letters", "ab", false},
      {"other kind", "smile.png", false},
      {"slash", "../../x.bmp", false},
      {"dot dot alone", "...bmp/..", false},
      {"colon", "c:x.bmp", false},
      {"zero inside", std::string("a\0/../x.bmp", 11), false},
      {"over-long", std::string(28, 's') + ".bmp", false},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.why);
    std::filesystem::path out;
    EXPECT_EQ(GameEmotionPath(kDir, c.name, &out), c.taken);
    if (c.taken) {
      // The name goes into the path with its letter case kept and, unlike face names, is compared
      // without conversion from GBK.
      EXPECT_EQ(out, kDir / "res" / "gameemotions" / c.name);
    }
  }
}

}  // namespace
