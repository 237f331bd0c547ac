// The table wallpapers and their thumbnails. Every line that a ball meets is
// taken from the table's own outline (client/table), so a ball turns exactly
// where the cushion is drawn.
#include <algorithm>
#include <cmath>
#include <vector>

#include "client/table/TableGeometry.h"
#include "client/table/TableOutline.h"
#include "tools/assetgen/Paint.h"
#include "tools/assetgen/Painters.h"

namespace {

// Table point (0, 0) is wallpaper pixel (28, 30).
constexpr double kOffsetX = 28;
constexpr double kOffsetY = 30;
constexpr double kCushionDepth = 13;  // rubber visible outside the nose line
constexpr double kHoleRadius = 18;

struct Theme {
  const char* name;
  Colour cloth;
  Colour wood;
};

// Every cloth is chosen so that each ball stands out on it (see the cloth
// contrast test): no cloth shares a ball's colour closely.
const Theme kThemes[12] = {
    {"经典绿", Rgb(28, 128, 62), Rgb(112, 52, 24)},   {"深海蓝", Rgb(10, 118, 150), Rgb(86, 54, 34)},
    {"酒红", Rgb(100, 20, 56), Rgb(70, 40, 26)},       {"紫罗兰", Rgb(112, 56, 160), Rgb(52, 34, 30)},
    {"石墨灰", Rgb(96, 100, 108), Rgb(138, 100, 62)},    {"橄榄绿", Rgb(98, 118, 40), Rgb(120, 80, 40)},
    {"青碧", Rgb(24, 140, 136), Rgb(128, 56, 36)},     {"夜黑", Rgb(58, 50, 96), Rgb(96, 44, 30)},
    {"翡翠", Rgb(20, 150, 96), Rgb(60, 36, 22)},       {"沙漠金", Rgb(160, 118, 60), Rgb(84, 48, 26)},
    {"冰川蓝", Rgb(70, 140, 180), Rgb(150, 112, 72)},  {"赤铜", Rgb(196, 100, 30), Rgb(58, 34, 24)},
};

struct Point {
  double x, y;
};

Point Image(double tx, double ty) { return {tx + kOffsetX, ty + kOffsetY}; }

// The jaw from where it leaves the nose to where it disappears into the hole.
void JawEnds(const table::JawLine& jaw, Point& start, Point& end) {
  const table::OutlinePoint s = table::DrawnJawStart(jaw);
  const table::Spot c = table::kPocketCentres[jaw.pocket];
  const table::OutlinePoint d = table::DrawnJawDirection(jaw);
  // Run until well inside the hole, or to the point nearest the pocket's
  // centre when the jaw only grazes the hole.
  const double nearest = (c.x - s.x) * d.x + (c.y - s.y) * d.y;
  auto distance = [&](double u) { return std::hypot(s.x + d.x * u - c.x, s.y + d.y * u - c.y); };
  double t = 0;
  while (t < nearest && distance(t) > kHoleRadius - 3) t += 0.25;
  start = Image(s.x, s.y);
  end = Image(s.x + d.x * t, s.y + d.y * t);
}

// The cloth: the playing area and, for each pocket, the mouth between its jaws.
void ClothPath(cairo_t* cr) {
  cairo_rectangle(cr, kOffsetX, kOffsetY, table::kTableWidth, table::kTableHeight);
  for (int pocket = 0; pocket < table::kPocketCount; ++pocket) {
    const table::JawLine* jaws[2];
    int n = 0;
    for (const table::JawLine& jaw : table::kJawLines)
      if (jaw.pocket == pocket && n < 2) jaws[n++] = &jaw;
    Point sa, ea, sb, eb;
    JawEnds(*jaws[0], sa, ea);
    JawEnds(*jaws[1], sb, eb);
    const table::Spot c = table::kPocketCentres[pocket];
    const Point centre = Image(c.x, c.y);
    cairo_move_to(cr, sa.x, sa.y);
    cairo_line_to(cr, ea.x, ea.y);
    cairo_line_to(cr, centre.x, centre.y);
    cairo_line_to(cr, eb.x, eb.y);
    cairo_line_to(cr, sb.x, sb.y);
    if (jaws[0]->nose != jaws[1]->nose) {
      // A corner pocket: close through the corner of the playing area.
      const double cx = c.x < table::kTableWidth / 2 ? 0 : table::kTableWidth;
      const double cy = c.y < table::kTableHeight / 2 ? 0 : table::kTableHeight;
      const Point corner = Image(cx, cy);
      cairo_line_to(cr, corner.x, corner.y);
    }
    cairo_close_path(cr);
  }
}

// Adds fine noise to a region of the picture (felt fibres, wood pores).
void Grain(Picture& p, int x0, int y0, int x1, int y1, Random& rng, double strength, bool streaks) {
  std::vector<double> streak(size_t(std::max(x1 - x0, y1 - y0)) + 1);
  for (double& s : streak) s = rng.Range(-1, 1);
  for (int y = y0; y < y1; ++y) {
    uint32_t* row = p.Row(y);
    for (int x = x0; x < x1; ++x) {
      const double n = rng.Range(-1, 1) * 0.6 + (streaks ? streak[size_t(y - y0)] * 0.4 : 0);
      const double f = 1 + n * strength;
      const uint32_t px = row[x];
      auto ch = [&](int shift) {
        return uint32_t(std::clamp(std::lround(((px >> shift) & 255) * f), 0L, long(px >> 24))) << shift;
      };
      row[x] = (px & 0xFF000000u) | ch(16) | ch(8) | ch(0);
    }
  }
  p.Touched();
}

void DrawWood(Picture& p, cairo_t* cr, const Theme& theme, Random& rng) {
  const double w = p.width(), h = p.height();
  SetColour(cr, theme.wood);
  cairo_paint(cr);
  // Each rail is rounded: lighter along its middle, darker at both edges.
  auto rail = [&](double x, double y, double rw, double rh, bool horizontal) {
    cairo_pattern_t* g = horizontal ? cairo_pattern_create_linear(0, y, 0, y + rh)
                                    : cairo_pattern_create_linear(x, 0, x + rw, 0);
    const Colour dark = Darker(theme.wood, 0.45), light = Lighter(theme.wood, 0.22);
    cairo_pattern_add_color_stop_rgb(g, 0, dark.r, dark.g, dark.b);
    cairo_pattern_add_color_stop_rgb(g, 0.35, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(g, 1, theme.wood.r, theme.wood.g, theme.wood.b);
    cairo_rectangle(cr, x, y, rw, rh);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  };
  rail(0, 0, w, kOffsetY, true);
  rail(0, 0, kOffsetX, h, false);
  // Right and bottom rails face the light less.
  cairo_save(cr);
  cairo_translate(cr, w, h);
  cairo_scale(cr, -1, -1);
  rail(0, 0, w, h - (kOffsetY + table::kTableHeight), true);
  rail(0, 0, w - (kOffsetX + table::kTableWidth), h, false);
  cairo_restore(cr);
  cairo_rectangle(cr, kOffsetX + table::kTableWidth, 0, w, h);
  cairo_rectangle(cr, 0, kOffsetY + table::kTableHeight, w, h);
  SetColour(cr, Rgb(0, 0, 0, 0.12));
  cairo_fill(cr);
  // Wood grain: long thin streaks along each rail.
  for (int i = 0; i < 90; ++i) {
    const bool horizontal = i % 2 == 0;
    const double pos = rng.Range(1, horizontal ? kOffsetY - 1 : kOffsetX - 1);
    const bool far = rng.Unit() < 0.5;
    cairo_set_line_width(cr, rng.Range(0.4, 1.1));
    SetColour(cr, rng.Unit() < 0.5 ? Rgb(0, 0, 0, rng.Range(0.05, 0.16)) : Rgb(255, 220, 180, rng.Range(0.03, 0.09)));
    if (horizontal) {
      const double y = far ? h - pos : pos;
      const double x = rng.Range(-100, w);
      cairo_move_to(cr, x, y);
      cairo_curve_to(cr, x + 100, y + rng.Range(-1.5, 1.5), x + 200, y + rng.Range(-1.5, 1.5), x + 320, y);
    } else {
      const double x = far ? w - pos : pos;
      const double y = rng.Range(-60, h);
      cairo_move_to(cr, x, y);
      cairo_curve_to(cr, x + rng.Range(-1.5, 1.5), y + 60, x + rng.Range(-1.5, 1.5), y + 120, x, y + 200);
    }
    cairo_stroke(cr);
  }
  Grain(p, 0, 0, p.width(), p.height(), rng, 0.035, false);
  // A thin brass inlay line round the outer rail edge.
  cairo_rectangle(cr, 3.5, 3.5, w - 7, h - 7);
  cairo_set_line_width(cr, 1);
  SetColour(cr, Rgb(214, 170, 90, 0.45));
  cairo_stroke(cr);
}

void DrawPocketSurrounds(cairo_t* cr) {
  for (const table::Spot& c : table::kPocketCentres) {
    const Point p = Image(c.x, c.y);
    // Leather pocket plate, lit from the top left.
    cairo_pattern_t* g = cairo_pattern_create_radial(p.x - 6, p.y - 6, 2, p.x, p.y, kHoleRadius + 7);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.30, 0.28, 0.26);
    cairo_pattern_add_color_stop_rgb(g, 0.75, 0.14, 0.13, 0.12);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.06, 0.06, 0.06);
    cairo_arc(cr, p.x, p.y, kHoleRadius + 7, 0, 2 * M_PI);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  }
}

