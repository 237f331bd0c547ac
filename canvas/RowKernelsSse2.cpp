// SSE2 kernels: eight pixels per step.
#include <emmintrin.h>

#include <cstring>

#include "canvas/RowKernels.h"
#include "canvas/RowKernelsScalar.h"

namespace {
#include "canvas/Sse2Ops.inl"
#include "canvas/SimdKernels.inl"
}  // namespace

const RowKernels& Sse2Kernels() {
  static const RowKernels k = PackedKernels<Sse2>::Table("sse2");
  return k;
}
