// The emotion picker (reference picture, choosing, closing) and text with
// inline game emotion pictures, whose names come from other players.
#include <gtest/gtest.h>

#include "PanelHost.h"
#include "client/panels/EmotionPictures.h"
#include "client/panels/EmotionPicker.h"
#include "client/panels/CustomFace.h"
#include "client/panels/EmotionText.h"
#include "platform/Gbk.h"

namespace {

struct PickerFixture : testing::Test {
  PanelHost host;
  EmotionPictures pictures;
  EmotionPicker picker;
  std::vector<std::string> sent;

  void SetUp() override {
    picker.SetEmotions(&pictures);
    picker.onSend = [this](const std::string& s) { sent.push_back(s); };
    const POINT corner = EmotionPicker::kBottomLeft;
    picker.Create(&host.root, RECT{corner.x, corner.y, corner.x, corner.y});
    picker.SetVisible(1);
  }
  POINT Cell(int row, int column) {
    const RECT w = picker.WindowRect();
    return POINT{w.left + 4 + 24 * column + 12, w.top + 18 + 24 * row + 12};
  }
};

TEST_F(PickerFixture, GridOfTheListMatchesTheReference) {
  EXPECT_EQ(picker.Count(), 42u) << "the pack's emotions";
  EXPECT_EQ(picker.Columns(), 7);
  EXPECT_EQ(picker.Rows(), 6);
  EXPECT_EQ(picker.GetRect()->right - picker.GetRect()->left, 178);
  EXPECT_EQ(picker.GetRect()->bottom - picker.GetRect()->top, 174);
  const POINT p = Cell(2, 3);
  host.Mouse(WM_MOUSEMOVE, p.x, p.y);
  EXPECT_EQ(picker.HoverRow(), 2);
  EXPECT_EQ(picker.HoverColumn(), 3);
  host.ExpectScreen("emotion_picker", RECT{30, 332, 230, 528});
}

TEST_F(PickerFixture, AClickSendsTheEmotionsNameAndHides) {
  const POINT p = Cell(1, 2);  // emotion 9
  host.Click(p.x, p.y);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], "\\" + pictures.Names()[9] + "\\");
  EXPECT_EQ(sent[0].front(), '\\');
  EXPECT_EQ(sent[0].back(), '\\');
  EXPECT_FALSE(picker.IsVisible());
}

TEST_F(PickerFixture, CloseButtonAndAClickElsewhereHide) {
  const RECT c = picker.CloseButton().WindowRect();
  host.Click((c.left + c.right) / 2, (c.top + c.bottom) / 2);
  EXPECT_FALSE(picker.IsVisible());
  EXPECT_TRUE(sent.empty());

  // A second control takes the click: the picker loses the click focus.
  struct Other : Control {
    int32_t OnMessage(uint32_t msg, uintptr_t, intptr_t, int* handled) override {
      if (msg == WM_LBUTTONDOWN) *handled = 1;
      return 0;
    }
  } other;
  other.Create(&host.root, RECT{0, 0, 100, 100});
  picker.SetVisible(1);
  const POINT p = Cell(0, 0);
  host.Mouse(WM_MOUSEMOVE, p.x, p.y);
  host.Mouse(WM_LBUTTONDOWN, p.x + 1000, p.y);  // nowhere near: nothing happens
  host.Mouse(WM_LBUTTONUP, p.x, p.y);
  sent.clear();
  picker.SetVisible(1);
  host.Mouse(WM_MOUSEMOVE, p.x, p.y);
  host.Mouse(WM_LBUTTONDOWN, p.x, p.y);
  host.Mouse(WM_LBUTTONUP, p.x, p.y);
  EXPECT_EQ(sent.size(), 1u);
  picker.SetVisible(1);
  host.Mouse(WM_LBUTTONDOWN, 50, 50);
  EXPECT_FALSE(picker.IsVisible()) << "the click went to another control";
}

// Text into a keyed surface: which columns of the rows got ink or pictures.
struct TextSurface {
  XBitmap bitmap;
  TextSurface(int w, int h) {
    bitmap.Create(w, h);
    const uint16_t key = COLOUR_KEY;
    bitmap.FillColour(&key);
  }
  bool Drawn(int x0, int x1, int y0, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (bitmap.GetRow(y)[x] != COLOUR_KEY) return true;
    return false;
  }
};

