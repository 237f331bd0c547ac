// The four mouse cursors, 32 x 32 with their hot spots.
#include <cmath>
#include <string_view>

#include "tools/assetgen/Paint.h"
#include "tools/assetgen/Painters.h"

namespace {

// The tip lies in the top left pixel. PaintCursor sets no hot spot for this shape, so Painted's
// default applies.
void Arrow(cairo_t* cr) {
  cairo_move_to(cr, 0.5, 0.5);
  cairo_line_to(cr, 0.5, 17);
  cairo_line_to(cr, 4.5, 13.2);
  cairo_line_to(cr, 7.6, 20);
  cairo_line_to(cr, 10.4, 18.8);
  cairo_line_to(cr, 7.4, 12.2);
  cairo_line_to(cr, 12.6, 12.2);
  cairo_close_path(cr);
  SetColour(cr, pal::kText);
  // Preserve keeps the path, so that the stroke below outlines the same shape.
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1.2);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  SetColour(cr, pal::kInk);
  cairo_stroke(cr);
}

// A pointing hand with the index fingertip at (10, 1).
void Hand(cairo_t* cr) {
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_new_path(cr);
  // Index finger.
  cairo_move_to(cr, 7.5, 13);
  cairo_line_to(cr, 7.5, 3.2);
  // With y pointing down, pi to 2 pi runs over the top, so the finger ends at y 0.7, just above
  // the hot spot.
  cairo_arc(cr, 10, 3.2, 2.5, M_PI, 2 * M_PI);
  cairo_line_to(cr, 12.5, 11);
  // Knuckles of the other fingers.
  cairo_arc(cr, 14.5, 11.6, 2.0, M_PI, 2 * M_PI);
  // cairo_arc draws a line from the current point to its own start, which links the knuckles: one
  // ends at x 16.5 and the next begins there, then the same at 20.5.
  cairo_arc(cr, 18.5, 12.4, 2.0, M_PI, 2 * M_PI);
  cairo_arc(cr, 22.4, 13.6, 1.9, M_PI, 2 * M_PI);
  cairo_line_to(cr, 24.3, 21);
  cairo_curve_to(cr, 24.3, 26, 21, 28.5, 17, 28.5);
  cairo_line_to(cr, 13, 28.5);
  cairo_curve_to(cr, 10, 28.5, 8, 26, 6, 23);
  // Thumb.
  cairo_line_to(cr, 2.6, 17.4);
  cairo_curve_to(cr, 1.6, 15.6, 3.6, 14.2, 5.2, 15.6);
  cairo_line_to(cr, 7.5, 18);
  cairo_close_path(cr);
  SourceVertical(cr, 0, 29, Rgb(255, 255, 255), Rgb(226, 230, 236));
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1.2);
  SetColour(cr, pal::kInk);
  cairo_stroke(cr);
  // Finger creases.
  cairo_set_line_width(cr, 0.9);
  // The creases hang where neighbouring finger arcs meet, at 12.5, 16.5 and 20.5.
  for (double x : {12.5, 16.5, 20.5}) {
    cairo_move_to(cr, x, 12.5);
    cairo_line_to(cr, x, 17);
  }
  SetColour(cr, Rgb(90, 96, 110));
  cairo_stroke(cr);
}

}  // namespace

Painted PaintCursor(const AssetFile& file) {
  Picture p(file.width, file.height);
  Pen pen(p);
  const std::string_view name = file.path;
  // The one-pixel picture only fills the place until the finished drawing is moved in at the end,
  // so that the branches can set the hot spot first.
  Painted out{Picture(1, 1)};
  if (name.ends_with("aim.cur")) {
    // The ghost ball: a ring of the ball's diameter round the hot spot.
    const double c = 16;
    // The dark ring is wider than the light one drawn over it, 3 against 1.4, which leaves a 0.8
    // edge on both sides and keeps the ring visible on light and dark grounds.
    cairo_set_line_width(pen, 3);
    SetColour(pen, Rgb(20, 24, 30, 0.7));
    cairo_arc(pen, c, c, 10, 0, 2 * M_PI);
    cairo_stroke(pen);
    cairo_set_line_width(pen, 1.4);
    SetColour(pen, Rgb(255, 255, 255, 0.95));
    cairo_arc(pen, c, c, 10, 0, 2 * M_PI);
    cairo_stroke(pen);
    cairo_rectangle(pen, c - 1, c - 1, 2, 2);
    SetColour(pen, Rgb(255, 255, 255));
    cairo_fill(pen);
    out.hotX = 16, out.hotY = 16;
  } else if (name.ends_with("normal.cur")) {
    Arrow(pen);
  } else {
    // Any name that is neither aim.cur nor normal.cur gets the hand.
    Hand(pen);
    out.hotX = 10, out.hotY = 1;
    if (name.ends_with("handerr.cur")) {
      // A red "no" sign at the lower right.
      const double cx = 23.5, cy = 23.5, r = 7;
      cairo_arc(pen, cx, cy, r, 0, 2 * M_PI);
      SetColour(pen, Rgb(255, 255, 255));
      cairo_fill(pen);
      cairo_set_line_width(pen, 2.4);
      SetColour(pen, Rgb(214, 30, 30));
      // The stroke covers radii 4.4 to 6.8, so a thin white rim of the disc stays outside it.
      cairo_arc(pen, cx, cy, r - 1.4, 0, 2 * M_PI);
      cairo_stroke(pen);
      cairo_move_to(pen, cx - 3.8, cy - 3.8);
      cairo_line_to(pen, cx + 3.8, cy + 3.8);
      cairo_stroke(pen);
    }
  }
  out.picture = std::move(p);
  return out;
}