void DrawCushions(cairo_t* cr, const Theme& theme) {
  // The rubber band round the whole playing area; the cloth covers its inside.
  const Colour rubber = Darker(theme.cloth, 0.18);
  cairo_rectangle(cr, kOffsetX - kCushionDepth, kOffsetY - kCushionDepth, table::kTableWidth + 2 * kCushionDepth,
                  table::kTableHeight + 2 * kCushionDepth);
  SetColour(cr, rubber);
  cairo_fill(cr);
  // Each cushion's top slopes up from the nose: light at the nose, darker
  // towards the rail, so the cushions read as raised against the cloth.
  const double x0 = kOffsetX, y0 = kOffsetY, x1 = kOffsetX + table::kTableWidth, y1 = kOffsetY + table::kTableHeight;
  const double d = kCushionDepth;
  const Colour nose = Lighter(rubber, 0.10), back = Darker(rubber, 0.30);
  auto band = [&](double ax, double ay, double bx, double by, double px0, double py0, double px1, double py1,
                  double qx0, double qy0, double qx1, double qy1) {
    cairo_pattern_t* g = cairo_pattern_create_linear(ax, ay, bx, by);
    cairo_pattern_add_color_stop_rgb(g, 0, back.r, back.g, back.b);
    cairo_pattern_add_color_stop_rgb(g, 1, nose.r, nose.g, nose.b);
    cairo_move_to(cr, px0, py0);
    cairo_line_to(cr, px1, py1);
    cairo_line_to(cr, qx1, qy1);
    cairo_line_to(cr, qx0, qy0);
    cairo_close_path(cr);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  };
  band(0, y0 - d, 0, y0, x0 - d, y0 - d, x1 + d, y0 - d, x0, y0, x1, y0);  // top
  band(0, y1 + d, 0, y1, x0 - d, y1 + d, x1 + d, y1 + d, x0, y1, x1, y1);  // bottom
  band(x0 - d, 0, x0, 0, x0 - d, y0 - d, x0 - d, y1 + d, x0, y0, x0, y1);  // left
  band(x1 + d, 0, x1, 0, x1 + d, y0 - d, x1 + d, y1 + d, x1, y0, x1, y1);  // right
  // Its outer edge meets the wood in a dark seam.
  cairo_rectangle(cr, kOffsetX - kCushionDepth + 0.5, kOffsetY - kCushionDepth + 0.5,
                  table::kTableWidth + 2 * kCushionDepth - 1, table::kTableHeight + 2 * kCushionDepth - 1);
  cairo_set_line_width(cr, 1);
  SetColour(cr, Rgb(0, 0, 0, 0.45));
  cairo_stroke(cr);
}

