/*
 * Keeps a set of non-overlapping rectangles in fixed slots, chained through next[] in order of
 * top, then left. Add cuts a new rectangle around the stored ones, Subtract cuts holes into them,
 * and Coalesce joins side-by-side neighbours. Additions pass through Admit, which clips to the
 * bounds and turns a full list into a single all-dirty flag with no rectangles. While that flag is
 * set, adding and subtracting do nothing until Clear.
 */
#include "canvas/DirtyRects.h"

#include <algorithm>

namespace dirty {

namespace {

// The index must be linked, as count drops regardless. next[] has two roles: it chains used slots
// and marks unused ones with DIRTY_FREE, so resetting it is what frees the slot.
void Unlink(DirtyRectList& list, int32_t index) {
  if (list.head == index) {
    list.head = list.next[index];
  } else {
    for (int32_t i = list.head; i != DIRTY_END; i = list.next[i]) {
      if (list.next[i] == index) {
        list.next[i] = list.next[index];
        break;
      }
    }
  }
  list.next[index] = DIRTY_FREE;
  --list.count;
}

// Steps 1 and 2 of adding: false when the rectangle is not to be added.
bool Admit(DirtyRectList& list, RECT& r) {
  if (list.allDirty) return false;
  // Fullness is tested before the rectangle is, so even an empty one tips a full list into all
  // dirty. That loses precision but never a dirty pixel.
  if (list.count >= DIRTY_RECT_SLOTS) {
    MarkAll(list);
    return false;
  }
  if (Empty(r)) return false;
  r = Intersect(r, list.bounds);
  return !Empty(r);
}

// Stores r in the first free slot, linked in order of top, then left.
void Link(DirtyRectList& list, const RECT& r) {
  int32_t slot = 0;
  while (slot < DIRTY_RECT_SLOTS && list.next[slot] != DIRTY_FREE) ++slot;
  // Not reached after Admit, which lets a rectangle through only while count is below the number
  // of slots.
  if (slot == DIRTY_RECT_SLOTS) return;
  list.rects[slot] = r;
  ++list.count;
  // True when slot i belongs after r. Intersects ends its walk early on the strength of this
  // order.
  auto before = [&](int32_t i) {
    const RECT& o = list.rects[i];
    return o.top > r.top || (o.top == r.top && o.left >= r.left);
  };
  if (list.head == DIRTY_END || before(list.head)) {
    list.next[slot] = list.head;
    list.head = slot;
    return;
  }
  int32_t i = list.head;
  while (list.next[i] != DIRTY_END && !before(list.next[i])) i = list.next[i];
  list.next[slot] = list.next[i];
  list.next[i] = slot;
}

}  // namespace

RECT Intersect(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

void Init(DirtyRectList& list) {
  list.bounds = RECT{0, 0, 0, 0};
  Clear(list);
}

void Clear(DirtyRectList& list) {
  for (int32_t i = 0; i < DIRTY_RECT_SLOTS; ++i) {
    list.next[i] = DIRTY_FREE;
    list.rects[i] = RECT{0, 0, 0, 0};
  }
  list.count = 0;
  list.head = DIRTY_END;
  list.cursor = DIRTY_END;
  list.allDirty = 0;
}

void MarkAll(DirtyRectList& list) {
  // Dropping the links matters as much as the flag: walks over an all-dirty list then find
  // nothing, so callers must test allDirty first.
  if (list.allDirty) return;
  for (int32_t i = 0; i < DIRTY_RECT_SLOTS; ++i) list.next[i] = DIRTY_FREE;
  list.count = 0;
  list.head = DIRTY_END;
  list.cursor = DIRTY_END;
  list.allDirty = 1;
}

void SetBounds(DirtyRectList& list, int32_t width, int32_t height) { list.bounds = RECT{0, 0, width, height}; }

// Leaves the stored rectangles disjoint. The first one that overlaps n decides: it covers n, is
// swallowed by n, or splits n into up to four parts that are added recursively, since each may
// meet other rectangles.
void Add(DirtyRectList& list, RECT n) {
  for (;;) {
    if (!Admit(list, n)) return;
    bool restart = false;
    for (int32_t i = list.head; i != DIRTY_END; i = list.next[i]) {
      const RECT r = list.rects[i];
      if (!Overlap(r, n)) continue;
      if (n.left >= r.left && n.right <= r.right && n.top >= r.top && n.bottom <= r.bottom) return;
      // Only a rectangle strictly inside n on all four sides is removed. Its link is gone then, so
      // the walk cannot continue and starts again from the head.
      if (n.left < r.left && r.right < n.right && n.top < r.top && r.bottom < n.bottom) {
        Unlink(list, i);
        restart = true;
        break;
      }
      // Add the parts of n outside r, each checked against the whole list.
      const int32_t top = std::max(n.top, r.top), bottom = std::min(n.bottom, r.bottom);
      // With r from (10,10) to (20,20) and n from (0,0) to (30,15), the shared rows are 10 to 15.
      // The parts are (0,10)-(10,15) on the left, (20,10)-(30,15) on the right and (0,0)-(30,10)
      // above; nothing lies below.
      if (n.left < r.left) Add(list, RECT{n.left, top, r.left, bottom});
      if (r.right < n.right) Add(list, RECT{r.right, top, n.right, bottom});
      if (n.top < r.top) Add(list, RECT{n.left, n.top, n.right, r.top});
      if (r.bottom < n.bottom) Add(list, RECT{n.left, r.bottom, n.right, n.bottom});
      return;
    }
    if (!restart) {
      Link(list, n);
      return;
    }
  }
}

void AddRaw(DirtyRectList& list, RECT r) {
  if (Admit(list, r)) Link(list, r);
}

void Subtract(DirtyRectList& list, RECT s) {
  if (list.allDirty || list.count == 0) return;
  // Hits are gathered before anything changes, because unlinking and adding would upset the walk.
  // The saved indices stay good: new pieces only take free slots.
  int32_t hits[DIRTY_RECT_SLOTS];
  int32_t n = 0;
  for (int32_t i = list.head; i != DIRTY_END; i = list.next[i])
    if (Overlap(s, list.rects[i])) hits[n++] = i;
  for (int32_t k = 0; k < n; ++k) {
    const RECT r = list.rects[hits[k]];
    Unlink(list, hits[k]);
    const int32_t top = std::max(r.top, s.top), bottom = std::min(r.bottom, s.bottom);
    // Up to four pieces remain: cutting (4,4)-(6,6) from (0,0)-(10,10) leaves full-width strips
    // above and below and two side pieces over rows 4 to 6. They cannot overlap anything, so
    // AddRaw will do.
    if (r.top < s.top) AddRaw(list, RECT{r.left, r.top, r.right, s.top});
    if (r.left < s.left) AddRaw(list, RECT{r.left, top, s.left, bottom});
    if (s.right < r.right) AddRaw(list, RECT{s.right, top, r.right, bottom});
    if (s.bottom < r.bottom) AddRaw(list, RECT{r.left, s.bottom, r.right, r.bottom});
    // The pieces may have filled the list and made it all dirty. The remaining hits are then no
    // longer linked, and unlinking them would drive count below zero.
    if (list.allDirty) return;
  }
}

namespace {

// Merges the first neighbouring pair found; false when there is none.
bool MergeOnePair(DirtyRectList& list) {
  for (int32_t ia = list.head; ia != DIRTY_END; ia = list.next[ia]) {
    for (int32_t ib = list.next[ia]; ib != DIRTY_END; ib = list.next[ib]) {
      RECT& a = list.rects[ia];
      RECT& b = list.rects[ib];
      // Here a must touch b's left edge and share a row with it. The list order already gives
      // a.top <= b.top, so one comparison settles the rows.
      if (a.right != b.left || b.top >= a.bottom) continue;
      if (a.top < b.top) {
        // The rows of a beside b join b; a keeps the rows above b.
        if (b.bottom < a.bottom) {
          // With a (0,0)-(10,20) and b (10,5)-(30,15), a's tail (0,15)-(10,20) is stored apart, a
          // shrinks to rows 0 to 5 and b widens to (0,5)-(30,15).
          AddRaw(list, RECT{a.left, b.bottom, a.right, a.bottom});
        } else if (a.bottom < b.bottom) {
          AddRaw(list, RECT{b.left, a.bottom, b.right, b.bottom});
          b.bottom = a.bottom;
        }
        a.bottom = b.top;
        b.left = a.left;
      } else {
        // Same top: b takes over a's columns over their common rows.
        const RECT oldA = a, oldB = b;
        b.left = oldA.left;
        // Frees a slot before the remainder is added. The remainder may land in that very slot and
        // overwrite what a refers to, hence the copies.
        Unlink(list, ia);
        if (oldB.bottom < oldA.bottom) {
          AddRaw(list, RECT{oldA.left, oldB.bottom, oldA.right, oldA.bottom});
        } else if (oldA.bottom < oldB.bottom) {
          b.bottom = oldA.bottom;
          AddRaw(list, RECT{oldB.left, oldA.bottom, oldB.right, oldB.bottom});
        }
      }
      return true;
    }
  }
  return false;
}

}  // namespace

void Coalesce(DirtyRectList& list) {
  // Every merge widens a rectangle leftwards over a neighbour; the bound on
  // rounds only guards against a list whose links were corrupted by a caller.
  for (int round = 0; round < 1000; ++round) {
    if (list.allDirty || list.count < 2) return;
    if (!MergeOnePair(list)) return;
  }
}

bool Intersects(const DirtyRectList& list, RECT t) {
  if (list.allDirty) return true;
  t = Intersect(t, list.bounds);
  if (Empty(t)) return false;
  for (int32_t i = list.head; i != DIRTY_END; i = list.next[i]) {
    // The rectangles are sorted by top, so no later one can reach t either.
    if (list.rects[i].top > t.bottom) return false;
    if (Overlap(list.rects[i], t)) return true;
  }
  return false;
}

void AddList(DirtyRectList& list, DirtyRectList& from) {
  if (&list == &from) return;  // adding a list to itself changes nothing
  ForEach(from, [&](const RECT& r) {
    Add(list, r);
    return true;
  });
}

}  // namespace dirty
