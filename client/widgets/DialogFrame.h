#pragma once
// The backgrounds of the movable panels and player cards: the frame picture
// "image\theme\dlgbk2.png" stretched to any size by tiling its middle, edges
// and corners, keeping its per-pixel alpha.
#include <cstdint>

#include "client/widgets/XAlphaBitmap.h"

// Makes target w x h and fills it from the frame picture. Without the picture
// the target is made but stays as its fresh surface left it.
void BuildDialogFrame(XAlphaBitmap& target, int32_t w, int32_t h);
// The same steps from a frame picture already loaded (and without resetting
// the target first).
void BuildDialogFrameFrom(XAlphaBitmap& target, IAlphaSurface* frame, int32_t w, int32_t h);
