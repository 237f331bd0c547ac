// The dirty-rectangle canvas: drawing clipped to list A, presenting only the
// dirty parts, and the switch to drawing everything.
#include <gtest/gtest.h>

#include <vector>

#include "CanvasTestSupport.h"

namespace {

struct Window {
  std::vector<uint16_t> pixels;
  DeviceContext dc;
  std::vector<RECT> marked;
  // Each row takes w * 2 bytes because a pixel is 16 bits. The context keeps both the buffer
  // address and this, which comes back to Mark as owner, so a copied or moved Window would still
  // report to the old one.
  Window(int w, int h) : pixels(size_t(w) * h, 0) { dc = DeviceContext{pixels.data(), w, h, w * 2, &Mark, this}; }
  static void Mark(void* owner, int x, int y, int w, int h) {
    // Size is turned into exclusive right and bottom edges, so a report can be compared field by
    // field with a RECT.
    static_cast<Window*>(owner)->marked.push_back(RECT{x, y, x + w, y + h});
  }
  uint16_t At(int x, int y) const { return pixels[size_t(y) * dc.width + x]; }
};

// A canvas with a target attached. The target gets its size only from the canvas's Create, and
// Count relies on that size: the default rig has 20 * 10 = 200 pixels.
struct CanvasRig {
  Owned<ICanvas> canvas = MakeCanvas();
  Owned<ISurface> target = MakeSurface();
  CanvasRig(int w = 20, int h = 10) {
    canvas->SetTarget(target.get());
    canvas->Create(w, h);
    // With 0 instead, PresentDirty goes by list B, as the two-list part of the present test shows.
    canvas->SetSingleList(1);
    // Cleared on the target directly: a Fill through the canvas would draw nothing while no
    // rectangle is dirty.
    target->Fill(0, nullptr);
  }
  // Reads the target rather than the canvas, so the count shows exactly which area survived
  // clipping.
  int Count(uint16_t colour) {
    int n = 0;
    for (int y = 0; y < target->GetHeight(); ++y)
      for (int x = 0; x < target->GetWidth(); ++x) n += At(target.get(), x, y) == colour;
    return n;
  }
};

TEST(Canvas, NothingWorksWithoutATarget) {
  auto c = MakeCanvas();
  RECT r{0, 0, 5, 5};
  c->AddDirty(&r);
  // The rectangle is dropped, not kept for a target attached later.
  EXPECT_EQ(c->GetDirtyList()->count, 0);
  EXPECT_EQ(c->IsValid(), 0);
  // Failure here differs from a Fill with a target but an empty list, which returns 1.
  EXPECT_EQ(c->Fill(1, nullptr), 0);
  EXPECT_EQ(c->IsTransparentAt({0, 0}), 1);
  EXPECT_EQ(c->GetSingleList(), 1);
  EXPECT_EQ(c->Reserved(5), 1);
}

TEST(Canvas, DrawingIsClippedToTheDirtyRectangles) {
  CanvasRig rig;
  // Nothing dirty: nothing drawn, still success.
  EXPECT_EQ(rig.canvas->Fill(7, nullptr), 1);
  EXPECT_EQ(rig.Count(7), 0);
  rig.canvas->AddDirtyXYWH(0, 0, 5, 5);
  EXPECT_EQ(rig.canvas->Fill(7, nullptr), 1);
  EXPECT_EQ(rig.Count(7), 25);
  EXPECT_EQ(At(rig.target.get(), 4, 4), 7);
  RECT part{3, 3, 10, 10};
  EXPECT_EQ(rig.canvas->Fill(8, &part), 1);
  // (3,3,10,10) meets the dirty square (0,0,5,5) in (3,3,5,5), which is 2 * 2 pixels.
  EXPECT_EQ(rig.Count(8), 4);

  // Without this the old 5 by 5 square would stay dirty and add to the counts below.
  rig.canvas->ClearDirty();
  RECT a{2, 2, 6, 4}, b{10, 0, 12, 10};
  rig.canvas->AddDirty(&a);
  rig.canvas->AddDirty(&b);
  auto sprite = MakeSurface(20, 10, 9);
  EXPECT_EQ(rig.canvas->Blit(0, 0, sprite.get(), BLIT_COPY), 1);
  // a covers 4 * 2 pixels, b covers 2 * 10, and they do not overlap.
  EXPECT_EQ(rig.Count(9), 8 + 20);
  // Positions inside a rectangle's view are the canvas's own.
  auto one = MakeSurface(1, 1, 0x5555);
  EXPECT_EQ(rig.canvas->Blit(11, 7, one.get(), BLIT_COPY), 1);
  EXPECT_EQ(At(rig.target.get(), 11, 7), 0x5555);
  // A mode without a routine is reported as 0, unlike drawing that is merely clipped away.
  EXPECT_EQ(rig.canvas->Blit(0, 0, one.get(), 6), 0);
  RECT fill{0, 0, 20, 10};
  EXPECT_EQ(rig.canvas->FillRect(&fill, 3, FILL_SOLID, 0), 1);
  EXPECT_EQ(rig.Count(3), 28);
  EXPECT_EQ(rig.canvas->DrawLine({0, 5}, {20, 5}, 4, LINE_SOLID, 0), 1);
  // Row 5 lies below a, which ends at row 4, so only columns 10 and 11 of b receive the line.
  EXPECT_EQ(rig.Count(4), 2);
  EXPECT_EQ(At(rig.target.get(), 10, 5), 4);
}

TEST(Canvas, AllDirtyDrawsAndPresentsEverything) {
  CanvasRig rig;
  for (int i = 0; i < 101; ++i) rig.canvas->AddDirtyXYWH((i % 10) * 2, (i / 10), 1, 1);
  EXPECT_EQ(rig.canvas->GetDirtyList()->allDirty, 1);
  EXPECT_EQ(rig.canvas->Fill(6, nullptr), 1);
  // The whole canvas is drawn, although the rectangles added were single pixels.
  EXPECT_EQ(rig.Count(6), 200);
  RECT far{500, 500, 600, 600};
  // Once everything is dirty, coordinates no longer matter: even a rectangle far outside the
  // canvas intersects.
  EXPECT_EQ(rig.canvas->IntersectsDirty(&far), 1);
  Window w(20, 10);
  EXPECT_EQ(rig.canvas->PresentDirty(&w.dc, 0, 0, 0, 0, 20, 10), 1);
  // One report covers the whole area instead of one for each rectangle.
  ASSERT_EQ(w.marked.size(), 1u);
  EXPECT_EQ(w.At(19, 9), 6);
}

TEST(Canvas, PresentCopiesOnlyTheDirtyParts) {
  CanvasRig rig;
  // The whole target gets the colour while only a and b are dirty, so copying too much would push
  // the count above 28.
  rig.target->Fill(0x1111, nullptr);
  RECT a{2, 2, 6, 4}, b{10, 0, 12, 10};
  rig.canvas->AddDirty(&a);
  rig.canvas->AddDirty(&b);
  Window w(20, 10);
  ASSERT_EQ(rig.canvas->PresentDirty(&w.dc, 0, 0, 0, 0, 20, 10), 1);
  ASSERT_EQ(w.marked.size(), 2u);
  int copied = 0;
  for (uint16_t p : w.pixels) copied += p == 0x1111;
  EXPECT_EQ(copied, 8 + 20);
  EXPECT_EQ(rig.canvas->GetDirtyList()->count, 2);  // presenting does not clear
  // Part of the canvas to another place of the window.
  Window w2(20, 10);
  // After the context come the window position (5,5), the canvas position (3,0) and the size 8 by
  // 4. Canvas points therefore move by (+2,+5).
  ASSERT_EQ(rig.canvas->PresentDirty(&w2.dc, 5, 5, 3, 0, 8, 4), 1);
  // (3,0,11,4) meets b in (10,0,11,4) and a in (3,2,6,4), in list order.
  ASSERT_EQ(w2.marked.size(), 2u);
  // b's part (10,0,11,4) moves to (12,5,13,9).
  EXPECT_EQ(w2.marked[0].left, 12);
  EXPECT_EQ(w2.marked[0].bottom, 9);
  // a's part (3,2,6,4) moves to (5,7,8,9).
  EXPECT_EQ(w2.marked[1].left, 5);
  EXPECT_EQ(w2.marked[1].top, 7);
  EXPECT_EQ(w2.marked[1].right, 8);
  // Two-list mode presents list B.
  rig.canvas->SetSingleList(0);
  Window w3(20, 10);
  ASSERT_EQ(rig.canvas->PresentDirty(&w3.dc, 0, 0, 0, 0, 20, 10), 1);
  // AddDirty filled list A only, so list B is empty and the call succeeds without reporting
  // anything.
  EXPECT_TRUE(w3.marked.empty());
  rig.canvas->AddDirtyBoth(&a);
  EXPECT_EQ(rig.canvas->GetDirtyListB()->count, 1);
  EXPECT_EQ(rig.canvas->IntersectsActiveDirty(&a), 1);
  // b is still in list A, but the active list is now B, which holds just a.
  EXPECT_EQ(rig.canvas->IntersectsActiveDirty(&b), 0);
}

TEST(Canvas, ListOperations) {
  CanvasRig rig;
  RECT r{0, 0, 10, 10}, s{3, 0, 6, 10};
  rig.canvas->AddDirty(&r);
  rig.canvas->SubtractDirty(&s);
  // Cutting out columns 3 to 5 leaves (0,0,3,10) and (6,0,10,10).
  EXPECT_EQ(rig.canvas->GetDirtyList()->count, 2);
  rig.canvas->AddDirty(&s);
  rig.canvas->CoalesceDirty();
  // Adding s back closes the gap, and the three strips of equal height merge into one.
  EXPECT_EQ(rig.canvas->GetDirtyList()->count, 1);
  rig.canvas->AddDirtyListB(rig.canvas->GetDirtyList());
  EXPECT_EQ(rig.canvas->GetDirtyListB()->count, 1);
  auto other = MakeCanvas();
  // The other canvas has no target to draw on.
  EXPECT_EQ(rig.canvas->OutlineDirty(other.get(), 1), 0);
  EXPECT_EQ(rig.canvas->OutlineDirtyB(rig.canvas.get(), 0xFFFF), 1);
  // Column 0 is the left edge of the single rectangle (0,0,10,10).
  EXPECT_EQ(At(rig.target.get(), 0, 5), 0xFFFF);
  rig.canvas->MarkAllDirtyB();
  EXPECT_EQ(rig.canvas->GetDirtyListB()->allDirty, 1);
  rig.canvas->ClearDirtyB();
  EXPECT_EQ(rig.canvas->GetDirtyListB()->allDirty, 0);
}

TEST(Canvas, CanvasToCanvasBlits) {
  CanvasRig rig, source;
  source.target->Fill(0x2222, nullptr);
  rig.canvas->AddDirtyXYWH(0, 0, 4, 4);
  // The source canvas has no dirty rectangles, yet its pixels are read: only the receiving
  // canvas's list clips.
  EXPECT_EQ(rig.canvas->BlitCanvas(0, 0, source.canvas.get(), BLIT_COPY), 1);
  EXPECT_EQ(rig.Count(0x2222), 16);
  // Needed because the block at (10,0) lies outside the 4 by 4 square and would otherwise be
  // clipped away. It adds 2 * 2 pixels to the 16.
  rig.canvas->MarkAllDirty();
  EXPECT_EQ(rig.canvas->BlitCanvasRect(10, 0, 2, 2, source.canvas.get(), 0, 0, BLIT_COPY), 1);
  EXPECT_EQ(rig.Count(0x2222), 20);
}

}  // namespace
