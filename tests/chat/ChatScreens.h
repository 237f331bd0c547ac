#pragma once
// Screenshot comparison for the chat panels: a region of the tree's canvas
// is written as PNG next to the test program and compared pixel for pixel
// with tests/chat/ref/<name>.png. CUEVORA_UPDATE_REFS=1 writes the reference
// from this run instead (scripts/update-chat-refs.sh).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "interfaces/ICanvas.h"
#include "platform/PngWriter.h"

inline void ExpectScreen(ICanvas* canvas, const RECT& r, const std::string& name) {
  ASSERT_NE(canvas, nullptr);
  const int w = r.right - r.left, h = r.bottom - r.top;
  const int32_t pitch = canvas->GetDesc()->pitch;
  const std::filesystem::path out = std::filesystem::absolute(name + ".png");
  ASSERT_TRUE(WritePngRgb565(out, canvas->GetRow(r.top) + r.left, w, h, pitch));
  const std::filesystem::path ref = std::filesystem::path(CUEVORA_TEST_SOURCE_DIR) / "ref" / (name + ".png");
  if (const char* update = std::getenv("CUEVORA_UPDATE_REFS"); update && std::string(update) == "1") {
    std::filesystem::create_directories(ref.parent_path());
    std::filesystem::copy_file(out, ref, std::filesystem::copy_options::overwrite_existing);
  }
  std::vector<uint16_t> want;
  int rw = 0, rh = 0;
  ASSERT_TRUE(ReadPngRgb565(ref, want, &rw, &rh)) << "missing reference " << ref;
  ASSERT_EQ(rw, w);
  ASSERT_EQ(rh, h);
  int differing = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      differing += canvas->GetRow(r.top + y)[r.left + x] != want[size_t(y) * size_t(w) + size_t(x)];
  EXPECT_EQ(differing, 0) << "pixels differ from " << ref << "; this run's picture is " << out;
}
