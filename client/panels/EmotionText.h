#pragma once
// Text with inline game emotion pictures, as speech bubbles show chat lines:
// "\name.bmp\" between backslashes names a picture of
// "<program directory>\res\gameemotions"; everything else is text, wrapped
// across the rectangle. Chat text comes from other players, so a token is a
// picture only when it is the plain name of a file in that folder (at most
// kMaxTokenBytes, ending in ".bmp"); any other token is skipped.
#include <cstdint>
#include <string>

#include "client/widgets/XBitmap.h"

inline constexpr size_t kMaxEmotionTokenBytes = 64;

// Draws text (GBK; length -1 = up to its first zero) into rect of target (the
// whole target when null) in the colour (COLORREF), font and size (tenths of
// a point). Pictures have their key colour RGB(96, 48, 224) made transparent.
// Writing stops when the next row would start within 13 pixels of the
// rectangle's bottom.
void DrawEmotionText(XBitmap& target, const char* text, int32_t length, const RECT* rect, COLORREF colour,
                     int32_t pointSize, const char* fontNameGbk, const std::string& programDirGbk = ".");
