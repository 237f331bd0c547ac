#pragma once
// Screenshot comparison for every suite that draws: a rendering (RGB565
// pixels, or a screenshot already saved as PNG) is compared pixel for pixel
// with a checked-in reference PNG. A rendering that differs is kept as a file
// so that the failure can be looked at; one that matches is removed. CUEVORA_UPDATE_REFS=1 makes this run's
// rendering the reference instead of comparing (the scripts/update-*.sh).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/PngWriter.h"

inline bool UpdatingReferences() {
  const char* update = std::getenv("CUEVORA_UPDATE_REFS");
  return update && std::string(update) == "1";
}

// Where a screen test keeps its rendering named name: one file per process,
// so test programs of several build trees running at once never compare
// each other's pictures.
inline std::filesystem::path RenderingPath(const std::string& name) {
  return std::filesystem::temp_directory_path() /
         ("cuevora-screen-" + std::to_string(::getpid()) + "-" + name + ".png");
}

// Compares a saved rendering (a PNG) with the reference PNG, exactly.
inline void ExpectSameAsReference(const std::filesystem::path& rendering, const std::filesystem::path& reference) {
  if (UpdatingReferences()) {
    std::filesystem::create_directories(reference.parent_path());
    std::filesystem::copy_file(rendering, reference, std::filesystem::copy_options::overwrite_existing);
    std::error_code ec;
    std::filesystem::remove(rendering, ec);
    return;
  }
  std::vector<uint16_t> got, want;
  int gw = 0, gh = 0, rw = 0, rh = 0;
  ASSERT_TRUE(ReadPngRgb565(rendering, got, &gw, &gh)) << "unreadable rendering " << rendering;
  ASSERT_TRUE(ReadPngRgb565(reference, want, &rw, &rh)) << "missing reference " << reference;
  ASSERT_EQ(gw, rw) << reference;
  ASSERT_EQ(gh, rh) << reference;
  size_t differing = 0, first = 0;
  for (size_t i = 0; i < got.size(); ++i)
    if (got[i] != want[i] && differing++ == 0) first = i;
  EXPECT_EQ(differing, 0u) << reference.filename() << ": first difference at (" << first % size_t(gw) << ", "
                           << first / size_t(gw) << "); the rendering is at " << rendering;
  std::error_code ec;
  if (differing == 0) std::filesystem::remove(rendering, ec);
}

// Writes w x h RGB565 pixels (rows pitchBytes apart) to rendering as PNG and
// compares them with the reference PNG, exactly.
inline void ExpectSameAsReference(const uint16_t* pixels, int w, int h, int pitchBytes,
                                  const std::filesystem::path& rendering, const std::filesystem::path& reference) {
  ASSERT_NE(pixels, nullptr);
  ASSERT_TRUE(WritePngRgb565(rendering, pixels, w, h, pitchBytes)) << "cannot write " << rendering;
  ExpectSameAsReference(rendering, reference);
}
