// Frame animations around the table and the referee's pictures.
#include <cmath>
#include <string>

#include "tools/assetgen/Paint.h"
#include "tools/assetgen/Painters.h"
#include "tools/assetgen/UiKit.h"

namespace {

// Sparks flying out from the centre; t runs 0..1 over the animation.
void Sparks(cairo_t* cr, double cx, double cy, double reach, double t, int count, uint64_t seed, Colour c) {
  Random rng(seed);
  for (int k = 0; k < count; ++k) {
    const double a = rng.Range(0, 2 * M_PI), speed = rng.Range(0.5, 1.0), size = rng.Range(1.5, 3.5);
    const double d = reach * speed * std::sqrt(t);
    const double fade = 1 - t;
    cairo_arc(cr, cx + std::cos(a) * d, cy + std::sin(a) * d * 0.9, size * (1 - 0.5 * t), 0, 2 * M_PI);
    SetColour(cr, WithAlpha(c, fade));
    cairo_fill(cr);
  }
}

}  // namespace

Painted PaintPocketBurst(const AssetFile& f) {
  // The picture is drawn centred on its pocket's widget, and those widgets lie
  // 20 to 27 pixels right of their pockets: the burst's centre sits 23 pixels
  // left of the picture's centre so that it opens over the pocket itself.
  Picture p(f.width, f.height);
  Pen pen(p);
  const double t = (f.index - 1) / 14.0, cx = f.width / 2.0 - 23, c = f.height / 2.0;
  const double ring = 10 + 44 * std::sqrt(t);
  cairo_set_line_width(pen, 6 * (1 - t) + 1);
  SetColour(pen, Rgb(255, 230, 140, 0.9 * (1 - t)));
  cairo_arc(pen, cx, c, ring, 0, 2 * M_PI);
  cairo_stroke(pen);
  cairo_pattern_t* g = cairo_pattern_create_radial(cx, c, 0, cx, c, ring);
  cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 0.9, 0.7 * (1 - t));
  cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.8, 0.3, 0);
  cairo_arc(pen, cx, c, ring, 0, 2 * M_PI);
  cairo_set_source(pen, g);
  cairo_fill(pen);
  cairo_pattern_destroy(g);
  Sparks(pen, cx, c, 56, t, 24, 5, pal::kGoldPale);
  return {std::move(p)};
}

Painted PaintComboBurst(const AssetFile& f) {
  Picture p(f.width, f.height);
  Pen pen(p);
  const double t = (f.index - 1) / 18.0, cx = f.width / 2.0, cy = f.height / 2.0;
  const double alpha = t < 0.7 ? 1 : (1 - t) / 0.3;
  // Rays turning slowly, growing then fading.
  cairo_save(pen);
  cairo_translate(pen, cx, cy);
  cairo_scale(pen, 2.4, 1);
  for (int k = 0; k < 16; ++k) {
    const double a = k * M_PI / 8 + t * 0.6;
    const double len = 20 + 42 * std::min(1.0, t * 2.5);
    cairo_move_to(pen, 0, 0);
    cairo_line_to(pen, std::cos(a - 0.08) * len, std::sin(a - 0.08) * len);
    cairo_line_to(pen, std::cos(a + 0.08) * len, std::sin(a + 0.08) * len);
    cairo_close_path(pen);
  }
  cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 62);
  cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.95, 0.7, 0.9 * alpha);
  cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.6, 0.1, 0);
  cairo_set_source(pen, g);
  cairo_fill(pen);
  cairo_pattern_destroy(g);
  cairo_restore(pen);
  Sparks(pen, cx, cy, 170, t, 40, 9, pal::kGold);
  Sparks(pen, cx, cy, 120, t, 24, 11, Rgb(255, 255, 255));
  return {std::move(p)};
}

