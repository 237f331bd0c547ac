// The packed kernels, written once over an operations type O that wraps one
// register width (O::N 16-bit lanes). Included inside an anonymous namespace
// by each instruction-set file, so every instantiation stays local to a file
// compiled for its own instruction set.
//
// Row tails: for a per-pixel mode the last, partial step is done as a full
// step ending at the row's last pixel, computed from the values loaded before
// the main loop ran, so overlapping pixels get the same result and nothing
// beyond the row is read or written. Rows shorter than one step go to the
// narrower kernels in O::Fallback().

template <class O>
struct PackedKernels {
  using V = typename O::V;
  static constexpr int N = O::N;

  // Applies op (V s, V d) -> V to n pixels. Needs n >= N.
  template <class Op>
  static inline void Each(uint16_t* d, const uint16_t* s, int n, Op op) {
    const int last = n - N;
    const V tail = op(O::Load(s + last), O::Load(d + last));
    for (int i = 0; i < last; i += N) O::Store(d + i, op(O::Load(s + i), O::Load(d + i)));
    O::Store(d + last, tail);
  }

  static V Lerp(V s, V d, V w) {
    const V mR = O::Set1(0xF800), mG = O::Set1(0x07E0), mB = O::Set1(0x001F);
    V r = O::And(O::Add(O::Mul(O::Sub(O::template Srl<5>(d), O::template Srl<5>(s)), w), s), mR);
    V sg = O::And(s, mG), sb = O::And(s, mB);
    V g = O::And(O::Add(O::template Srl<5>(O::Mul(O::Sub(O::And(d, mG), sg), w)), sg), mG);
    V b = O::And(O::Add(O::template Srl<5>(O::Mul(O::Sub(O::And(d, mB), sb), w)), sb), mB);
    return O::Or(O::Or(r, g), b);
  }

  static void Keyed(uint16_t* d, const uint16_t* s, int n) {
    if (n < N) return O::Fallback().keyed(d, s, n);
    const V key = O::Set1(0xF81F);
    Each(d, s, n, [&](V sv, V dv) { return O::Select(O::Eq(sv, key), dv, sv); });
  }

  static void Add(uint16_t* d, const uint16_t* s, int n) {
    if (n < N) return O::Fallback().add(d, s, n);
    const V mR = O::Set1(0xF800), mG = O::Set1(0x07E0);
    Each(d, s, n, [&](V sv, V dv) {
      V r = O::And(O::AddSat(sv, dv), mR);
      V g = O::And(O::template Srl<5>(O::AddSat(O::template Sll<5>(sv), O::template Sll<5>(dv))), mG);
      V b = O::template Srl<11>(O::AddSat(O::template Sll<11>(sv), O::template Sll<11>(dv)));
      return O::Or(O::Or(r, g), b);
    });
  }

  static void Sub(uint16_t* d, const uint16_t* s, int n) {
    if (n < N) return O::Fallback().sub(d, s, n);
    const V mR = O::Set1(0xF800), mG = O::Set1(0x07E0);
    Each(d, s, n, [&](V sv, V dv) {
      V r = O::And(O::SubSat(dv, sv), mR);
      V g = O::And(O::template Srl<5>(O::SubSat(O::template Sll<5>(dv), O::template Sll<5>(sv))), mG);
      V b = O::template Srl<11>(O::SubSat(O::template Sll<11>(dv), O::template Sll<11>(sv)));
      return O::Or(O::Or(r, g), b);
    });
  }

  static void LerpRow(uint16_t* d, const uint16_t* s, int n, uint16_t w) {
    if (n < N) return O::Fallback().lerp(d, s, n, w);
    const V wv = O::Set1(w);
    Each(d, s, n, [&](V sv, V dv) { return Lerp(sv, dv, wv); });
  }

