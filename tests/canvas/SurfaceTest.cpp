// Surfaces and alpha surfaces: creation, views, attachment, queries and the
// copy to a device context.
#include <gtest/gtest.h>

#include <vector>

#include "CanvasTestSupport.h"

namespace {

TEST(ClassFactory, UnknownClassGivesNotImplementedAndNull) {
  void* out = reinterpret_cast<void*>(1);
  const GUID unknown = MakeGuid("{00000000-1111-2222-3333-444444444444}");
  EXPECT_EQ(DllGetClassObject(&unknown, &IID_ISurface, &out), E_NOTIMPL);
  EXPECT_EQ(out, nullptr);
}

// The class id alone decides what is made, so a caller gets an object even for an interface id
// that nobody defines.
TEST(ClassFactory, KnownClassesIgnoreTheInterfaceId) {
  for (const GUID& clsid : {CLSID_Surface, CLSID_AlphaSurface, CLSID_Canvas, CLSID_GlyphFont}) {
    void* out = nullptr;
    const GUID whatever = MakeGuid("{12345678-1234-1234-1234-123456789ABC}");
    ASSERT_EQ(DllGetClassObject(&clsid, &whatever, &out), S_OK);
    ASSERT_NE(out, nullptr);
    // A glyph font is not a surface, so it has to be released through its own interface; the other
    // three classes are released as surfaces.
    if (clsid == CLSID_GlyphFont) static_cast<IGlyphFont*>(out)->Release();
    else static_cast<ISurface*>(out)->Release();
  }
}

TEST(Surface, CreateChecksSizesAndRoundsThePitch) {
  auto s = MakeSurface();
  EXPECT_EQ(s->Create(0, 5), 0);
  EXPECT_EQ(s->Create(5, -1), 0);
  EXPECT_EQ(s->IsValid(), 0);
  EXPECT_EQ(s->GetWidth(), 0);
  // Without pixels SetParam returns null; on a created surface it returns the surface itself.
  EXPECT_EQ(s->SetParam(7), nullptr);
  struct Case { int w, pitch; };
  for (Case c : {Case{1, 8}, Case{3, 8}, Case{4, 8}, Case{5, 16}, Case{800, 1600}}) {
    SCOPED_TRACE(c.w);
    ASSERT_EQ(s->Create(c.w, 1), 1);
    // Rows are rounded up to a multiple of 8 bytes: 3 pixels are 6 bytes and take 8, 5 pixels are
    // 10 and take 16, while 800 pixels are 1600 and need no padding.
    EXPECT_EQ(s->GetDesc()->pitch, c.pitch);
  }
  EXPECT_EQ(s->Create(100000, 100000), 0);  // refused, not attempted
}

TEST(Surface, RowsAreBoundsChecked) {
  auto s = MakeSurface(4, 3, 0);
  EXPECT_EQ(s->GetRow(-1), nullptr);
  EXPECT_EQ(s->GetRow(3), nullptr);
  EXPECT_NE(s->GetRow(2), nullptr);
  EXPECT_EQ(s->SetParam(99), s.get());
  EXPECT_EQ(s->GetParam(), 99);
}

TEST(Surface, ViewsClipToTheSource) {
  auto src = MakeSurface(20, 10, 0);
  src->GetRow(0)[0] = 0x1234;
  src->SetParam(55);
  auto view = MakeSurface();
  // Columns -3 to 6 are asked for and 0 to 6 exist, so 7 remain. A plain view shifts its start and
  // reports origin 0, and it takes over the source's param.
  ASSERT_EQ(view->CreateView(src.get(), -3, 0, 10, 4), 1);
  EXPECT_EQ(view->GetWidth(), 7);
  // A view shares the source's pixels: same address, nothing copied.
  EXPECT_EQ(view->GetRow(0), src->GetRow(0));
  EXPECT_EQ(view->GetDesc()->originX, 0);
  EXPECT_EQ(view->GetParam(), 55);
  // From (18, 8) a 20 x 10 source has just 2 columns and 2 rows left.
  ASSERT_EQ(view->CreateView(src.get(), 18, 8, 10, 10), 1);
  EXPECT_EQ(view->GetWidth(), 2);
  EXPECT_EQ(view->GetHeight(), 2);
  EXPECT_EQ(view->GetRow(1), src->GetRow(9) + 18);
  // Past the edge: still 1, but an empty surface.
  ASSERT_EQ(view->CreateView(src.get(), 20, 0, 5, 5), 1);
  EXPECT_EQ(view->IsValid(), 0);
  // An empty source is an error and gives 0, while a rectangle outside a valid source gives 1 and
  // an empty view.
  EXPECT_EQ(view->CreateView(MakeSurface().get(), 0, 0, 1, 1), 0);
  Owned<ISurface> nv(src->NewView(2, 2, 3, 3));
  ASSERT_NE(nv, nullptr);
  EXPECT_EQ(nv->GetRow(0), src->GetRow(2) + 2);
}

TEST(AlphaSurface, ViewsRememberWhatWasCutOff) {
  auto src = MakeAlphaSurface();
  ASSERT_EQ(src->Create(20, 10), 1);
  src->SetParam(9);
  auto view = MakeAlphaSurface();
  // Cutting leaves 10 - 3 = 7 columns and 5 - 2 = 3 rows. Unlike a plain view, the alpha view
  // keeps the cut amount as a negative origin and starts with param 0.
  ASSERT_EQ(view->CreateView(src.get(), -3, -2, 10, 5), 1);
  const auto* d = static_cast<AlphaSurfaceDesc*>(view->GetDesc());
  EXPECT_EQ(d->originX, -3);
  EXPECT_EQ(d->originY, -2);
  EXPECT_EQ(d->width, 7);
  EXPECT_EQ(d->height, 3);
  EXPECT_EQ(d->param, 0);
  // The view owns no opacity buffer; it points into the source's, so the source has to outlive it.
  EXPECT_EQ(d->ownedAlpha, nullptr);
  EXPECT_EQ(view->GetAlphaRow(0), src->GetAlphaRow(0));
  ASSERT_EQ(view->CreateView(src.get(), 4, 3, 2, 2), 1);
  EXPECT_EQ(view->GetAlphaRow(1), src->GetAlphaRow(4) + 4);
  // Only alpha surfaces can be viewed by an alpha surface.
  auto plain = MakeSurface(4, 4, 0);
  EXPECT_EQ(view->CreateView(plain.get(), 0, 0, 2, 2), 0);
  Owned<ISurface> nv(src->NewView(30, 0, 2, 2));
  EXPECT_NE(nv, nullptr);  // returned even when empty
  // NewView does not signal an empty result with null, so callers must ask IsValid.
  EXPECT_EQ(nv->IsValid(), 0);
}

TEST(AlphaSurface, BlitRespectsTheViewsOrigin) {
  auto src = MakeAlphaSurface();
  src->Create(10, 1);
  for (int x = 0; x < 10; ++x) src->GetRow(0)[x] = uint16_t(x + 1);
  auto view = MakeAlphaSurface();
  view->CreateView(src.get(), -3, 0, 10, 1);  // 7 wide, origin -3
  auto dst = MakeSurface(12, 1, 0);
  // The negative origin is subtracted from the position: the first visible pixel lands at 0 + 3 =
  // 3 and the seventh at 9. The image thus stays where it would be if nothing had been cut.
  ASSERT_EQ(dst->Blit(0, 0, view.get(), BLIT_COPY), 1);
  EXPECT_EQ(At(dst.get(), 2, 0), 0);
  EXPECT_EQ(At(dst.get(), 3, 0), 1);
  EXPECT_EQ(At(dst.get(), 9, 0), 7);
}

TEST(Surface, AttachUsesTheCallersBuffer) {
  // A row of 5 pixels is 10 bytes and rounds up to 16, so it takes 8 elements; the extra 8 lie
  // behind the surface.
  std::vector<uint16_t> buffer(8 * 2 + 8, 0xAAAA);
  auto s = MakeSurface();
  EXPECT_EQ(s->Attach(0, 2, buffer.data()), 0);
  EXPECT_EQ(s->Attach(5, 2, nullptr), 0);
  ASSERT_EQ(s->Attach(5, 2, buffer.data()), 1);
  EXPECT_EQ(s->GetRow(1), buffer.data() + 8);
  s->Fill(0x1111, nullptr);
  EXPECT_EQ(buffer[8 + 4], 0x1111);
  EXPECT_EQ(buffer[8 + 5], 0xAAAA);  // the row padding is not the surface's
  auto a = MakeAlphaSurface();
  // An attached alpha surface expects one buffer: first the colours, 2 rows of 16 bytes, then the
  // opacities from byte 32 with 5 rounded up to 8 bytes per row. That makes 48 bytes.
  std::vector<uint8_t> both(16 * 2 + 16);
  ASSERT_EQ(a->Attach(5, 2, both.data()), 1);
  EXPECT_EQ(a->GetAlphaRow(0), both.data() + 32);
  EXPECT_EQ(a->GetAlphaRow(1), both.data() + 40);
}

TEST(Surface, TransparencyTests) {
  auto s = MakeSurface(3, 1, 0);
  s->GetRow(0)[1] = COLOUR_KEY;
  EXPECT_EQ(s->IsTransparentAt({0, 0}), 0);
  EXPECT_EQ(s->IsTransparentAt({1, 0}), 1);
  // Points outside the surface count as transparent.
  EXPECT_EQ(s->IsTransparentAt({3, 0}), 1);
  EXPECT_EQ(s->IsTransparentAt({0, -1}), 1);
  // On an alpha surface opacity alone decides: white with opacity 0 is transparent, and the colour
  // key with opacity 255 is not.
  auto a = MakeAlphaSurface();
  a->Create(2, 1);
  a->GetRow(0)[0] = 0xFFFF;
  a->GetAlphaRow(0)[0] = 0;
  a->GetRow(0)[1] = COLOUR_KEY;
  a->GetAlphaRow(0)[1] = 255;
  EXPECT_EQ(a->IsTransparentAt({0, 0}), 1);
  EXPECT_EQ(a->IsTransparentAt({1, 0}), 0);
}

// A device context in memory that records the rectangles reported as changed. dc holds the address
// of the pixels and of the Target itself, so a copied or moved Target would still write to and
// report to the first one.
struct Target {
  std::vector<uint16_t> pixels;
  DeviceContext dc;
  std::vector<RECT> marked;
  Target(int w, int h) : pixels(size_t(w) * h, 0xEEEE) {
    dc = DeviceContext{pixels.data(), w, h, w * 2, &Target::Mark, this};
  }
  // The callback gets a position and a size; the stored RECT has exclusive right and bottom edges.
  static void Mark(void* owner, int x, int y, int w, int h) {
    static_cast<Target*>(owner)->marked.push_back(RECT{x, y, x + w, y + h});
  }
  uint16_t At(int x, int y) const { return pixels[size_t(y) * dc.width + x]; }
};

TEST(Surface, BlitToDCCopiesTheClippedRectangleAndMarksIt) {
  auto s = MakeSurface(6, 4, 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) s->GetRow(y)[x] = uint16_t(y * 16 + x);
  Target t(5, 5);
  // Three rows remain below source row 1, so the 10 asked for become 3. They fall on target rows
  // -1 to 1, and the first is cut. Target row 0 therefore shows source row 2, and columns 3 and 4
  // show source columns 1 and 2.
  ASSERT_EQ(s->BlitToDC(&t.dc, 3, -1, 1, 1, 4, 10), 1);
  // Source rows 1-3 (h limited to height - ySrc), first one above the target.
  ASSERT_EQ(t.marked.size(), 1u);
  EXPECT_EQ(t.marked[0].left, 3);
  EXPECT_EQ(t.marked[0].top, 0);
  EXPECT_EQ(t.marked[0].right, 5);
  EXPECT_EQ(t.marked[0].bottom, 2);
  EXPECT_EQ(t.At(3, 0), 2 * 16 + 1);
  EXPECT_EQ(t.At(4, 1), 3 * 16 + 2);
  EXPECT_EQ(t.At(2, 0), 0xEEEE);
  EXPECT_EQ(t.At(3, 2), 0xEEEE);
  auto none = MakeSurface();
  // An empty surface and a position outside the target both return 1, as there is simply nothing
  // to copy.
  EXPECT_EQ(none->BlitToDC(&t.dc, 0, 0, 0, 0, 5, 5), 1);
  EXPECT_EQ(s->BlitToDC(&t.dc, 10, 10, 0, 0, 5, 5), 1);
  EXPECT_EQ(t.marked.size(), 1u);  // nothing visible, nothing marked
}

TEST(Surface, ReleaseOfARecreatedSurfaceFreesEverything) {
  // Leak checking of the sanitizer build watches this.
  auto s = MakeSurface();
  // Each Create replaces the buffer of the one before, which has to be freed on the way.
  for (int i = 1; i < 5; ++i) ASSERT_EQ(s->Create(i * 10, i), 1);
  auto a = MakeAlphaSurface();
  for (int i = 1; i < 5; ++i) ASSERT_EQ(a->Create(i * 10, i), 1);
  auto view = MakeAlphaSurface();
  view->CreateView(a.get(), 1, 1, 3, 3);
  // The view is dropped before its source is created anew, since the buffers it points to are
  // replaced then.
  view.reset();
  ASSERT_EQ(a->Create(3, 3), 1);
}

}  // namespace