Painted PaintComboBanner(const AssetFile& f) {
  // "连击" on the right; x 0-27, y 30-66 stays clear for the count's digit.
  Picture p(f.width, f.height);
  Pen pen(p);
  const int style = f.index - 1;
  const Colour tops[4] = {Rgb(255, 250, 220), Rgb(255, 236, 160), Rgb(255, 210, 120), Rgb(255, 190, 190)};
  const Colour bottoms[4] = {Rgb(240, 190, 70), Rgb(240, 140, 30), Rgb(230, 80, 20), Rgb(200, 30, 60)};
  TextStyle s;
  s.px = 30;
  s.fill = tops[style];
  s.fillBottom = bottoms[style];
  s.outline = Rgb(40, 16, 8);
  s.outlineWidth = 2;
  s.shadow = Rgb(0, 0, 0, 0.5);
  s.shadowDy = 2;
  DrawTextCentred(pen, "连击", 64, 46, s);
  // More stars for longer runs.
  for (int k = 0; k <= style; ++k) {
    const double x = 64 + (k - style / 2.0) * 14, y = 14;
    cairo_save(pen);
    cairo_translate(pen, x, y);
    cairo_move_to(pen, 0, -6);
    for (int i = 1; i < 10; ++i) {
      const double a = -M_PI / 2 + i * M_PI / 5, r = i % 2 ? 2.6 : 6;
      cairo_line_to(pen, std::cos(a) * r, std::sin(a) * r);
    }
    cairo_close_path(pen);
    SetColour(pen, pal::kGold);
    cairo_fill_preserve(pen);
    SetColour(pen, Rgb(90, 50, 10));
    cairo_set_line_width(pen, 1);
    cairo_stroke(pen);
    cairo_restore(pen);
  }
  return {std::move(p)};
}

Painted PaintComboDigits(const AssetFile& f) {
  std::vector<std::string> digits;
  for (int d = 0; d <= 9; ++d) digits.push_back(std::to_string(d));
  return DigitStrip(f, digits, Rgb(255, 244, 200), Rgb(240, 120, 30));
}

namespace {

// A cup in the result panel's own manner: a gradient body with a dark rim,
// as its badges are drawn, standing on a plinth; `tilt` rocks it (radians).
void Cup(cairo_t* cr, double cx, double base, double tilt, Colour light, Colour deep) {
  cairo_save(cr);
  cairo_translate(cr, cx, base);
  cairo_rotate(cr, tilt);
  const Colour rim = Rgb(24, 16, 8, 0.95);
  // Handles.
  cairo_set_line_width(cr, 3.2);
  SetColour(cr, deep);
  cairo_arc(cr, -14, -36, 6, M_PI / 2, 3 * M_PI / 2);
  cairo_stroke(cr);
  cairo_arc(cr, 14, -36, 6, -M_PI / 2, M_PI / 2);
  cairo_stroke(cr);
  // Bowl, stem and plinth.
  cairo_move_to(cr, -16, -44);
  cairo_line_to(cr, 16, -44);
  cairo_curve_to(cr, 16, -28, 9, -22, 0, -22);
  cairo_curve_to(cr, -9, -22, -16, -28, -16, -44);
  cairo_close_path(cr);
  cairo_rectangle(cr, -3, -22, 6, 10);
  RoundedRect(cr, -12, -12, 24, 6, 1.5);
  RoundedRect(cr, -15, -6, 30, 6, 1.5);
  SourceVertical(cr, -44, 0, light, deep);
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1.2);
  SetColour(cr, rim);
  cairo_stroke(cr);
  // The bowl's gloss.
  cairo_move_to(cr, -10, -41);
  cairo_curve_to(cr, -10, -32, -6, -28, -3, -27);
  cairo_set_line_width(cr, 2);
  SetColour(cr, Rgb(255, 255, 255, 0.45));
  cairo_stroke(cr);
  cairo_restore(cr);
}

}  // namespace

Painted PaintWinFigure(const AssetFile& f) {
  // The winner's gold cup with sparkles turning round it, frame by frame.
  Picture p(f.width, f.height);
  Pen pen(p);
  const double s = f.width / 64.0;
  cairo_scale(pen, s, s);
  const double phase = (f.index - 1) / 7.0 * 2 * M_PI;
  DrawSoftShadow(pen, 32, 58, 16, 3, 0.35);
  Cup(pen, 32, 58, 0, pal::kGoldPale, pal::kGold);
  Sparks(pen, 32, 24, 26, 0.35 + 0.3 * std::fabs(std::sin(phase)), 10, 21 + f.index, pal::kGoldPale);
  return {std::move(p)};
}

