// Text and fills through the 32-bit drawing area into canvas surfaces.
#include "client/widgets/GdiBitmap.h"

#include <gtest/gtest.h>

#include "CanvasObjects.h"
#include "client/widgets/XBitmap.h"
#include "platform/Gbk.h"

TEST(GdiBitmap, StartsMagentaAndConvertsFills) {
  GdiBitmap gdi;
  EXPECT_EQ(gdi.GetSurface(), nullptr);
  EXPECT_EQ(gdi.Create(nullptr, 0, 5), nullptr);
  EXPECT_EQ(gdi.Create(nullptr, 5, GdiBitmap::kMaxSide + 1), nullptr);
  ASSERT_NE(gdi.Create(nullptr, 6, 3), nullptr);
  ISurface* s = gdi.GetSurface();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetWidth(), 6);
  // Row 2, column 5 is the last pixel of 6 x 3, so the key fill has to reach the far corner.
  EXPECT_EQ(s->GetRow(2)[5], COLOUR_KEY);
  gdi.FillSolid(0x0000FF);  // COLORREF red
  // Red is the low byte of a COLORREF but the top five bits of a 5-6-5 pixel, so 0x0000FF becomes
  // 0xF800.
  EXPECT_EQ(gdi.GetSurface()->GetRow(0)[0], 0xF800);
}

TEST(XBitmap, FillRectGdiAndDrawTextInto) {
  XBitmap bitmap;
  ASSERT_EQ(bitmap.Create(120, 24), 1);
  const uint16_t black = 0;
  bitmap.FillColour(&black);
  // Clipped to 120 x 24 this leaves columns 0 to 9 and rows 2 to 23. Right and bottom are
  // exclusive, so column 10 stays black.
  const RECT part{-5, 2, 10, 40};
  bitmap.FillRectGdi(0x00FF00, &part);  // green, clipped to the surface
  EXPECT_EQ(bitmap.GetRow(2)[0], 0x07E0);
  EXPECT_EQ(bitmap.GetRow(23)[9], 0x07E0);
  EXPECT_EQ(bitmap.GetRow(1)[0], 0x0000);
  EXPECT_EQ(bitmap.GetRow(2)[10], 0x0000);

  const uint16_t grey = 0x4208;
  bitmap.FillColour(&grey);
  const RECT area{10, 4, 110, 24};
  const int32_t width = bitmap.DrawTextInto(GbkText("总得分 123"), &area, 0xFFFFFF, 90, GbkText("宋体"), 0);
  EXPECT_GT(width, 30);
  EXPECT_LT(width, 100);
  int ink = 0, other = 0;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 120; ++x) {
      const uint16_t p = bitmap.GetRow(y)[x];
      if (p == 0xFFFF) {
        ++ink;
        EXPECT_TRUE(x >= 10 && y >= 4) << x << "," << y;
      } else if (p != grey) {
        // A blended glyph edge would be counted here just like a key pixel, so the text has to
        // come out in pure white.
        ++other;
      }
    }
  EXPECT_GT(ink, 20);
  EXPECT_EQ(other, 0);  // the key background never reaches the picture
  EXPECT_EQ(bitmap.DrawTextInto(nullptr, nullptr, 0, 90, "", 0), 0);
  XBitmap empty;
  EXPECT_EQ(empty.DrawTextInto("x", nullptr, 0, 90, "", 0), 0);
}