TEST(EmotionText, TextThenTheNamedPictureAfterIt) {
  PanelHost host;
  TextSurface s(144, 60);
  const std::string text = Utf8ToGbk("你好") + "\\smile.bmp\\";
  DrawEmotionText(s.bitmap, text.c_str(), -1, nullptr, 0xFFFFFF, 90, GbkText("宋体"));
  EXPECT_TRUE(s.Drawn(0, 20, 0, 16)) << "the two characters";
  XBitmap smile;
  ASSERT_TRUE(smile.LoadFile("res\\gameemotions\\smile.bmp"));
  // The picture follows the text's width: nothing of it at its left, and
  // its own pixels (where not transparent) right after the text.
  int textRight = 0;
  for (int x = 0; x < 144; ++x)
    if (s.Drawn(x, x + 1, 0, 12)) textRight = x;
  EXPECT_GT(textRight, 20) << "the picture after the text";
  EXPECT_LT(textRight, 24 + 22 + 4);
  EXPECT_FALSE(s.Drawn(0, 144, 30, 60)) << "one row only";
}

TEST(EmotionText, TokensThatAreNoPlainPictureNameDrawNothing) {
  PanelHost host;
  const char* texts[] = {"\\ab\\",
                         "\\../res/gameemotions/smile.bmp\\",
                         "\\missing.bmp\\",
                         "\\smile.png\\",
                         "\\.bmp\\",
                         "\\smile.bmp"};  // no closing backslash: still a token, which is fine
  for (const char* t : texts) {
    TextSurface s(144, 60);
    DrawEmotionText(s.bitmap, t, -1, nullptr, 0xFFFFFF, 90, GbkText("宋体"));
    const bool drawn = s.Drawn(0, 144, 0, 60);
    if (std::string(t) == "\\smile.bmp") EXPECT_TRUE(drawn) << t;
    else EXPECT_FALSE(drawn) << t;
  }
  const std::string longToken = "\\" + std::string(kMaxEmotionTokenBytes, 'a') + ".bmp\\";
  TextSurface s(144, 60);
  DrawEmotionText(s.bitmap, longToken.c_str(), -1, nullptr, 0xFFFFFF, 90, GbkText("宋体"));
  EXPECT_FALSE(s.Drawn(0, 144, 0, 60));
}

TEST(EmotionText, ACharacterEndingInTheBackslashByteOpensNoToken) {
  PanelHost host;
  // "乗" is 0x81 0x5C: its second byte is the token mark's byte. Read as a
  // mark, the token would be empty and "smile.bmp" would show as text.
  const std::string text = Utf8ToGbk("乗") + "\\smile.bmp\\";
  ASSERT_EQ(uint8_t(text[1]), 0x5C);
  TextSurface s(144, 60);
  DrawEmotionText(s.bitmap, text.c_str(), -1, nullptr, 0xFFFFFF, 90, GbkText("宋体"));
  int right = 0;
  for (int x = 0; x < 144; ++x)
    if (s.Drawn(x, x + 1, 0, 30)) right = x;
  EXPECT_GT(right, 16) << "the picture after the character";
  EXPECT_LT(right, 16 + 22 + 4) << "no token text";
}

TEST(CustomFaceName, PlainPictureNamesInTheFolderOnly) {
  struct Case {
    std::string name;
    bool ok;
  } cases[] = {
      {"face.png", true},
      {"FACE.JPG", true},
      {Utf8ToGbk("乗") + ".bmp", true},  // a trail byte 0x5C is no separator
      {"a\\b.png", false},
      {"a/b.png", false},
      {"../face.png", false},
      {".face.png", false},
      {"face", false},
      {"face.exe", false},
      {"face\x01.png", false},
      {"c:face.png", false},
      {std::string("\x81") + ".png", false},  // a lead byte without its trail byte
      {std::string(kMaxFaceNameBytes, 'a') + ".png", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsAcceptableFaceName(c.name), c.ok) << c.name;
}

TEST(EmotionText, LongTextWrapsAndStopsAboveTheBottom) {
  PanelHost host;
  TextSurface s(144, 60);
  const std::string text = Utf8ToGbk("红球进袋得一分，接着打彩球；彩球进袋后放回置球点，直到红球全部打完。");
  DrawEmotionText(s.bitmap, text.c_str(), -1, nullptr, 0xFFFFFF, 90, GbkText("宋体"));
  EXPECT_TRUE(s.Drawn(0, 144, 0, 14));
  EXPECT_TRUE(s.Drawn(0, 144, 16, 30)) << "a second row";
  EXPECT_FALSE(s.Drawn(0, 144, 56, 60));
}

}  // namespace
