// Every blit and fill mode of the library, at every kernel level the
// processor offers, against a plain per-pixel reference written from the
// arithmetic the modes are defined by. Random surfaces, sizes, positions,
// opacities and alpha patterns with a fixed seed; each failure names its case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <sstream>
#include <vector>

#include "CanvasTestSupport.h"
#include "canvas/RowKernels.h"

namespace {

// Keeps the low 16 bits, as a 16-bit word does on wrap: -1 becomes 0xFFFF.
uint32_t W16(int64_t v) { return uint32_t(v) & 0xFFFF; }

// Green and blue are shifted to the top of a 16-bit word so that clamping at 0xFFFF clamps the
// channel. Red is added with the lower bits still in place, so a carry out of green reaches it:
// 0x0400 + 0x0400 gives 0x0FE0, green full and red 1.
uint16_t RefAdd(uint32_t s, uint32_t d) {
  uint32_t r = std::min<uint32_t>(s + d, 0xFFFF) & 0xF800;
  uint32_t g = (std::min<uint32_t>(W16(s << 5) + W16(d << 5), 0xFFFF) >> 5) & 0x07E0;
  uint32_t b = std::min<uint32_t>(W16(s << 11) + W16(d << 11), 0xFFFF) >> 11;
  return uint16_t(r | g | b);
}

// Destination minus source, each channel stopping at 0. As in RefAdd, red keeps the bits below it,
// so a borrow counts: 0x0800 - 0x0001 leaves red at 0, not 1.
uint16_t RefSub(uint32_t s, uint32_t d) {
  auto sat = [](int64_t v) { return uint32_t(std::clamp<int64_t>(v, 0, 0xFFFF)); };
  uint32_t r = sat(int64_t(d) - s) & 0xF800;
  uint32_t g = (sat(int64_t(W16(d << 5)) - W16(s << 5)) >> 5) & 0x07E0;
  uint32_t b = sat(int64_t(W16(d << 11)) - W16(s << 11)) >> 11;
  return uint16_t(r | g | b);
}

// Mode 3 with weight w: every step on 16-bit words.
uint16_t RefBlend(uint32_t s, uint32_t d, uint32_t w) {
  // Computes s + (d - s) * w / 32, so w = 0 gives s and w = 32 gives d. Negative differences wrap
  // and the last mask removes the excess: blue s = 31, d = 0, w = 16 makes -496, which wraps to
  // 65040, shifts to 2032, and plus 31 is 2063, masked to 15.
  uint32_t r = W16(W16(W16((d >> 5) - (s >> 5)) * w) + s) & 0xF800;
  uint32_t g = W16((W16(W16((d & 0x07E0) - (s & 0x07E0)) * w) >> 5) + (s & 0x07E0)) & 0x07E0;
  uint32_t b = W16((W16(W16((d & 0x001F) - (s & 0x001F)) * w) >> 5) + (s & 0x001F)) & 0x001F;
  return uint16_t(r | g | b);
}

// The source counts as already scaled by its alpha, so only the destination is weighted, by (255 -
// a) / 256. Alpha 0 is therefore not neutral: a red of 31 drops to 30. The final sum wraps at 16
// bits instead of saturating.
uint16_t RefPremultiplied(uint32_t s, uint32_t d, uint32_t a) {
  uint32_t v = 255 - a;
  uint32_t r = W16(((d >> 11) * v) << 3) & 0xF800;
  uint32_t g = W16((((d >> 5) & 63) * v) >> 3) & 0x07E0;
  uint32_t b = W16(((d & 31) * v) >> 8);
  return uint16_t(W16((r | g | b) + s));
}

// Weights are in 32nds: alpha 128 gives 16 and 16, so blue 31 over 0 becomes 15. An alpha above
// 263 makes w exceed 32 and wd wrap, which the reference reproduces. The closing min clamps the
// whole word, not each channel.
uint16_t RefFillAlpha(uint32_t d, uint32_t c, uint32_t alpha) {
  uint32_t w = W16(alpha) >> 3, wd = W16(32 - w);
  uint32_t pc = (W16(((c & 0xF800) >> 5) * w) & 0xF800) | (W16(((c & 0x07E0) >> 5) * w) & 0x07E0) |
                (W16((c & 0x001F) * w) >> 5);
  uint32_t pd = (W16(((d & 0xF800) >> 5) * wd) & 0xF800) | (W16(((d & 0x07E0) >> 5) * wd) & 0x07E0) |
                (W16((d & 0x001F) * wd) >> 5);
  return uint16_t(std::min<uint32_t>(pd + pc, 0xFFFF));
}

// A plane of 16-bit pixels (and optional alpha) in a byte buffer.
struct Plane {
  uint8_t* px;
  // Null for a plane built without alpha; A() may not be called on such a plane.
  uint8_t* alpha;
  int w, h, pitch;
  uint16_t& P(int x, int y) const { return reinterpret_cast<uint16_t*>(px + int64_t(y) * pitch)[x]; }
  // One alpha byte goes with each two-byte pixel, so an alpha row is half the pixel pitch.
  uint8_t& A(int x, int y) const { return alpha[int64_t(y) * (pitch / 2) + x]; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
};

// Copies of the memory behind a surface (and its parent when it is a view).
struct Snapshot {
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> alpha;
};

// The seed is fixed and every draw moves the sequence on, so adding, removing or reordering a draw
// changes all later cases.
struct Rig {
  std::mt19937 rng{20260315};
  int Rand(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

  // About a quarter of the pixels are the colour key, and white and zero come up often, so keyed
  // modes and both clamping ends are met in short rows.
  uint16_t Pixel() {
    switch (Rand(0, 7)) {
      case 0: case 1: return COLOUR_KEY;
      case 2: return 0xFFFF;
      case 3: return 0;
      default: return uint16_t(Rand(0, 0xFFFF));
    }
  }
  uint8_t AlphaByte(int kind) {
    switch (kind) {
      case 0: return 0;
      case 1: return 255;
      case 2: return Rand(0, 1) ? 0 : 255;
      default: return uint8_t(Rand(0, 255));
    }
  }
  void Randomise(const SurfaceDesc& d, const AlphaSurfaceDesc* a) {
    for (int y = 0; y < d.height; ++y) {
      uint16_t* row = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(d.pixels) + int64_t(y) * d.pitch);
      for (int x = 0; x < d.width; ++x) row[x] = Pixel();
      if (a) {
        uint8_t* ar = a->alpha + int64_t(y) * (d.pitch / 2);
        // Alpha is chosen in runs of four, because RefBlitAlpha decides by groups of four whether
        // to draw. Uniform random bytes would hardly ever give a group that is wholly clear. Kinds
        // 4 and 5 fold into 3, so half the runs are fully mixed.
        for (int x = 0; x < d.width; x += 4) {
          const int kind = Rand(0, 5);
          for (int i = x; i < std::min(x + 4, d.width); ++i) ar[i] = AlphaByte(kind > 3 ? 3 : kind);
        }
      }
    }
  }
};

// The whole allocation a surface lives in: its own pixel and alpha planes.
std::vector<uint8_t> Bytes(const SurfaceDesc& d) {
  const uint8_t* p = reinterpret_cast<const uint8_t*>(d.pixels);
  // Takes whole rows by pitch, including any padding after the last pixel, so a change there shows
  // up in the comparison as well.
  return std::vector<uint8_t>(p, p + int64_t(d.pitch) * d.height);
}
std::vector<uint8_t> AlphaBytes(const AlphaSurfaceDesc& d) {
  return std::vector<uint8_t>(d.alpha, d.alpha + int64_t(d.pitch / 2) * d.height);
}

// The plane only points into the vectors. They must outlive it and must not be resized while it is
// in use.
Plane PlaneOf(std::vector<uint8_t>& px, const SurfaceDesc& d, std::vector<uint8_t>* alpha = nullptr) {
  return Plane{px.data(), alpha ? alpha->data() : nullptr, d.width, d.height, d.pitch};
}

// Reference blit of (sx, sy, w, h) of src to (x, y) of dst.
void RefBlit(const Plane& dst, const Plane& src, int x, int y, int sx, int sy, int w, int h, int mode, int32_t param) {
  // The destination's weight in 32nds: param 255 gives 0, 128 gives 16 and 0 gives 32. Above 256
  // the subtraction wraps at 16 bits, so 300 gives 65492 >> 3 = 8186.
  const uint32_t weight = W16(256 - W16(param)) >> 3;
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      // Clipping is done pixel by pixel against both planes, which needs no rectangle arithmetic
      // that could share a mistake with the library's.
      if (!src.Inside(sx + i, sy + j) || !dst.Inside(x + i, y + j)) continue;
      uint16_t& d = dst.P(x + i, y + j);
      uint16_t& s = src.P(sx + i, sy + j);
      switch (mode) {
        case BLIT_COPY: d = s; break;
        case BLIT_ADD: d = RefAdd(s, d); break;
        case BLIT_SUB: d = RefSub(s, d); break;
        case BLIT_ALPHA: d = RefBlend(s, d, weight); break;
        case BLIT_KEYED: if (s != COLOUR_KEY) d = s; break;
        // The one mode that runs backwards, from destination to source. This is why the source
        // plane has to be a writable copy.
        case BLIT_GRAB: s = d; break;
        // Weight 32 makes RefBlend return d, so key pixels leave the destination unchanged.
        case BLIT_KEYED_ALPHA: d = RefBlend(s, d, s == COLOUR_KEY ? 32 : weight); break;
      }
    }
}

void RefBlitAlpha(const Plane& dst, const Plane& src, int x, int y, int sx, int sy, int w, int h, int mode,
                  int32_t param) {
  for (int j = 0; j < h; ++j) {
    // Columns drawn in this row, and the groups of four counted from the first.
    std::vector<int> cols;
    for (int i = 0; i < w; ++i)
      if (src.Inside(sx + i, sy + j) && dst.Inside(x + i, y + j)) cols.push_back(i);
    for (size_t k = 0; k < cols.size(); ++k) {
      const int i = cols[k];
      uint16_t& d = dst.P(x + i, y + j);
      const uint16_t s = src.P(sx + i, sy + j);
      const uint8_t a = src.A(sx + i, sy + j);
      if (mode == ALPHA_CONSTANT || mode == ALPHA_CONSTANT_ALT) {
        // Only fully opaque pixels are drawn. The arguments are swapped compared with RefBlit, so
        // here the weight belongs to the source: param 128 gives 16 of 32, and 0 leaves d as it
        // is.
        if (a == 255) d = RefBlend(d, s, W16(param) >> 3);
        continue;
      }
      // Groups start at the first column drawn, not at source column 0: if clipping leaves columns
      // 2 to 9, they are 2-5 and 6-9. The last group may be shorter.
      const size_t g0 = k / 4 * 4, g1 = std::min(g0 + 4, cols.size());
      bool clear = true;
      for (size_t m = g0; m < g1; ++m) clear = clear && src.A(sx + cols[m], sy + j) == 0;
      // Only a group that is clear throughout is skipped. A single clear pixel beside a visible
      // one still goes through the formula, which darkens it slightly and adds its source colour.
      if (!clear) d = RefPremultiplied(s, d, a);
    }
  }
}

// Supplies the suffix of each test's name. GoogleTest requires these to be unique and made of
// letters, digits and underscores.
struct LevelName {
  std::string operator()(const testing::TestParamInfo<KernelLevel>& info) const {
    switch (info.param) {
      case KernelLevel::Scalar: return "Scalar";
      case KernelLevel::Sse2: return "Sse2";
      case KernelLevel::Avx2: return "Avx2";
    }
    return "Unknown";
  }
};

class BlitExact : public testing::TestWithParam<KernelLevel> {
 protected:
  void SetUp() override {
    // Relies on the enum rising from the plainest level to the most demanding, so anything above
    // the best one is skipped and never run on a processor without it.
    if (GetParam() > BestKernelLevel()) GTEST_SKIP() << "not offered by this processor";
    SelectKernels(GetParam());
  }
  // The selection outlives the fixture, so the best level is put back for whichever test runs
  // next.
  void TearDown() override { SelectKernels(BestKernelLevel()); }
  Rig rig;
};

// A destination that is sometimes a view into a larger surface, so that
// pixels beside it in the same rows are watched as well.
struct Dest {
  // Members are destroyed in reverse order, so the view goes before the parent whose memory it
  // looks into. `surface` owns nothing and points at one of these two.
  Owned<ISurface> parent, view;
  ISurface* surface;
};
Dest MakeDest(Rig& rig) {
  Dest d;
  const int w = rig.Rand(1, 70), h = rig.Rand(1, 9);
  d.parent = MakeSurface();
  // One destination in three is a view. The parent is 9 columns wider and 2 rows higher, and the
  // view starts at column 1 to 8 and row 1, so at least one watched pixel remains on every side.
  const bool asView = rig.Rand(0, 2) == 0;
  d.parent->Create(asView ? w + 9 : w, asView ? h + 2 : h);
  rig.Randomise(*d.parent->GetDesc(), nullptr);
  if (asView) {
    d.view.reset(d.parent->NewView(rig.Rand(1, 8), 1, w, h));
    d.surface = d.view.get();
  } else {
    d.surface = d.parent.get();
  }
  return d;
}

TEST_P(BlitExact, BlitAndBlitRectMatchReference) {
  for (int round = 0; round < 4000; ++round) {
    Dest dest = MakeDest(rig);
    auto src = MakeSurface();
    src->Create(rig.Rand(1, 70), rig.Rand(1, 9));
    rig.Randomise(*src->GetDesc(), nullptr);
    // One round in ten draws a param beyond 16 bits, to meet the wrap in the weight.
    const int32_t param = rig.Rand(0, 9) == 0 ? rig.Rand(0, 0x1FFFF) : rig.Rand(0, 255);
    src->SetParam(param);
    // Mostly valid modes; one round in ten draws from 0 to 15, which brings in modes that must be
    // refused.
    const int mode = rig.Rand(0, 9) == 0 ? rig.Rand(0, 15) : std::vector<int>{0, 1, 2, 3, 4, 5, 7}[rig.Rand(0, 6)];
    const SurfaceDesc& dd = *dest.surface->GetDesc();
    const SurfaceDesc& parentDesc = *dest.parent->GetDesc();
    const SurfaceDesc& sd = *src->GetDesc();
    // The ranges reach past the largest source, 70 by 9, so some blits lie wholly outside the
    // destination and others are cut at an edge.
    const int x = rig.Rand(-75, dd.width + 3), y = rig.Rand(-11, dd.height + 2);
    const bool rect = rig.Rand(0, 1) == 1;
    const int w = rect ? rig.Rand(-1, 72) : sd.width, h = rect ? rig.Rand(-1, 10) : sd.height;
    const int sx = rect ? rig.Rand(-3, sd.width) : 0, sy = rect ? rig.Rand(-2, sd.height) : 0;
    std::ostringstream info;
    info << "round " << round << " mode " << mode << " param " << param << " dest " << dd.width << "x" << dd.height
         << " src " << sd.width << "x" << sd.height << " at " << x << "," << y;
    if (rect) info << " rect " << sx << "," << sy << " " << w << "x" << h;
    SCOPED_TRACE(info.str());

    // Taken before the call, since the library changes the live memory. The source gets an
    // expected copy too, because BLIT_GRAB writes to it.
    std::vector<uint8_t> parentBefore = Bytes(parentDesc), srcBefore = Bytes(sd);
    std::vector<uint8_t> parentWant = parentBefore, srcWant = srcBefore;
    const bool valid = (mode >= 0 && mode <= 5) || mode == 7;
    if (valid) {
      // The view's plane within the parent's copy.
      const int64_t offset = reinterpret_cast<const uint8_t*>(dd.pixels) - reinterpret_cast<const uint8_t*>(parentDesc.pixels);
      // The reference draws into the copy of the parent at the view's own offset, so pixels around
      // the view keep their old values in the expected bytes.
      Plane dp{parentWant.data() + offset, nullptr, dd.width, dd.height, dd.pitch};
      RefBlit(dp, PlaneOf(srcWant, sd), x, y, sx, sy, w, h, mode, param);
    }
    const BOOL result = rect ? dest.surface->BlitRect(x, y, w, h, src.get(), sx, sy, mode)
                             : dest.surface->Blit(x, y, src.get(), mode);
    const bool emptyRect = rect && (w < 1 || h < 1);
    // An empty rectangle succeeds even with an unknown mode. A valid blit that is clipped away
    // entirely also returns 1.
    ASSERT_EQ(result, (valid || emptyRect) ? 1 : 0);
    // Compares the whole parent, so a write that strays beside the view fails as surely as a wrong
    // pixel.
    ASSERT_EQ(Bytes(parentDesc), parentWant);
    ASSERT_EQ(Bytes(sd), srcWant);
    ASSERT_EQ(dd.originX, 0);
  }
}

TEST_P(BlitExact, AlphaBlitsMatchReference) {
  for (int round = 0; round < 4000; ++round) {
    Dest dest = MakeDest(rig);
    auto src = MakeAlphaSurface();
    src->Create(rig.Rand(1, 70), rig.Rand(1, 9));
    auto& sd = *static_cast<AlphaSurfaceDesc*>(src->GetDesc());
    rig.Randomise(sd, &sd);
    const int32_t param = rig.Rand(0, 9) == 0 ? rig.Rand(0, 0x1FFFF) : rig.Rand(0, 255);
    src->SetParam(param);
    const int mode = rig.Rand(0, 4) == 0 ? rig.Rand(0, 9) : std::vector<int>{0, 3, 4, 7}[rig.Rand(0, 3)];
    const SurfaceDesc& dd = *dest.surface->GetDesc();
    const SurfaceDesc& parentDesc = *dest.parent->GetDesc();
    const int x = rig.Rand(-75, dd.width + 3), y = rig.Rand(-11, dd.height + 2);
    const bool rect = rig.Rand(0, 1) == 1;
    const int w = rect ? rig.Rand(-1, 72) : sd.width, h = rect ? rig.Rand(-1, 10) : sd.height;
    const int sx = rect ? rig.Rand(-3, sd.width) : 0, sy = rect ? rig.Rand(-2, sd.height) : 0;
    std::ostringstream info;
    info << "round " << round << " alpha mode " << mode << " param " << param << " dest " << dd.width << "x"
         << dd.height << " src " << sd.width << "x" << sd.height << " at " << x << "," << y;
    if (rect) info << " rect " << sx << "," << sy << " " << w << "x" << h;
    SCOPED_TRACE(info.str());

    std::vector<uint8_t> parentWant = Bytes(parentDesc), srcPx = Bytes(sd), srcAlpha = AlphaBytes(sd);
    // Only these four alpha modes are drawn; for the others the expected bytes stay as copied and
    // the call must return 0.
    const bool valid = mode == 0 || mode == 3 || mode == 4 || mode == 7;
    if (valid) {
      const int64_t offset = reinterpret_cast<const uint8_t*>(dd.pixels) - reinterpret_cast<const uint8_t*>(parentDesc.pixels);
      Plane dp{parentWant.data() + offset, nullptr, dd.width, dd.height, dd.pitch};
      RefBlitAlpha(dp, PlaneOf(srcPx, sd, &srcAlpha), x, y, sx, sy, w, h, mode, param);
    }
    const BOOL result = rect ? dest.surface->BlitAlphaRect(x, y, w, h, src.get(), sx, sy, mode)
                             : dest.surface->BlitAlpha(x, y, src.get(), mode);
    const bool emptyRect = rect && (w < 1 || h < 1);
    ASSERT_EQ(result, (valid || emptyRect) ? 1 : 0);
    ASSERT_EQ(Bytes(parentDesc), parentWant);
    // srcPx was input to the reference and is now the expected value: an alpha blit must leave the
    // source's pixels and alpha alone.
    ASSERT_EQ(Bytes(sd), srcPx);
    ASSERT_EQ(AlphaBytes(sd), srcAlpha);
  }
}

TEST_P(BlitExact, FillsMatchReference) {
  for (int round = 0; round < 4000; ++round) {
    Dest dest = MakeDest(rig);
    const SurfaceDesc& dd = *dest.surface->GetDesc();
    const SurfaceDesc& parentDesc = *dest.parent->GetDesc();
    RECT r{rig.Rand(-10, dd.width + 2), rig.Rand(-4, dd.height + 1), 0, 0};
    // The right edge can land up to 2 left of the left edge. Such a rectangle draws nothing, yet
    // the call is still expected to return 1.
    r.right = r.left + rig.Rand(-2, 80);
    r.bottom = r.top + rig.Rand(-2, 12);
    const uint16_t colour = rig.Pixel();
    const int mode = std::vector<int>{0, 3, 3, 1}[rig.Rand(0, 3)];
    // Opacity 0 is drawn often because it must change nothing, and values from 256 to 4000 reach
    // the wrapping weights in RefFillAlpha.
    const int opacity = rig.Rand(0, 5) == 0 ? 0 : rig.Rand(0, 9) == 0 ? rig.Rand(256, 4000) : rig.Rand(0, 255);
    std::ostringstream info;
    info << "round " << round << " fill mode " << mode << " opacity " << opacity << " colour " << colour << " dest "
         << dd.width << "x" << dd.height << " rect " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    SCOPED_TRACE(info.str());

    std::vector<uint8_t> want = Bytes(parentDesc);
    const int64_t offset = reinterpret_cast<const uint8_t*>(dd.pixels) - reinterpret_cast<const uint8_t*>(parentDesc.pixels);
    Plane dp{want.data() + offset, nullptr, dd.width, dd.height, dd.pitch};
    if (mode == FILL_SOLID || (mode == FILL_ALPHA && opacity != 0))
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
          if (dp.Inside(x, y)) dp.P(x, y) = mode == FILL_SOLID ? colour : RefFillAlpha(dp.P(x, y), colour, opacity);
    // Mode 1 is the only one in the draw that is refused, and the pixels must then be as they
    // were.
    ASSERT_EQ(dest.surface->FillRect(&r, colour, mode, opacity), mode == 1 ? 0 : 1);
    ASSERT_EQ(Bytes(parentDesc), want);
  }
}

// All three levels are always listed; SetUp skips those the processor lacks, so they appear as
// skipped instead of missing.
INSTANTIATE_TEST_SUITE_P(Levels, BlitExact,
                         testing::Values(KernelLevel::Scalar, KernelLevel::Sse2, KernelLevel::Avx2), LevelName());

}  // namespace
