#pragma once
// The inner loops of the per-frame drawing modes, one clipped block at a
// time. There is a plain version, an SSE2 version (always present on x86-64)
// and an AVX2 version chosen at run time; all give the same bits. A kernel
// touches exactly the w x h pixels it is given: partial steps at a row's end
// are done without reading or writing past it.
#include <cstddef>
#include <cstdint>

// A clipped block: destination, source and source alpha rows (strides in
// elements: pixels for d and s, bytes for a).
struct Block {
  uint16_t* d;
  const uint16_t* s;
  const uint8_t* a;
  ptrdiff_t dStride, sStride, aStride;
  int w, h;
};

struct RowKernels {
  const char* name;
  void (*keyed)(const Block& b);
  void (*add)(const Block& b);
  void (*sub)(const Block& b);
  // BLIT_ALPHA with weight w = (256 - opacity) >> 3.
  void (*lerp)(const Block& b, uint16_t w);
  // BLIT_KEYED_ALPHA: as lerp, with weight 32 for COLOUR_KEY source pixels.
  void (*keyedLerp)(const Block& b, uint16_t w);
  // Premultiplied alpha; groups of four counted from each row's first pixel.
  void (*premultiplied)(const Block& b);
  // Constant opacity (w = opacity >> 3) on pixels whose alpha is 255.
  void (*opaqueLerp)(const Block& b, uint16_t w);
  void (*fill)(const Block& b, uint16_t colour);
  // FILL_ALPHA: d = sat(d scaled by wd + prescaled colour).
  void (*fillAlpha)(const Block& b, uint16_t prescaled, uint16_t wd);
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