void DrawCloth(Picture& p, cairo_t* cr, const Theme& theme, Random& rng) {
  ClothPath(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  // A lamp over the middle of the table: brighter centre, darker ends.
  const double cx = kOffsetX + table::kTableWidth / 2.0, cy = kOffsetY + table::kTableHeight / 2.0;
  cairo_pattern_t* g = cairo_pattern_create_radial(cx - 40, cy - 30, 20, cx, cy, 460);
  const Colour lit = Lighter(theme.cloth, 0.10), edge = Darker(theme.cloth, 0.22);
  cairo_pattern_add_color_stop_rgb(g, 0, lit.r, lit.g, lit.b);
  cairo_pattern_add_color_stop_rgb(g, 0.55, theme.cloth.r, theme.cloth.g, theme.cloth.b);
  cairo_pattern_add_color_stop_rgb(g, 1, edge.r, edge.g, edge.b);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  Grain(p, int(kOffsetX) - 16, int(kOffsetY) - 16, int(kOffsetX) + table::kTableWidth + 16,
        int(kOffsetY) + table::kTableHeight + 16, rng, 0.05, true);
}

void DrawCushionLight(cairo_t* cr) {
  // The top and left cushions throw a short shadow onto the cloth.
  const double x0 = kOffsetX, y0 = kOffsetY, x1 = kOffsetX + table::kTableWidth, y1 = kOffsetY + table::kTableHeight;
  cairo_save(cr);
  ClothPath(cr);
  cairo_clip(cr);
  SourceVertical(cr, y0, y0 + 5, Rgb(0, 0, 0, 0.32), Rgb(0, 0, 0, 0));
  cairo_rectangle(cr, x0 - 20, y0 - 20, x1 - x0 + 40, 25);
  cairo_fill(cr);
  cairo_pattern_t* g = cairo_pattern_create_linear(x0, 0, x0 + 5, 0);
  cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0.28);
  cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0);
  cairo_set_source(cr, g);
  cairo_rectangle(cr, x0 - 20, y0 - 20, 25, y1 - y0 + 40);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_restore(cr);

  // The nose of every cushion and jaw catches a thin line of light, drawn on
  // the cushion side of the line.
  cairo_save(cr);
  cairo_set_line_width(cr, 1);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  for (const table::CushionStretch& s : table::kCushionStretches) {
    Point a, b;
    double dx = 0, dy = 0;
    switch (s.nose) {
      case table::Nose::Left: a = Image(0, s.from), b = Image(0, s.to), dx = -0.5; break;
      case table::Nose::Right: a = Image(table::kTableWidth, s.from), b = Image(table::kTableWidth, s.to), dx = 0.5; break;
      case table::Nose::Top: a = Image(s.from, 0), b = Image(s.to, 0), dy = -0.5; break;
      case table::Nose::Bottom: a = Image(s.from, table::kTableHeight), b = Image(s.to, table::kTableHeight), dy = 0.5; break;
    }
    const bool lit = s.nose == table::Nose::Bottom || s.nose == table::Nose::Right;
    SetColour(cr, lit ? Rgb(255, 255, 255, 0.30) : Rgb(255, 255, 255, 0.14));
    cairo_move_to(cr, a.x + dx, a.y + dy);
    cairo_line_to(cr, b.x + dx, b.y + dy);
    cairo_stroke(cr);
  }
  for (const table::JawLine& jaw : table::kJawLines) {
    Point s, e;
    JawEnds(jaw, s, e);
    SetColour(cr, Rgb(255, 255, 255, 0.22));
    cairo_move_to(cr, s.x, s.y);
    cairo_line_to(cr, e.x, e.y);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

void DrawHoles(cairo_t* cr) {
  for (const table::Spot& c : table::kPocketCentres) {
    const Point p = Image(c.x, c.y);
    cairo_pattern_t* g = cairo_pattern_create_radial(p.x + 3, p.y + 3, 1, p.x, p.y, kHoleRadius);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.01, 0.01, 0.01);
    cairo_pattern_add_color_stop_rgb(g, 0.8, 0.05, 0.05, 0.05);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.16, 0.15, 0.14);
    cairo_arc(cr, p.x, p.y, kHoleRadius, 0, 2 * M_PI);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
  }
}

