/*
 * Shows the emotion pictures in a near-square grid and sends the name of the clicked one. OnCreate
 * collects the pictures, sizes the panel and prepares background and grid as separate bitmaps;
 * Draw only copies these two, and RenderGrid redraws the grid when the hovered cell changes. Hover
 * and click turn window coordinates into a cell by the same arithmetic, so they must change
 * together. Losing the focus hides the panel and may leave a flag that makes the next Toggle do
 * nothing.
 */
#include "client/panels/EmotionPicker.h"

#include <algorithm>
#include <cmath>

#include "client/widgets/DrawAlphaImage.h"
#include "client/widgets/XAlphaBitmap.h"
#include "interfaces/CanvasModes.h"
#include "platform/Gbk.h"
#include "platform/InputFocus.h"
#include "platform/WindowMessages.h"

int EmotionPicker::OnCreate() {
  entries_.clear();
  if (pictures_) {
    for (const std::string& name : pictures_->Names()) {
      if (entries_.size() >= kMaxEmotions) break;
      Entry e{"\\" + name + "\\", nullptr};
      if (e.chatName.size() > kMaxNameBytes) continue;
      e.picture = pictures_->FindName(name);
      if (e.picture) entries_.push_back(std::move(e));
    }
  }
  const size_t n = entries_.size();
  // 42 pictures (root 6.48) give 7 columns and 6 rows, which shows them all; 8 pictures give 3 by
  // 2, which leaves the last two without a cell.
  columns_ = int32_t(std::ceil(std::sqrt(double(n))));
  rows_ = int32_t(std::floor(std::sqrt(double(n))));
  // The margins hold the title strip and the frame around the cells: a 7 x 6 grid makes a panel of
  // 178 x 174.
  const int32_t w = kCell * columns_ + 10, h = kCell * rows_ + 30;
  const RECT* r = GetRect();
  // The bottom edge stays where it was and the top is moved, so more rows extend the panel
  // upwards.
  SetRectResize(RECT{r->left, r->bottom - h, r->left + w, r->bottom});
  if (columns_ > 0 && rows_ > 0) grid_.Create(kCell * columns_, kCell * rows_);
  BuildBackground(w, h);
  selection_.LoadFile(GbkText("image\\theme\\emotion_sel.bmp"));
  closeStrip_.LoadFile(GbkText("image\\theme\\btn_close.bmp"));
  // At (156, 2) for the usual 7 x 6 grid; kept inside a narrower picker.
  const int32_t closeX = std::max(0, std::min(156, w - 22));
  close_.Create(this, RECT{closeX, 2, closeX, 2});
  close_.SetImages(closeStrip_.GetSurface(), 4);
  RenderGrid();
  SetVisible(0);
  return 1;
}

void EmotionPicker::BuildBackground(int32_t w, int32_t h) {
  XAlphaBitmap tile;
  if (!background_.Create(w, h) || !tile.LoadPngFile(GbkText("image\\theme\\dlgbk.png"))) return;
  IAlphaSurface* src = tile.GetSurface();
  ISurface* dst = background_.GetSurface();
  const int32_t W = tile.GetWidth(), H = tile.GetHeight();
  auto copy = [&](int32_t x, int32_t y, int32_t cw, int32_t ch, int32_t sx, int32_t sy) {
    DrawAlphaImageRectTo(dst, x, y, cw, ch, src, sx, sy, 0);
  };
  // The body is tiled first, then the edges and last the corners are laid over it, so the order
  // matters. Pieces for the right and bottom are measured back from the tile's far edges, so they
  // follow the size of the picture.
  for (int32_t y = 0; y < h; y += 50)
    for (int32_t x = 0; x < w; x += 200) copy(x, y, 200, 50, 10, 20);
  for (int32_t x = 0; x < w; x += 200) copy(x, 0, 200, 20, 10, 0);
  for (int32_t x = 0; x < w; x += 200) copy(x, h - 10, 200, 10, 10, H - 10);
  for (int32_t y = 0; y < h; y += 50) copy(0, y, 4, 50, 0, 20);
  for (int32_t y = 0; y < h; y += 50) copy(w - 8, y, 8, 50, W - 8, 20);
  copy(0, 0, 10, 20, 0, 0);
  copy(0, h - 20, 10, 20, 0, H - 20);
  copy(w - 10, 0, 10, 20, W - 10, 0);
  copy(w - 10, h - 10, 10, 10, W - 10, H - 10);
}

