// The 128-bit operations (eight 16-bit lanes) the packed kernels are written
// in. Included inside an anonymous namespace by each instruction-set file.

struct Sse2 {
  using V = __m128i;
  using Narrow = Sse2;
  static constexpr int N = 8;
  static constexpr unsigned FullMask = 0xFF;
  static const RowKernels& Fallback() { return ScalarKernels(); }

  static V Load(const uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
  static void Store(uint16_t* p, V v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
  static V Set1(uint16_t v) { return _mm_set1_epi16(short(v)); }
  static V Add(V a, V b) { return _mm_add_epi16(a, b); }
  static V Sub(V a, V b) { return _mm_sub_epi16(a, b); }
  static V Mul(V a, V b) { return _mm_mullo_epi16(a, b); }
  static V AddSat(V a, V b) { return _mm_adds_epu16(a, b); }
  static V SubSat(V a, V b) { return _mm_subs_epu16(a, b); }
  template <int k>
  static V Srl(V a) { return _mm_srli_epi16(a, k); }
  template <int k>
  static V Sll(V a) { return _mm_slli_epi16(a, k); }
  static V And(V a, V b) { return _mm_and_si128(a, b); }
  static V Or(V a, V b) { return _mm_or_si128(a, b); }
  static V Eq(V a, V b) { return _mm_cmpeq_epi16(a, b); }
  static V Select(V mask, V a, V b) { return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b)); }

  static V Alpha8(const uint8_t* a) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)); }
  static V LoadAlpha(const uint8_t* a) { return _mm_unpacklo_epi8(Alpha8(a), _mm_setzero_si128()); }
  // Bit i set when alpha byte i equals value.
  static unsigned AlphaEqMask(const uint8_t* a, uint8_t value) {
    return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(Alpha8(a), _mm_set1_epi8(char(value))))) & 0xFF;
  }
  // All ones in the four lanes of each group whose four alpha bytes are 0.
  static V GroupClearMask(const uint8_t* a) { return GroupClear(Alpha8(a)); }
  static V GroupClear(V alphaBytes) {
    V z = _mm_cmpeq_epi32(alphaBytes, _mm_setzero_si128());
    return _mm_unpacklo_epi32(z, z);
  }

  // One group of four pixels in the low half of a register.
  static V Load4(const uint16_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }
  static void Store4(uint16_t* p, V v) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v); }
  static V Alpha4(const uint8_t* a) {
    int32_t v;
    std::memcpy(&v, a, 4);
    return _mm_cvtsi32_si128(v);
  }
};
