// AVX2 kernels: sixteen pixels per step. This file is compiled for AVX2, so
// it holds nothing but these kernels (all with internal linkage) and is only
// reached after the processor has been checked.
#include <immintrin.h>

#include <cstring>

#include "canvas/RowKernels.h"
#include "canvas/RowKernelsScalar.h"

namespace {

#include "canvas/Sse2Ops.inl"

// The operations PackedKernels is built from, in their 256-bit form. Comparison masks are full
// lanes of ones or zeros, while AlphaEqMask gives one bit per pixel.
struct Avx2 {
  using V = __m256i;
  using Narrow = Sse2;
  static constexpr int N = 16;
  static constexpr unsigned FullMask = 0xFFFF;
  static const RowKernels& Fallback() { return Sse2Kernels(); }

  static V Load(const uint16_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
  static void Store(uint16_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
  static V Set1(uint16_t v) { return _mm256_set1_epi16(short(v)); }
  static V Add(V a, V b) { return _mm256_add_epi16(a, b); }
  static V Sub(V a, V b) { return _mm256_sub_epi16(a, b); }
  // Keeps the low 16 bits of each product, the same wrapping as Mul16.
  static V Mul(V a, V b) { return _mm256_mullo_epi16(a, b); }
  static V AddSat(V a, V b) { return _mm256_adds_epu16(a, b); }
  static V SubSat(V a, V b) { return _mm256_subs_epu16(a, b); }
  template <int k>
  static V Srl(V a) { return _mm256_srli_epi16(a, k); }
  template <int k>
  static V Sll(V a) { return _mm256_slli_epi16(a, k); }
  static V And(V a, V b) { return _mm256_and_si256(a, b); }
  static V Or(V a, V b) { return _mm256_or_si256(a, b); }
  static V Eq(V a, V b) { return _mm256_cmpeq_epi16(a, b); }
  // blendv takes its second operand where the mask is set, hence the swapped order: a where the
  // mask is ones, b elsewhere.
  static V Select(V mask, V a, V b) { return _mm256_blendv_epi8(b, a, mask); }

  static __m128i Alpha16(const uint8_t* a) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(a)); }
  static V LoadAlpha(const uint8_t* a) { return _mm256_cvtepu8_epi16(Alpha16(a)); }
  static unsigned AlphaEqMask(const uint8_t* a, uint8_t value) {
    return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(Alpha16(a), _mm_set1_epi8(char(value))))) & 0xFFFF;
  }
  // Compares four alpha bytes at once as one 32-bit value, then sign-extends the result to 64
  // bits, the width of four pixels. Alphas 0 0 0 0 give 64 ones; a single nonzero byte gives 64
  // zeros.
  static V GroupClearMask(const uint8_t* a) {
    return _mm256_cvtepi32_epi64(_mm_cmpeq_epi32(Alpha16(a), _mm_setzero_si128()));
  }
};

#include "canvas/SimdKernels.inl"
}  // namespace

const RowKernels& Avx2Kernels() {
  static const RowKernels k = PackedKernels<Avx2>::Table("avx2");
  return k;
}