void EmotionPicker::RenderGrid() {
  if (!grid_.IsValid()) return;
  const uint16_t key = COLOUR_KEY;
  grid_.FillColour(&key);
  const size_t shown = std::min(entries_.size(), size_t(columns_) * size_t(rows_));
  for (size_t k = 0; k < shown; ++k) {
    const int32_t row = int32_t(k) / columns_, column = int32_t(k) % columns_;
    const int32_t x = 1 + kCell * column, y = 1 + kCell * row;
    ISurface* picture = entries_[k].picture;
    // The frame starts one pixel up and left of the picture, which is then drawn keyed so that the
    // frame shows through its key-coloured pixels. Other cells are copied whole, and Draw's keyed
    // copy drops the key colour later.
    if (row == hoverRow_ && column == hoverColumn_) {
      grid_.Blit(x - 1, y - 1, selection_.GetSurface(), BLIT_KEYED);
      grid_.Blit(x, y, picture, BLIT_KEYED);
    } else {
      grid_.Blit(x, y, picture, BLIT_COPY);
    }
  }
  Invalidate();
}

int32_t EmotionPicker::OnMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam, int* handled) {
  const RECT w = WindowRect();
  const int32_t dx = PointParamX(lParam) - w.left, dy = PointParamY(lParam) - w.top;
  switch (msg) {
    case WM_MOUSEMOVE:
      // The guard keeps points left of or above the grid out, because integer division rounds
      // toward zero and would put them in cell 0. At dx 52 and dy 18 the cell is column 2, row 0.
      // A point past the last cell gives a position that matches no picture, so nothing is framed.
      if (dx > 3 && dy > 17) {
        const int32_t row = (dy - 18) / kCell, column = (dx - 4) / kCell;
        if (row != hoverRow_ || column != hoverColumn_) {
          hoverRow_ = row;
          hoverColumn_ = column;
          RenderGrid();
        }
      }
      *handled = 1;
      break;
    case WM_LBUTTONDOWN:
      *handled = 1;
      // Only a shown cell counts: a point right of the last column must not
      // pick an emotion of the next row.
      if (dx > 3 && dy > 17) {
        const int32_t row = (dy - 18) / kCell, column = (dx - 4) / kCell;
        const size_t index = size_t(column) + size_t(row) * size_t(columns_);
        // The row test also keeps out pictures that have an entry but no cell.
        if (row < rows_ && column < columns_ && index < entries_.size()) {
          // A copy keeps the text valid even if the callback causes the entries to be rebuilt.
          const std::string name = entries_[index].chatName;
          SetVisible(0);
          if (onSend) onSend(name);
        }
      }
      break;
    case WM_CONTROL_CLICKED:
      if (wParam == reinterpret_cast<uintptr_t>(static_cast<Control*>(&close_))) {
        SetVisible(0);
        *handled = 1;
      }
      break;
    case WM_KILLFOCUS: {
      if (!IsVisible()) break;
      const POINT p = GetCursorPos();
      // A press on the toggle button takes the focus away before its click reaches Toggle, so the
      // flag records that this click has already done its work. The rectangle must be in the same
      // coordinates as the cursor position; its right and bottom edges are outside.
      swallowToggle_ = p.x >= toggleButton.left && p.x < toggleButton.right && p.y >= toggleButton.top &&
                       p.y < toggleButton.bottom;
      SetVisible(0);
      break;
    }
    default: break;
  }
  return 0;
}

void EmotionPicker::Toggle() {
  // The flag works once: it is cleared here, so the following click opens the panel again.
  if (swallowToggle_) {
    swallowToggle_ = false;
    return;
  }
  if (IsVisible()) {
    SetVisible(0);
    return;
  }
  SetVisible(1);
  if (Site()) {
    Site()->SetClickFocus(this);
    Site()->BringToTop(this);
  }
}

int32_t EmotionPicker::Draw(ICanvas* canvas) {
  const RECT w = WindowRect();
  canvas->Blit(w.left, w.top, background_.GetSurface(), BLIT_COPY);
  // Keyed, so that the background shows wherever the grid still has its fill colour.
  canvas->Blit(w.left + kGridAt.x, w.top + kGridAt.y, grid_.GetSurface(), BLIT_KEYED);
  return 0;
}
