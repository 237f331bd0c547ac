/*
 * Owns the pixels and the list of changed rectangles. Drawing code reports changes through the
 * callback in dc_, which leads back to MarkDirty; TakeDirty then hands the list over and leaves it
 * empty.
 */
#include "platform/BackBuffer.h"

#include <algorithm>

namespace {
constexpr size_t kMaxRects = 64;

bool Contains(const DirtyRect& outer, const DirtyRect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}
}  // namespace

BackBuffer::BackBuffer(int width, int height)
    : width_(width), height_(height), pixels_(size_t(width) * size_t(height), 0) {
  // dc_ holds raw pointers to the pixels and to this object, so pixels_ must not be resized and
  // the object must not move.
  dc_ = DeviceContext{pixels_.data(), width_, height_, width_ * 2, &BackBuffer::OnMarkDirty, this};
}

void BackBuffer::OnMarkDirty(void* owner, int x, int y, int w, int h) {
  static_cast<BackBuffer*>(owner)->MarkDirty(x, y, w, h);
}

void BackBuffer::MarkDirty(int x, int y, int w, int h) {
  // Widen before adding so that extreme values cannot overflow.
  int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
  // With x = -5 and w = 10 the edges become 0 and 5, leaving a width of 5.
  int64_t x1 = std::min<int64_t>(int64_t(x) + w, width_), y1 = std::min<int64_t>(int64_t(y) + h, height_);
  if (x1 <= x0 || y1 <= y0) return;
  DirtyRect r{int(x0), int(y0), int(x1 - x0), int(y1 - y0)};
  for (const DirtyRect& d : dirty_)
    if (Contains(d, r)) return;
  std::erase_if(dirty_, [&](const DirtyRect& d) { return Contains(r, d); });
  dirty_.push_back(r);
  if (dirty_.size() > kMaxRects) {
    DirtyRect box = dirty_.front();
    for (const DirtyRect& d : dirty_) {
      // The far edges are taken before box.x and box.y move, as they are computed from them.
      int bx1 = std::max(box.x + box.w, d.x + d.w), by1 = std::max(box.y + box.h, d.y + d.h);
      box.x = std::min(box.x, d.x);
      box.y = std::min(box.y, d.y);
      box.w = bx1 - box.x;
      box.h = by1 - box.y;
    }
    dirty_.assign(1, box);
  }
}

std::vector<DirtyRect> BackBuffer::TakeDirty() {
  std::vector<DirtyRect> out;
  out.swap(dirty_);
  return out;
}
