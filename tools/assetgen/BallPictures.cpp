// Balls, their shadow, the target marker, the cues and the shot panel's
// cue-ball face: everything round that sits on the cloth.
#include <cmath>

#include "tools/assetgen/Paint.h"
#include "tools/assetgen/Painters.h"

Painted PaintBall(const AssetFile& file) {
  // image\ball\N.tga: ball N of the colour order, centred on (10, 10), radius 10.
  Picture p(file.width, file.height);
  Pen pen(p);
  DrawBall(pen, file.width / 2.0, file.height / 2.0, file.width / 2.0 - 0.2, pal::kBall[file.index & 7]);
  return {std::move(p)};
}

Painted PaintAnyColourBall(const AssetFile& file) {
  // "Any colour on": a ball in six wedges of the colours (yellow, green,
  // brown, blue, pink, black), shaded like the balls, so it reads neither
  // as the cue ball nor as one colour.
  Picture p(file.width, file.height);
  Pen pen(p);
  const double cx = file.width / 2.0, cy = file.height / 2.0, r = file.width / 2.0 - 0.2;
  const int order[6] = {6, 5, 4, 3, 2, 1};
  for (int k = 0; k < 6; ++k) {
    const double a0 = -M_PI / 2 + k * M_PI / 3, a1 = a0 + M_PI / 3;
    cairo_move_to(pen, cx, cy);
    cairo_arc(pen, cx, cy, r, a0, a1);
    cairo_close_path(pen);
    SetColour(pen, pal::kBall[order[k]]);
    cairo_fill(pen);
  }
  // The balls' light: bright at the top left, darker towards the rim.
  cairo_pattern_t* shade = cairo_pattern_create_radial(cx - 0.35 * r, cy - 0.4 * r, 0.05 * r, cx, cy, r);
  cairo_pattern_add_color_stop_rgba(shade, 0, 1, 1, 1, 0.55);
  cairo_pattern_add_color_stop_rgba(shade, 0.45, 1, 1, 1, 0);
  cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, 0.45);
  cairo_arc(pen, cx, cy, r, 0, 2 * M_PI);
  cairo_set_source(pen, shade);
  cairo_fill(pen);
  cairo_pattern_destroy(shade);
  return {std::move(p)};
}

Painted PaintBallHalo(const AssetFile& file) {
  // Drawn under the ball, offset down-right away from the light; pure shadow
  // colour so that its straight and premultiplied readings agree.
  Picture p(file.width, file.height);
  Pen pen(p);
  DrawSoftShadow(pen, file.width / 2.0 + 1.5, file.height / 2.0 + 2, 12.5, 11.5, 0.55);
  return {std::move(p)};
}

Painted PaintTargetMarker(const AssetFile& file) {
  // A gold ring outside the ball with four pointers turning frame by frame.
  Picture p(file.width, file.height);
  Pen pen(p);
  const double cx = 25, cy = 24;
  const double phase = (file.index - 1) * M_PI / 6;
  const double glow = 0.55 + 0.2 * (file.index - 1);
  cairo_pattern_t* halo = cairo_pattern_create_radial(cx, cy, 11, cx, cy, 22);
  cairo_pattern_add_color_stop_rgba(halo, 0, 1, 0.85, 0.4, 0.0);
  cairo_pattern_add_color_stop_rgba(halo, 0.35, 1, 0.85, 0.4, 0.35 * glow);
  cairo_pattern_add_color_stop_rgba(halo, 1, 1, 0.85, 0.4, 0);
  cairo_arc(pen, cx, cy, 22, 0, 2 * M_PI);
  cairo_set_source(pen, halo);
  cairo_fill(pen);
  cairo_pattern_destroy(halo);
  cairo_set_line_width(pen, 2);
  SetColour(pen, WithAlpha(pal::kGoldPale, 0.9));
  cairo_arc(pen, cx, cy, 13.5, 0, 2 * M_PI);
  cairo_stroke(pen);
  for (int k = 0; k < 4; ++k) {
    const double a = phase + k * M_PI / 2;
    const double ux = std::cos(a), uy = std::sin(a);
    const double vx = -uy, vy = ux;
    cairo_move_to(pen, cx + ux * 16, cy + uy * 16);
    cairo_line_to(pen, cx + ux * 22 + vx * 3.5, cy + uy * 22 + vy * 3.5);
    cairo_line_to(pen, cx + ux * 22 - vx * 3.5, cy + uy * 22 - vy * 3.5);
    cairo_close_path(pen);
    SetColour(pen, pal::kGold);
    cairo_fill_preserve(pen);
    cairo_set_line_width(pen, 1);
    SetColour(pen, pal::kGoldDeep);
    cairo_stroke(pen);
  }
  return {std::move(p)};
}

