// The canvas loader where the program directory holds no drawing library:
// every object request fails quietly apart from one line of text per call.
#include <gtest/gtest.h>

#include <string>

#include "client/widgets/CanvasLoader.h"
#include "client/widgets/TextBitmap.h"

namespace {

// Exercises the loader's failure path. After Load has thrown, the three create calls must return
// 0, leave the caller's pointer as it was and print one message each; a text bitmap created in the
// same situation must stay invalid and draw nothing. The counting helper restarts one character
// past each match, so overlapping matches would count too.
int Count(const std::string& haystack, const std::string& needle) {
  int n = 0;
  for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
  return n;
}

TEST(CanvasLoaderMissing, EveryRequestFailsLeavesTheSlotAndSaysSoOncePerCall) {
  CanvasLoader loader;
  EXPECT_THROW(loader.Load(), std::runtime_error);
  // A made-up non-null address that is only compared, never dereferenced. Starting from null, the
  // test could not tell an untouched slot from one cleared on failure.
  auto* marker = reinterpret_cast<ISurface*>(uintptr_t(0x1234));
  ISurface* surface = marker;
  ICanvas* canvas = reinterpret_cast<ICanvas*>(marker);
  IAlphaSurface* alpha = reinterpret_cast<IAlphaSurface*>(marker);
  testing::internal::CaptureStderr();
  EXPECT_EQ(loader.CreateSurface(&surface), 0);
  EXPECT_EQ(loader.CreateCanvas(&canvas), 0);
  EXPECT_EQ(loader.CreateAlphaSurface(&alpha), 0);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(surface, marker);
  EXPECT_EQ(canvas, reinterpret_cast<ICanvas*>(marker));
  EXPECT_EQ(alpha, reinterpret_cast<IAlphaSurface*>(marker));
  EXPECT_EQ(Count(log, "Can not load Canvas.dll"), 3) << log;
  EXPECT_FALSE(loader.IsLoaded());
}

TEST(CanvasLoaderMissing, TextBitmapIsNotCreatedAndDrawsNothing) {
  uint16_t pixel = 0;
  DeviceContext reference{&pixel, 1, 1, 2, nullptr, nullptr};
  TextBitmap bitmap;
  testing::internal::CaptureStderr();
  EXPECT_EQ(bitmap.Create(&reference, 20, 10), 0);
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(bitmap.IsValid());
  EXPECT_EQ(bitmap.DrawWrapped("abc", 3, nullptr, 0, 0), 0);
  bitmap.FillColour(0);  // no surface: nothing happens
}

}  // namespace
