// The shot panel: background, power bar, elevation fan and the cue-ball face.
#include <cmath>

#include "tools/assetgen/Paint.h"
#include "tools/assetgen/Painters.h"

Painted PaintShotPanel(const AssetFile& f) {
  Picture p(f.width, f.height);
  Pen pen(p);
  SourceVertical(pen, 0, f.height, Rgb(40, 52, 70), Rgb(16, 22, 32));
  cairo_paint(pen);
  cairo_rectangle(pen, 0.5, 0.5, f.width - 1, f.height - 1);
  SetColour(pen, pal::kGoldDeep);
  cairo_set_line_width(pen, 1);
  cairo_stroke(pen);
  TextStyle s;
  s.px = 11;
  s.bold = false;
  s.fill = pal::kGoldPale;
  // The labels stay clear of what is drawn over the picture: "力度" between
  // the reset button and the fan, "角度" above the fan's arc (its base line
  // and the turning line lie lower and further left), "击球点" under the
  // cue-ball face (disc rows 12 to 64), clear of it and of the panel's edge.
  DrawTextLeft(pen, "力度", 96, 20, s);
  DrawTextLeft(pen, "角度", 157, 20, s);
  s.px = 10;
  DrawTextCentred(pen, "击球点", 214, 71, s);
  return {std::move(p), BmpKey::Opaque};
}

Painted PaintPowerFrame(const AssetFile& f) {
  // The bar slot (rows 0-11, columns 0-102) is left open; a digit window
  // below holds the power's one to three digits (panel x 43 to 82).
  Picture p(f.width, f.height);
  Pen pen(p);
  cairo_rectangle(pen, 0, 0, 103, 12);
  cairo_set_line_width(pen, 1);
  SetColour(pen, Rgb(150, 124, 70));
  cairo_rectangle(pen, 103.5, 0.5, 2, 11);
  cairo_stroke(pen);
  RoundedRect(pen, 29.5, 13.5, 47, 20, 3);
  SourceVertical(pen, 13, 34, Rgb(8, 12, 18), Rgb(28, 36, 48));
  cairo_fill_preserve(pen);
  SetColour(pen, Rgb(110, 126, 150));
  cairo_stroke(pen);
  return {std::move(p)};
}

Painted PaintPowerBar(const AssetFile& f) {
  Picture p(f.width, f.height);
  Pen pen(p);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, f.width, 0);
  cairo_pattern_add_color_stop_rgb(g, 0, 0.15, 0.75, 0.3);
  cairo_pattern_add_color_stop_rgb(g, 0.5, 0.98, 0.85, 0.2);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.9, 0.15, 0.1);
  cairo_set_source(pen, g);
  cairo_paint(pen);
  cairo_pattern_destroy(g);
  SourceVertical(pen, 0, f.height, Rgb(255, 255, 255, 0.4), Rgb(0, 0, 0, 0.25));
  cairo_paint(pen);
  return {std::move(p), BmpKey::Opaque};
}

Painted PaintElevationFan(const AssetFile& f) {
  // A quarter fan from 0 to 72 degrees about the pivot at local (2, 59).
  Picture p(f.width, f.height);
  Pen pen(p);
  const double px = 2, py = 59, r = 56;
  const double a0 = -72 * M_PI / 180;
  cairo_move_to(pen, px, py);
  cairo_arc(pen, px, py, r, a0, 0);
  cairo_close_path(pen);
  cairo_pattern_t* g = cairo_pattern_create_radial(px, py, 0, px, py, r);
  cairo_pattern_add_color_stop_rgb(g, 0, 0.12, 0.16, 0.22);
  cairo_pattern_add_color_stop_rgb(g, 1, 0.22, 0.28, 0.38);
  cairo_set_source(pen, g);
  cairo_fill_preserve(pen);
  cairo_pattern_destroy(g);
  SetColour(pen, pal::kGoldDeep);
  cairo_set_line_width(pen, 1);
  cairo_stroke(pen);
  for (int deg = 0; deg <= 72; deg += 9) {
    const double a = -deg * M_PI / 180;
    const double inner = deg % 18 == 0 ? r - 8 : r - 5;
    cairo_move_to(pen, px + std::cos(a) * inner, py + std::sin(a) * inner);
    cairo_line_to(pen, px + std::cos(a) * (r - 1), py + std::sin(a) * (r - 1));
  }
  SetColour(pen, pal::kGoldPale);
  cairo_stroke(pen);
  return {std::move(p)};
}

Painted PaintElevationLine(const AssetFile& f) {
  // A pointer on the fan's outer band: the first 37 pixels from the pivot
  // are left out (holes), so the needle never crosses the number drawn in
  // the fan's corner. The pointer is one bright colour: no black (the
  // rotation turns black into holes) and nothing near the key.
  Picture p(f.width, f.height);
  Pen pen(p);
  cairo_rectangle(pen, 37, 0, f.width - 37, f.height);
  SetColour(pen, Rgb(255, 214, 96));
  cairo_fill(pen);
  return {std::move(p)};
}

Painted PaintHitBallFace(const AssetFile& f) {
  // The cue ball seen from behind, disc radius 26 about (27, 28), with a
  // crosshair for the hit point.
  Picture p(f.width, f.height);
  Pen pen(p);
  DrawBall(pen, 27, 28, 26, pal::kBall[0]);
  cairo_set_line_width(pen, 1);
  SetColour(pen, Rgb(120, 120, 130, 0.6));
  cairo_move_to(pen, 27.5, 6);
  cairo_line_to(pen, 27.5, 50);
  cairo_move_to(pen, 5, 28.5);
  cairo_line_to(pen, 49, 28.5);
  cairo_stroke(pen);
  cairo_arc(pen, 27.5, 28.5, 12, 0, 2 * M_PI);
  cairo_stroke(pen);
  return {std::move(p)};
}

Painted PaintHitPoint(const AssetFile& f) {
  Picture p(f.width, f.height);
  Pen pen(p);
  DrawBall(pen, 4.5, 4.5, 4, Rgb(230, 30, 30));
  return {std::move(p)};
}
