/*
 * Keeps a number as decimal digits together with its place and pictures; changes mark rect_ dirty
 * through canvas_, and Paint draws from the stored digits.
 */
#pragma once
// A number on a small background picture: the points still on the table.
#include <cstdint>
#include <string>
#include <vector>

#include "client/widgets/XAlphaBitmap.h"
#include "client/widgets/XBitmap.h"
#include "interfaces/ICanvas.h"

class NumberLabel {
 public:
  NumberLabel() = default;
  NumberLabel(const NumberLabel&) = delete;
  NumberLabel& operator=(const NumberLabel&) = delete;

  void Load(const std::string& programDir);
  // Marks nothing dirty by itself.
  void SetRect(const RECT& r) { rect_ = r; }
  void SetCanvas(ICanvas* canvas) { canvas_ = canvas; }
  void SetVisible(bool visible);
  bool Visible() const { return visible_; }
  // 0..999; the digits most significant first.
  void SetNumber(int32_t v);
  const std::vector<int>& Digits() const { return digits_; }
  void Paint(ICanvas* canvas);

 private:
  void Invalidate() {
    if (canvas_) canvas_->AddDirty(&rect_);
  }
  XBitmap background_;
  XAlphaBitmap strip_;
  // Not owned. While it is null, changes are stored but no repaint is requested.
  ICanvas* canvas_ = nullptr;
  RECT rect_{0, 0, 0, 0};
  bool visible_ = false;
  // Empty until the first SetNumber; Paint then draws the background alone.
  std::vector<int> digits_;
};