  static void KeyedLerp(uint16_t* d, const uint16_t* s, int n, uint16_t w) {
    if (n < N) return O::Fallback().keyedLerp(d, s, n, w);
    const V wv = O::Set1(w), w32 = O::Set1(32), key = O::Set1(0xF81F);
    Each(d, s, n, [&](V sv, V dv) { return Lerp(sv, dv, O::Select(O::Eq(sv, key), w32, wv)); });
  }

  static void Premultiplied(uint16_t* d, const uint16_t* s, const uint8_t* a, int n) {
    const V m255 = O::Set1(255), m63 = O::Set1(63), m31 = O::Set1(31);
    const V mR = O::Set1(0xF800), mG = O::Set1(0x07E0);
    int i = 0;
    for (; i + N <= n; i += N) {
      const unsigned opaque = O::AlphaEqMask(a + i, 0xFF);
      if (opaque == O::FullMask) {
        O::Store(d + i, O::Load(s + i));
        continue;
      }
      if (O::AlphaEqMask(a + i, 0) == O::FullMask) continue;
      V dv = O::Load(d + i);
      V v = O::Sub(m255, O::LoadAlpha(a + i));
      V r = O::And(O::template Sll<3>(O::Mul(O::template Srl<11>(dv), v)), mR);
      V g = O::And(O::template Srl<3>(O::Mul(O::And(O::template Srl<5>(dv), m63), v)), mG);
      V b = O::template Srl<8>(O::Mul(O::And(dv, m31), v));
      V blended = O::Add(O::Or(O::Or(r, g), b), O::Load(s + i));
      // A group of four fully transparent pixels is left alone; inside any
      // other group a transparent pixel is still scaled by 255/256.
      O::Store(d + i, O::Select(O::GroupClearMask(a + i), dv, blended));
    }
    if (i < n) O::Fallback().premultiplied(d + i, s + i, a + i, n - i);
  }

  static void OpaqueLerp(uint16_t* d, const uint16_t* s, const uint8_t* a, int n, uint16_t w) {
    const V wv = O::Set1(w), m255 = O::Set1(255);
    int i = 0;
    for (; i + N <= n; i += N) {
      const unsigned opaque = O::AlphaEqMask(a + i, 0xFF);
      if (opaque == 0) continue;
      V dv = O::Load(d + i);
      V mixed = Lerp(dv, O::Load(s + i), wv);
      O::Store(d + i, O::Select(O::Eq(O::LoadAlpha(a + i), m255), mixed, dv));
    }
    if (i < n) O::Fallback().opaqueLerp(d + i, s + i, a + i, n - i, w);
  }

  static void Fill(uint16_t* d, int n, uint16_t colour) {
    if (n < N) return O::Fallback().fill(d, n, colour);
    const V c = O::Set1(colour);
    for (int i = 0; i < n - N; i += N) O::Store(d + i, c);
    O::Store(d + n - N, c);
  }

  static void FillAlpha(uint16_t* d, int n, uint16_t prescaled, uint16_t wd) {
    if (n < N) return O::Fallback().fillAlpha(d, n, prescaled, wd);
    const V pre = O::Set1(prescaled), wv = O::Set1(wd);
    const V mR = O::Set1(0xF800), mG = O::Set1(0x07E0), mB = O::Set1(0x001F);
    Each(d, d, n, [&](V, V dv) {
      V r = O::And(O::Mul(O::template Srl<5>(O::And(dv, mR)), wv), mR);
      V g = O::And(O::Mul(O::template Srl<5>(O::And(dv, mG)), wv), mG);
      V b = O::template Srl<5>(O::Mul(O::And(dv, mB), wv));
      return O::AddSat(O::Or(O::Or(r, g), b), pre);
    });
  }

  static RowKernels Table(const char* name) {
    return RowKernels{name,         Keyed,         Add,        Sub,  LerpRow,
                      KeyedLerp,    Premultiplied, OpaqueLerp, Fill, FillAlpha};
  }
};