void DrawMarkings(cairo_t* cr) {
  const Colour chalk = Rgb(240, 244, 236, 0.55);
  SetColour(cr, chalk);
  cairo_set_line_width(cr, 1);
  // Baulk line: the pixel column of table x = kBaulkX.
  const Point top = Image(table::kBaulkX, 0), bottom = Image(table::kBaulkX, table::kTableHeight);
  cairo_move_to(cr, top.x + 0.5, top.y);
  cairo_line_to(cr, bottom.x + 0.5, bottom.y);
  cairo_stroke(cr);
  // The D: a half circle on the baulk side.
  const Point d = Image(table::kDCentreX, table::kDCentreY);
  const double radius = std::sqrt(double(table::kDRadiusSq));
  cairo_arc(cr, d.x + 0.5, d.y + 0.5, radius, M_PI / 2, 3 * M_PI / 2);
  cairo_stroke(cr);
  // Spots of the six colours (the cue ball's start is not a spot).
  for (int ball = table::kBlack; ball <= table::kYellow; ++ball) {
    const Point s = Image(table::kSpots[ball].x, table::kSpots[ball].y);
    cairo_arc(cr, s.x + 0.5, s.y + 0.5, 1.6, 0, 2 * M_PI);
    SetColour(cr, Rgb(245, 248, 240, 0.75));
    cairo_fill(cr);
  }
}

