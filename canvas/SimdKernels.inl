// The packed kernels, written once over an operations type O that wraps one
// register width (O::N 16-bit lanes) with a 128-bit O::Narrow beside it.
// Included inside an anonymous namespace by each instruction-set file, so
// every instantiation stays local to a file compiled for its own set.
//
// Row tails. For a per-pixel mode the last, partial step is done as a full
// step ending at the row's last pixel, computed from values loaded before
// the row's main loop ran, so overlapping pixels get the same result and
// nothing beyond the row is read or written. The premultiplied mode works in
// groups of four counted from the row's first pixel, so its tail steps down
// to eight and then four pixels (still whole groups) and finishes a last
// partial group pixel by pixel. Blocks narrower than one step go to the
// kernels in O::Fallback().

template <class O>
struct PackedKernels {
  using V = typename O::V;
  using H = typename O::Narrow;
  static constexpr int N = O::N;

  // Applies op(s, d, alpha16) to a row of n >= N pixels. The last step (and
  // on longer rows the first) is computed up front from the row's original
  // values. On rows of three steps or more the steps between are stored on
  // register-aligned destination addresses, which keeps stores from splitting
  // across cache lines; shorter rows are not worth the extra step.
  template <class Op>
  static inline void EachRow(uint16_t* d, const uint16_t* s, const uint8_t* a, int n, Op op) {
    auto step = [&](int i) { return op(O::Load(s + i), O::Load(d + i), a ? O::LoadAlpha(a + i) : V()); };
    const int last = n - N;
    const V tail = step(last);
    if (n < 3 * N) {
      for (int i = 0; i < last; i += N) O::Store(d + i, step(i));
      O::Store(d + last, tail);
      return;
    }
    const V head = step(0);
    int i = int((0 - (reinterpret_cast<uintptr_t>(d) >> 1)) & uintptr_t(N - 1));
    if (i == 0) i = N;
    for (; i < last; i += N) O::Store(d + i, step(i));
    O::Store(d, head);
    O::Store(d + last, tail);
  }
  template <class Op>
  static inline void EachBlock(const Block& b, Op op) {
    for (int y = 0; y < b.h; ++y)
      EachRow(b.d + y * b.dStride, b.s + y * b.sStride, b.a ? b.a + y * b.aStride : nullptr, b.w, op);
  }

  template <class P>
  static typename P::V Lerp(typename P::V s, typename P::V d, typename P::V w) {
    using W = typename P::V;
    const W mR = P::Set1(0xF800), mG = P::Set1(0x07E0), mB = P::Set1(0x001F);
    W r = P::And(P::Add(P::Mul(P::Sub(P::template Srl<5>(d), P::template Srl<5>(s)), w), s), mR);
    W sg = P::And(s, mG), sb = P::And(s, mB);
    W g = P::And(P::Add(P::template Srl<5>(P::Mul(P::Sub(P::And(d, mG), sg), w)), sg), mG);
    W b = P::And(P::Add(P::template Srl<5>(P::Mul(P::Sub(P::And(d, mB), sb), w)), sb), mB);
    return P::Or(P::Or(r, g), b);
  }

  // Premultiplied source over destination for one step; lanes in clear
  // (groups of four transparent pixels) keep the destination.
  template <class P>
  static typename P::V Premultiply(typename P::V s, typename P::V d, typename P::V a16, typename P::V clear) {
    using W = typename P::V;
    const W v = P::Sub(P::Set1(255), a16);
    W r = P::And(P::template Sll<3>(P::Mul(P::template Srl<11>(d), v)), P::Set1(0xF800));
    W g = P::And(P::template Srl<3>(P::Mul(P::And(P::template Srl<5>(d), P::Set1(63)), v)), P::Set1(0x07E0));
    W b = P::template Srl<8>(P::Mul(P::And(d, P::Set1(31)), v));
    return P::Select(clear, d, P::Add(P::Or(P::Or(r, g), b), s));
  }

  static void Keyed(const Block& b) {
    if (b.w < N) return O::Fallback().keyed(b);
    const V key = O::Set1(0xF81F);
    EachBlock(b, [&](V s, V d, V) { return O::Select(O::Eq(s, key), d, s); });
  }

  static void Add(const Block& b) {
    if (b.w < N) return O::Fallback().add(b);
    const V mR = O::Set1(0xF800), mG = O::Set1(0x07E0);
    EachBlock(b, [&](V s, V d, V) {
      V r = O::And(O::AddSat(s, d), mR);
      V g = O::And(O::template Srl<5>(O::AddSat(O::template Sll<5>(s), O::template Sll<5>(d))), mG);
      V bl = O::template Srl<11>(O::AddSat(O::template Sll<11>(s), O::template Sll<11>(d)));
      return O::Or(O::Or(r, g), bl);
    });
  }

