#pragma once
// The plain per-row kernels by name, for the row tails of the packed versions.
#include "canvas/RowKernels.h"

namespace scalar {
void Keyed(uint16_t* d, const uint16_t* s, int n);
void Add(uint16_t* d, const uint16_t* s, int n);
void Sub(uint16_t* d, const uint16_t* s, int n);
void Lerp(uint16_t* d, const uint16_t* s, int n, uint16_t w);
void KeyedLerp(uint16_t* d, const uint16_t* s, int n, uint16_t w);
void Premultiplied(uint16_t* d, const uint16_t* s, const uint8_t* a, int n);
void OpaqueLerp(uint16_t* d, const uint16_t* s, const uint8_t* a, int n, uint16_t w);
void Fill(uint16_t* d, int n, uint16_t colour);
void FillAlpha(uint16_t* d, int n, uint16_t prescaled, uint16_t wd);
}  // namespace scalar