// Table and theme without the size check: the thumbnails draw it scaled.
Picture DrawTable(int index, int width, int height) {
  const Theme& theme = kThemes[index % 12];
  Picture p(width, height);
  Random rng(1000 + uint64_t(index));
  {
    Pen pen(p);
    DrawWood(p, pen, theme, rng);
  }
  {
    Pen pen(p);
    DrawPocketSurrounds(pen);
    DrawCushions(pen, theme);
    DrawCloth(p, pen, theme, rng);
  }
  Pen pen(p);
  DrawCushionLight(pen);
  DrawHoles(pen);
  DrawMarkings(pen);
  return p;
}

}  // namespace

const char* WallpaperName(int index) { return kThemes[index % 12].name; }

Colour ClothColour(int index) { return kThemes[index % 12].cloth; }

Painted PaintWallpaper(const AssetFile& file) {
  // desk\N.jpg shows wallpaper N - 1.
  return {DrawTable(file.index - 1, file.width, file.height)};
}

Painted PaintDeskThumb(const AssetFile& file) {
  // bk_deskI.gif shows wallpaper I: a small table and its name.
  Picture p(file.width, file.height);
  const Picture table = DrawTable(file.index, 800, 444);
  Pen pen(p);
  SourceVertical(pen, 0, p.height(), pal::kPanelLight, pal::kPanel);
  cairo_paint(pen);
  cairo_save(pen);
  const double scale = (p.height() - 2) / 444.0;
  cairo_translate(pen, 2, 1);
  cairo_scale(pen, scale, scale);
  cairo_set_source_surface(pen, table.surface(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(pen), CAIRO_FILTER_BEST);
  cairo_paint(pen);
  cairo_restore(pen);
  TextStyle style;
  style.px = 12;
  style.bold = false;
  style.fill = pal::kText;
  DrawTextLeft(pen, WallpaperName(file.index), 2 + 800 * (p.height() - 2) / 444.0 + 8, p.height() / 2.0, style);
  return {std::move(p), BmpKey::Opaque};
}

namespace {

// An outline bar round a thumbnail row: hollow, so the row shows through
// whether the bar is drawn under or over it.
Painted HighlightBar(const AssetFile& file, Colour outer, Colour inner) {
  Picture p(file.width, file.height);
  Pen pen(p);
  cairo_set_line_width(pen, 1);
  RoundedRect(pen, 0.5, 0.5, p.width() - 1, p.height() - 1, 3);
  SetColour(pen, outer);
  cairo_stroke(pen);
  RoundedRect(pen, 1.5, 1.5, p.width() - 3, p.height() - 3, 2);
  SetColour(pen, inner);
  cairo_stroke(pen);
  return {std::move(p)};
}

}  // namespace

Painted PaintDeskSelected(const AssetFile& file) {
  return HighlightBar(file, Rgb(255, 226, 140), Rgb(196, 140, 40));
}

Painted PaintDeskHover(const AssetFile& file) {
  return HighlightBar(file, Rgb(190, 214, 240), Rgb(90, 118, 156));
}
