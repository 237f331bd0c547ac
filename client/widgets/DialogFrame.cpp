/*
 * Builds a dialog background from one frame picture by repeating its middle, then its edges, and
 * placing the corners last. The order matters: the edge strips run over the corner areas, and the
 * corners then cover them.
 */
#include "client/widgets/DialogFrame.h"

#include "platform/Gbk.h"

void BuildDialogFrameFrom(XAlphaBitmap& target, IAlphaSurface* frame, int32_t w, int32_t h) {
  // The target is created first, so a missing picture still leaves a bitmap of the requested size.
  if (!target.Create(w, h) || !frame || !frame->IsValid()) return;
  // With a width of 120, the blocks below start at 0, 50 and 100, the last one reaching past the
  // right side.
  const int32_t fw = frame->GetWidth(), fh = frame->GetHeight();
  // The middle, in 50 x 30 blocks, rows outer.
  for (int32_t y = 0; y < h; y += 30)
    for (int32_t x = 0; x < w; x += 50) target.CopyRect(x, y, 50, 30, frame, 4, 4);
  // Top and bottom edges.
  for (int32_t x = 0; x < w; x += 50) target.CopyRect(x, 0, 50, 4, frame, 4, 0);
  for (int32_t x = 0; x < w; x += 50) target.CopyRect(x, h - 10, 50, 10, frame, 4, fh - 10);
  // Left and right edges.
  for (int32_t y = 0; y < h; y += 30) target.CopyRect(0, y, 2, 30, frame, 0, 4);
  for (int32_t y = 0; y < h; y += 30) target.CopyRect(w - 8, y, 8, 30, frame, fw - 8, 4);
  // Corners.
  target.CopyRect(0, 0, 4, 4, frame, 0, 0);
  target.CopyRect(0, h - 10, 8, 10, frame, 0, fh - 10);
  target.CopyRect(w - 10, 0, 10, 10, frame, fw - 10, 0);
  target.CopyRect(w - 10, h - 10, 10, 10, frame, fw - 10, fh - 10);
}

void BuildDialogFrame(XAlphaBitmap& target, int32_t w, int32_t h) {
  if (target.IsValid()) target.Reset();
  XAlphaBitmap frame;
  frame.LoadPngFile(GbkText("image\\theme\\dlgbk2.png"));
  BuildDialogFrameFrom(target, frame.GetSurface(), w, h);
}
