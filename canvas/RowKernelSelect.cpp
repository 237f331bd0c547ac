// Chooses the kernels once, by what the processor offers.
#include "canvas/RowKernels.h"

namespace {

const RowKernels* ForLevel(KernelLevel level) {
  switch (level) {
    case KernelLevel::Avx2: return &Avx2Kernels();
    case KernelLevel::Sse2: return &Sse2Kernels();
    case KernelLevel::Scalar: break;
  }
  return &ScalarKernels();
}

// Returned by reference so that SelectKernels can replace the pointer; the first call sets it to
// the best level.
const RowKernels*& Current() {
  static const RowKernels* current = ForLevel(BestKernelLevel());
  return current;
}

}  // namespace

KernelLevel BestKernelLevel() {
  static const KernelLevel best = __builtin_cpu_supports("avx2") ? KernelLevel::Avx2 : KernelLevel::Sse2;
  return best;
}

const RowKernels& Kernels() { return *Current(); }

void SelectKernels(KernelLevel level) {
  // Relies on KernelLevel being declared in rising order; AVX2 code on a processor without it
  // would fault.
  if (level > BestKernelLevel()) level = BestKernelLevel();
  Current() = ForLevel(level);
}
