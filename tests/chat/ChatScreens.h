#pragma once
// Screenshot comparison for the chat panels: a region of the tree's canvas
// is written as PNG next to the test program and compared pixel for pixel
// with tests/chat/ref/<name>.png. CUEVORA_UPDATE_REFS=1 writes the reference
// from this run instead (scripts/update-chat-refs.sh).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "interfaces/ICanvas.h"
#include "tests/support/ScreenCompare.h"

inline void ExpectScreen(ICanvas* canvas, const RECT& r, const std::string& name) {
  ASSERT_NE(canvas, nullptr);
  ExpectSameAsReference(canvas->GetRow(r.top) + r.left, r.right - r.left, r.bottom - r.top, canvas->GetDesc()->pitch,
                        std::filesystem::absolute(name + ".png"),
                        std::filesystem::path(CUEVORA_TEST_SOURCE_DIR) / "ref" / (name + ".png"));
}