Painted PaintLossFigure(const AssetFile& f) {
  // The loser's cup in the loss badge's pale steel, rocking a little.
  Picture p(f.width, f.height);
  Pen pen(p);
  const double s = f.width / 64.0;
  cairo_scale(pen, s, s);
  DrawSoftShadow(pen, 32, 58, 16, 3, 0.35);
  Cup(pen, 32, 58, f.index == 1 ? -0.06 : 0.06, Rgb(220, 230, 244), Rgb(120, 140, 170));
  return {std::move(p)};
}

namespace {

// Referee pictures: words around a digit cell at a fixed x (the client draws
// the digit there), or words alone.
struct RefereeText {
  const char* before;  // ends just left of the digit cell
  int digitX;          // -1 without a digit
  const char* after;   // starts just right of the digit cell
};

const RefereeText kReferee[18] = {
    {"打进红球 得", 166, "分"},         {"打进黄球 得", 166, "分"},   {"打进粉球 得", 166, "分"},
    {"打进绿球 得", 166, "分"},         {"打进黑球 得", 166, "分"},   {"打进棕球 得", 166, "分"},
    {"打进蓝球 得", 166, "分"},         {"犯规：母球落袋 对方得", 306, "分"}, {"犯规：空杆 罚", 234, "分"},
    {"交换击球", -1, ""},               {"犯规：先碰非目标球 罚", 298, "分"}, {"游戏开始", -1, ""},
    {"犯规：误进球 罚", 268, "分"},     {"犯规 罚", 164, "分"},      {"你选择了让杆", -1, ""},
    {"对方让杆", -1, ""},               {"你认输了", -1, ""},        {"对方认输", -1, ""},
};

constexpr int kDigitWidth = 30;

TextStyle RefereeStyle() {
  TextStyle s;
  s.px = 22;
  s.fill = Rgb(255, 250, 230);
  s.fillBottom = Rgb(250, 200, 90);
  s.outline = Rgb(30, 16, 6);
  s.outlineWidth = 1.6;
  s.shadow = Rgb(0, 0, 0, 0.5);
  s.shadowDy = 2;
  return s;
}

}  // namespace

Painted PaintRefereePicture(const AssetFile& f) {
  const RefereeText& text = kReferee[f.index];
  Painted out = TextBadge(f, "", 22, pal::kText, pal::kText, true);
  Pen pen(out.picture);
  TextStyle s = RefereeStyle();
  const double cy = f.height / 2.0;
  if (text.digitX < 0) {
    DrawTextCentred(pen, text.before, f.width / 2.0, cy, s);
    return out;
  }
  // Right-align the words before the digit cell, shrinking them to fit.
  TextBox box = MeasureText(pen, text.before, s);
  const double room = text.digitX - 8.0;
  if (box.w > room) s.px *= room / box.w, box = MeasureText(pen, text.before, s);
  DrawTextLeft(pen, text.before, text.digitX - 3 - box.w, cy, s);
  // The unit after the digit keeps inside the picture however far right the digit sits.
  TextStyle unit = RefereeStyle();
  const double unitRoom = f.width - (text.digitX + kDigitWidth + 3) - 2.0;
  const TextBox unitBox = MeasureText(pen, text.after, unit);
  if (unitBox.w > unitRoom) unit.px *= unitRoom / unitBox.w;
  DrawTextLeft(pen, text.after, text.digitX + kDigitWidth + 3, cy, unit);
  return out;
}

Painted PaintRefereeDigits(const AssetFile& f) {
  Picture p(f.width, f.height);
  Pen pen(p);
  TextStyle s = RefereeStyle();
  s.family = kLatinFont;
  s.px = 26;
  const double cw = f.width / 10.0;
  for (int d = 0; d <= 9; ++d) DrawTextCentred(pen, std::to_string(d), d * cw + cw / 2, f.height / 2.0, s);
  return {std::move(p)};
}
