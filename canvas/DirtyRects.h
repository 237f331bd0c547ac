#pragma once
// Operations on a DirtyRectList: adding with splitting so that rectangles
// never overlap, subtracting, coalescing neighbours and hit tests. The list
// lives in fixed slots; nothing here allocates.
#include "interfaces/DirtyRectList.h"

namespace dirty {

inline bool Empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }
inline bool Overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
RECT Intersect(const RECT& a, const RECT& b);

// Every slot free, no rectangles, allDirty off; bounds empty.
void Init(DirtyRectList& list);
void Clear(DirtyRectList& list);  // keeps the bounds
void MarkAll(DirtyRectList& list);
void SetBounds(DirtyRectList& list, int32_t width, int32_t height);

// Adds r, split around the rectangles already there.
void Add(DirtyRectList& list, RECT r);
// Adds r without looking at the others (r must not overlap them).
void AddRaw(DirtyRectList& list, RECT r);
void Subtract(DirtyRectList& list, RECT s);
void Coalesce(DirtyRectList& list);
bool Intersects(const DirtyRectList& list, RECT t);
// Adds every rectangle of from to list, iterating with from's cursor.
void AddList(DirtyRectList& list, DirtyRectList& from);

// Calls fn(rect) for each rectangle in order, using the list's cursor;
// fn returns false to stop.
template <class Fn>
void ForEach(DirtyRectList& list, Fn fn) {
  for (list.cursor = list.head; list.cursor != DIRTY_END;) {
    const int32_t i = list.cursor;
    list.cursor = list.next[i];
    if (!fn(list.rects[i])) break;
  }
  list.cursor = DIRTY_END;
}

}  // namespace dirty