namespace {

// A cue lying along x with its tip at (length, centre); butt at x 0.
struct CueLook {
  Colour shaft;
  Colour butt;
  Colour rings;
  bool inlay;   // pointed inlays where the butt meets the shaft
  bool jade;    // the butt has a polished stone look
};

const CueLook kCues[4] = {
    {Rgb(226, 196, 148), Rgb(120, 66, 32), Rgb(30, 26, 24), false, false},
    {Rgb(232, 204, 156), Rgb(96, 46, 22), Rgb(220, 180, 96), true, false},
    {Rgb(234, 210, 166), Rgb(36, 112, 150), Rgb(210, 214, 222), true, true},
    {Rgb(238, 214, 170), Rgb(18, 86, 128), Rgb(244, 200, 90), true, true},
};

// Fills the cue's outline between x0 and x1 with a rounded-rod shading.
void Rod(cairo_t* cr, double x0, double x1, double length, double centre, double buttHalf, double tipHalf, Colour c) {
  auto half = [&](double x) { return buttHalf + (tipHalf - buttHalf) * x / length; };
  cairo_move_to(cr, x0, centre - half(x0));
  cairo_line_to(cr, x1, centre - half(x1));
  cairo_line_to(cr, x1, centre + half(x1));
  cairo_line_to(cr, x0, centre + half(x0));
  cairo_close_path(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(0, centre - buttHalf, 0, centre + buttHalf);
  const Colour hi = Lighter(c, 0.45), lo = Darker(c, 0.45);
  cairo_pattern_add_color_stop_rgb(g, 0, c.r, c.g, c.b);
  cairo_pattern_add_color_stop_rgb(g, 0.28, hi.r, hi.g, hi.b);
  cairo_pattern_add_color_stop_rgb(g, 0.55, c.r, c.g, c.b);
  cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
}

Picture DrawCue(int width, int height, const CueLook& look) {
  Picture p(width, height);
  Pen pen(p);
  const double len = width, centre = height / 2.0;
  const double buttHalf = height / 2.0 - 0.3, tipHalf = std::max(1.6, height * 0.2);
  const double joint = len * 0.42;
  Rod(pen, 0, joint, len, centre, buttHalf, tipHalf, look.butt);
  Rod(pen, joint, len - len * 0.025, len, centre, buttHalf, tipHalf, look.shaft);
  Rod(pen, len - len * 0.025, len - len * 0.008, len, centre, buttHalf, tipHalf, Rgb(244, 240, 228));  // ferrule
  Rod(pen, len - len * 0.008, len, len, centre, buttHalf, tipHalf, Rgb(60, 100, 160));                // chalked tip
  if (look.inlay) {
    // Four long points of shaft wood reaching into the butt.
    cairo_save(pen);
    for (int k = 0; k < 3; ++k) {
      const double y = centre + (k - 1) * buttHalf * 0.55;
      cairo_move_to(pen, joint, y - buttHalf * 0.22);
      cairo_line_to(pen, joint - len * 0.16, y);
      cairo_line_to(pen, joint, y + buttHalf * 0.22);
      cairo_close_path(pen);
    }
    SetColour(pen, WithAlpha(look.jade ? Lighter(look.butt, 0.55) : look.shaft, 0.8));
    cairo_fill(pen);
    cairo_restore(pen);
  }
  if (look.jade) {
    // Veins in the stone.
    Random rng(77);
    cairo_set_line_width(pen, 0.6);
    for (int k = 0; k < 14; ++k) {
      const double x = rng.Range(4, joint - 20);
      cairo_move_to(pen, x, centre + rng.Range(-buttHalf, buttHalf) * 0.8);
      cairo_curve_to(pen, x + 10, centre + rng.Range(-3, 3), x + 20, centre + rng.Range(-3, 3), x + 34,
                     centre + rng.Range(-buttHalf, buttHalf) * 0.8);
      SetColour(pen, Rgb(220, 250, 250, 0.25));
      cairo_stroke(pen);
    }
  }
  // Rings: butt cap, the joint, and a collar in front of the joint.
  auto ring = [&](double x, double w) {
    Rod(pen, x, x + w, len, centre, buttHalf + 0.2, tipHalf + 0.2, look.rings);
  };
  ring(0, len * 0.012);
  ring(joint - len * 0.008, len * 0.008);
  ring(joint + len * 0.004, len * 0.004);
  ring(len * 0.05, len * 0.006);
  return p;
}

}  // namespace

Painted PaintCue(const AssetFile& file) {
  return {DrawCue(file.width, file.height, kCues[(file.index - 1) & 3])};
}

Painted PaintLittleCue(const AssetFile& file) {
  return {DrawCue(file.width, file.height, kCues[0])};
}

Painted PaintLabelledBall(const AssetFile& file) {
  // image\ball\nN.tga: ball N with its value on a cream disc facing the
  // player, as on numbered balls, for players who cannot tell the colours
  // apart. Reds (picture 7) carry 1; the others 7 (black) down to 2 (yellow).
  static const char* const kValues[8] = {"", "7", "6", "5", "4", "3", "2", "1"};
  Picture p(file.width, file.height);
  Pen pen(p);
  const double cx = file.width / 2.0, cy = file.height / 2.0, r = file.width / 2.0 - 0.2;
  DrawBall(pen, cx, cy, r, pal::kBall[file.index & 7]);
  const double discR = r * 0.6;
  cairo_arc(pen, cx + 0.3, cy + 0.3, discR, 0, 2 * M_PI);
  SetColour(pen, Rgb(250, 246, 232));
  cairo_fill_preserve(pen);
  cairo_set_line_width(pen, 0.8);
  SetColour(pen, WithAlpha(pal::kInk, 0.35));
  cairo_stroke(pen);
  TextStyle digit;
  digit.family = kLatinFont;
  digit.px = r * 1.02;
  digit.bold = true;
  digit.fill = pal::kInk;
  DrawTextCentred(pen, kValues[file.index & 7], cx + 0.3, cy + 0.3, digit);
  return {std::move(p)};
}

Painted PaintGhostBall(const AssetFile& file) {
  // The aiming guide's ghost ball: a see-through cue ball with a clear rim,
  // so it reads on every cloth without hiding the balls behind it.
  Picture p(file.width, file.height);
  Pen pen(p);
  const double cx = file.width / 2.0, cy = file.height / 2.0, r = file.width / 2.0 - 0.2;
  cairo_push_group(pen);
  DrawBall(pen, cx, cy, r, pal::kBall[0]);
  cairo_pop_group_to_source(pen);
  cairo_paint_with_alpha(pen, 0.38);
  cairo_arc(pen, cx, cy, r - 0.7, 0, 2 * M_PI);
  cairo_set_line_width(pen, 1.2);
  SetColour(pen, WithAlpha(pal::kText, 0.85));
  cairo_stroke(pen);
  return {std::move(p)};
}
