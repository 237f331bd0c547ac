#pragma once
// The inner loops of the per-frame drawing modes, one row at a time. There is
// a plain version, an SSE2 version (always present on x86-64) and an AVX2
// version chosen at run time; all give the same bits. A kernel touches exactly
// the n pixels it is given: partial groups at the row's end are handled
// pixel by pixel rather than by over-reading or rewriting neighbours.
#include <cstdint>

struct RowKernels {
  const char* name;
  void (*keyed)(uint16_t* d, const uint16_t* s, int n);
  void (*add)(uint16_t* d, const uint16_t* s, int n);
  void (*sub)(uint16_t* d, const uint16_t* s, int n);
  // BLIT_ALPHA with weight w = (256 - opacity) >> 3.
  void (*lerp)(uint16_t* d, const uint16_t* s, int n, uint16_t w);
  // BLIT_KEYED_ALPHA: as lerp, with weight 32 for COLOUR_KEY source pixels.
  void (*keyedLerp)(uint16_t* d, const uint16_t* s, int n, uint16_t w);
  // Premultiplied alpha; groups of four counted from d[0] (n may end mid-group).
  void (*premultiplied)(uint16_t* d, const uint16_t* s, const uint8_t* a, int n);
  // Constant opacity (w = opacity >> 3) on pixels whose alpha is 255.
  void (*opaqueLerp)(uint16_t* d, const uint16_t* s, const uint8_t* a, int n, uint16_t w);
  void (*fill)(uint16_t* d, int n, uint16_t colour);
  // FILL_ALPHA: d = sat(d scaled by wd + prescaled colour).
  void (*fillAlpha)(uint16_t* d, int n, uint16_t prescaled, uint16_t wd);
};

enum class KernelLevel { Scalar, Sse2, Avx2 };

const RowKernels& ScalarKernels();
const RowKernels& Sse2Kernels();
const RowKernels& Avx2Kernels();  // only valid when the processor has AVX2

// The kernels every drawing routine uses: the best the processor offers.
const RowKernels& Kernels();
// The best level this processor supports.
KernelLevel BestKernelLevel();
// Selects a level (at most BestKernelLevel()); used to test each one.
void SelectKernels(KernelLevel level);