  static void Sub(const Block& b) {
    if (b.w < N) return O::Fallback().sub(b);
    const V mR = O::Set1(0xF800), mG = O::Set1(0x07E0);
    EachBlock(b, [&](V s, V d, V) {
      V r = O::And(O::SubSat(d, s), mR);
      V g = O::And(O::template Srl<5>(O::SubSat(O::template Sll<5>(d), O::template Sll<5>(s))), mG);
      V bl = O::template Srl<11>(O::SubSat(O::template Sll<11>(d), O::template Sll<11>(s)));
      return O::Or(O::Or(r, g), bl);
    });
  }

  static void LerpBlock(const Block& b, uint16_t w) {
    if (b.w < N) return O::Fallback().lerp(b, w);
    const V wv = O::Set1(w);
    EachBlock(b, [&](V s, V d, V) { return Lerp<O>(s, d, wv); });
  }

  static void KeyedLerp(const Block& b, uint16_t w) {
    if (b.w < N) return O::Fallback().keyedLerp(b, w);
    const V wv = O::Set1(w), w32 = O::Set1(32), key = O::Set1(0xF81F);
    EachBlock(b, [&](V s, V d, V) { return Lerp<O>(s, d, O::Select(O::Eq(s, key), w32, wv)); });
  }

  static void OpaqueLerp(const Block& b, uint16_t w) {
    if (b.w < N) return O::Fallback().opaqueLerp(b, w);
    const V wv = O::Set1(w), m255 = O::Set1(255);
    // The roles of source and destination are exchanged against BLIT_ALPHA.
    EachBlock(b, [&](V s, V d, V a) { return O::Select(O::Eq(a, m255), Lerp<O>(d, s, wv), d); });
  }

  static void PremultipliedRow(uint16_t* d, const uint16_t* s, const uint8_t* a, int n) {
    int i = 0;
    for (; i + N <= n; i += N) {
      // Whole steps that are opaque or transparent are common in sprites.
      if (O::AlphaEqMask(a + i, 0xFF) == O::FullMask) {
        O::Store(d + i, O::Load(s + i));
        continue;
      }
      if (O::AlphaEqMask(a + i, 0) == O::FullMask) continue;
      O::Store(d + i, Premultiply<O>(O::Load(s + i), O::Load(d + i), O::LoadAlpha(a + i), O::GroupClearMask(a + i)));
    }
    if constexpr (N > H::N) {
      if (i + H::N <= n) {
        H::Store(d + i, Premultiply<H>(H::Load(s + i), H::Load(d + i), H::LoadAlpha(a + i), H::GroupClearMask(a + i)));
        i += H::N;
      }
    }
    if (i + 4 <= n) {
      const typename H::V a4 = H::Alpha4(a + i);
      const typename H::V a16 = _mm_unpacklo_epi8(a4, _mm_setzero_si128());
      H::Store4(d + i, Premultiply<H>(H::Load4(s + i), H::Load4(d + i), a16, H::GroupClear(a4)));
      i += 4;
    }
    if (i < n) scalar::Premultiplied(d + i, s + i, a + i, n - i);
  }

  static void Premultiplied(const Block& b) {
    for (int y = 0; y < b.h; ++y) PremultipliedRow(b.d + y * b.dStride, b.s + y * b.sStride, b.a + y * b.aStride, b.w);
  }

  static void Fill(const Block& b, uint16_t colour) {
    if (b.w < N) return O::Fallback().fill(b, colour);
    const V c = O::Set1(colour);
    for (int y = 0; y < b.h; ++y) {
      uint16_t* d = b.d + y * b.dStride;
      for (int i = 0; i < b.w - N; i += N) O::Store(d + i, c);
      O::Store(d + b.w - N, c);
    }
  }

  static void FillAlpha(const Block& b, uint16_t prescaled, uint16_t wd) {
    if (b.w < N) return O::Fallback().fillAlpha(b, prescaled, wd);
    const V pre = O::Set1(prescaled), wv = O::Set1(wd);
    const V mR = O::Set1(0xF800), mG = O::Set1(0x07E0), mB = O::Set1(0x001F);
    Block self = b;
    self.s = b.d;
    self.sStride = b.dStride;
    EachBlock(self, [&](V, V d, V) {
      V r = O::And(O::Mul(O::template Srl<5>(O::And(d, mR)), wv), mR);
      V g = O::And(O::Mul(O::template Srl<5>(O::And(d, mG)), wv), mG);
      V bl = O::template Srl<5>(O::Mul(O::And(d, mB), wv));
      return O::AddSat(O::Or(O::Or(r, g), bl), pre);
    });
  }

  static RowKernels Table(const char* name) {
    return RowKernels{name,       Keyed,         Add,        Sub,  LerpBlock,
                      KeyedLerp,  Premultiplied, OpaqueLerp, Fill, FillAlpha};
  }
};
