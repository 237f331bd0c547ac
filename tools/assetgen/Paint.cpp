/*
 * Draws the shared building blocks of the pictures with cairo and Pango: colour blends, paths and
 * gradients, text, balls, shadows and panels, plus a repeatable number source. Text goes through
 * one path, in which a layout is built, its ink box measured, and the layout then rendered and
 * released. The small helpers leave their path or source set in the context for the caller's next
 * fill or stroke. The larger drawing functions save the context and restore it, so their sources,
 * line widths and transforms do not leak out.
 */
#include "tools/assetgen/Paint.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <string>

// Blends each channel in a straight line, alpha included: t = 0 gives a, t = 1 gives b. t is not
// clamped, so values outside 0..1 overshoot.
Colour Mix(Colour a, Colour b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
Colour Lighter(Colour c, double t) { return Mix(c, {1, 1, 1, c.a}, t); }
Colour Darker(Colour c, double t) { return Mix(c, {0, 0, 0, c.a}, t); }
Colour WithAlpha(Colour c, double a) { return {c.r, c.g, c.b, a}; }

void SetColour(cairo_t* cr, Colour c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Limits the radius to half the shorter side so that opposite corners cannot overlap: a 10 by 4
  // box asked for radius 5 gets 2 and ends in half circles.
  r = std::min({r, w / 2, h / 2});
  // Without a new sub-path, cairo would draw a line from any current point to the first arc. The
  // arcs then run clockwise from the top right, and cairo joins them with the straight edges.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void SourceVertical(cairo_t* cr, double y0, double y1, Colour top, Colour bottom) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
  cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
  cairo_set_source(cr, p);
  // The context holds its own reference to the pattern, so ours can be dropped at once. Above y0
  // and below y1 the end colours simply continue.
  cairo_pattern_destroy(p);
}

namespace {

// A layout for the text with hinting on, so that small labels stay crisp.
PangoLayout* MakeLayout(cairo_t* cr, std::string_view utf8, const TextStyle& style) {
  // The caller owns the returned layout and has to release it with g_object_unref.
  PangoLayout* layout = pango_cairo_create_layout(cr);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
  // The layout does not notice changes to its context by itself and must be told to drop what it
  // worked out with the old options.
  pango_layout_context_changed(layout);
  cairo_font_options_destroy(options);

  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, style.family);
  pango_font_description_set_weight(font, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  // An absolute size is in device units, so px means pixels whatever the font resolution; a plain
  // size would be taken as points.
  pango_font_description_set_absolute_size(font, style.px * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  if (style.letterSpacing != 0) {
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_letter_spacing_new(int(style.letterSpacing * PANGO_SCALE)));
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);
  }
  // The length is passed because a string_view need not end in a zero byte.
  pango_layout_set_text(layout, utf8.data(), int(utf8.size()));
  return layout;
}

// Converts Pango units to pixels. x and y are offsets from the layout's origin to the ink and are
// often not zero, which is why the callers subtract them when placing text.
TextBox InkBox(PangoLayout* layout) {
  PangoRectangle ink;
  pango_layout_get_extents(layout, &ink, nullptr);
  return {ink.x / double(PANGO_SCALE), ink.y / double(PANGO_SCALE), ink.width / double(PANGO_SCALE),
          ink.height / double(PANGO_SCALE)};
}

// Draws the layout with its top-left at (x, y): shadow, outline, then fill.
void Render(cairo_t* cr, PangoLayout* layout, double x, double y, const TextBox& ink, const TextStyle& style) {
  cairo_save(cr);
  // The shadow is stroked as well as filled when there is an outline width, so that it has the
  // silhouette of the outlined text and not of the thinner bare glyphs.
  if (style.shadow.a > 0) {
    cairo_move_to(cr, x + style.shadowDx, y + style.shadowDy);
    pango_cairo_layout_path(cr, layout);
    SetColour(cr, style.shadow);
    if (style.outlineWidth > 0) {
      cairo_set_line_width(cr, style.outlineWidth * 2);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      cairo_stroke_preserve(cr);
    }
    cairo_fill(cr);
  }
  if (style.outlineWidth > 0 && style.outline.a > 0) {
    cairo_move_to(cr, x, y);
    pango_cairo_layout_path(cr, layout);
    SetColour(cr, style.outline);
    // A stroke is centred on the glyph edge, so only half of it shows outside: an outlineWidth of
    // 2 needs a line of 4. The inner half is covered by the fill drawn afterwards.
    cairo_set_line_width(cr, style.outlineWidth * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
  }
  // A negative alpha in fillBottom means a plain fill. The gradient spans the ink box, not the
  // line height, so the visible glyphs run through the full range of colour.
  if (style.fillBottom.a >= 0) {
    SourceVertical(cr, y + ink.y, y + ink.y + ink.h, style.fill, style.fillBottom);
  } else {
    SetColour(cr, style.fill);
  }
  // The layout is drawn from the current point, which the strokes and fills above have consumed
  // along with their paths.
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
  cairo_restore(cr);
}

}  // namespace

TextBox MeasureText(cairo_t* cr, std::string_view utf8, const TextStyle& style) {
  PangoLayout* layout = MakeLayout(cr, utf8, style);
  const TextBox box = InkBox(layout);
  g_object_unref(layout);
  return box;
}

void DrawTextCentred(cairo_t* cr, std::string_view utf8, double cx, double cy, const TextStyle& style) {
  PangoLayout* layout = MakeLayout(cr, utf8, style);
  const TextBox ink = InkBox(layout);
  // Whole-pixel placement keeps the hinted stems on the pixel grid.
  const double x = std::round(cx - ink.w / 2 - ink.x);
  // Worked across: with cx = 50, ink.w = 21 and ink.x = 1.5 the origin is 50 - 10.5 - 1.5 = 38, so
  // the ink runs from 39.5 to 60.5. Rounding can move it off centre by up to half a pixel.
  const double y = std::round(cy - ink.h / 2 - ink.y);
  Render(cr, layout, x, y, ink, style);
  g_object_unref(layout);
}

void DrawTextLeft(cairo_t* cr, std::string_view utf8, double left, double cy, const TextStyle& style) {
  PangoLayout* layout = MakeLayout(cr, utf8, style);
  const TextBox ink = InkBox(layout);
  // Only the origin is rounded, so the ink may start up to half a pixel from left.
  const double x = std::round(left - ink.x);
  const double y = std::round(cy - ink.h / 2 - ink.y);
  Render(cr, layout, x, y, ink, style);
  g_object_unref(layout);
}

void DrawBall(cairo_t* cr, double cx, double cy, double r, Colour base) {
  cairo_save(cr);
  // Body: lit from the top left, falling off to a darker rim at the bottom right.
  cairo_pattern_t* body = cairo_pattern_create_radial(cx - 0.35 * r, cy - 0.4 * r, 0.05 * r, cx, cy, r);
  const Colour lit = Lighter(base, 0.35);
  const Colour rim = Darker(base, 0.55);
  // These stops carry no alpha, so the body is opaque even for a translucent base.
  cairo_pattern_add_color_stop_rgb(body, 0, lit.r, lit.g, lit.b);
  cairo_pattern_add_color_stop_rgb(body, 0.45, base.r, base.g, base.b);
  cairo_pattern_add_color_stop_rgb(body, 1, rim.r, rim.g, rim.b);
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_set_source(cr, body);
  cairo_fill(cr);
  cairo_pattern_destroy(body);
  // Reflected light from the cloth along the lower edge.
  cairo_pattern_t* bounce = cairo_pattern_create_radial(cx + 0.2 * r, cy + 0.9 * r, 0, cx + 0.2 * r, cy + 0.9 * r, 0.7 * r);
  cairo_pattern_add_color_stop_rgba(bounce, 0, 1, 1, 1, 0.18);
  cairo_pattern_add_color_stop_rgba(bounce, 1, 1, 1, 1, 0);
  // The glow's gradient reaches below the ball, so the fill uses the ball's own circle to keep it
  // inside.
  cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
  cairo_set_source(cr, bounce);
  cairo_fill(cr);
  cairo_pattern_destroy(bounce);
  // Specular highlight.
  const double hx = cx - 0.38 * r;
  const double hy = cy - 0.42 * r;
  cairo_pattern_t* gloss = cairo_pattern_create_radial(hx, hy, 0, hx, hy, 0.42 * r);
  cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, 0.95);
  cairo_pattern_add_color_stop_rgba(gloss, 0.35, 1, 1, 1, 0.55);
  cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0);
  // The highlight needs no clipping: its centre lies about 0.57 r from the ball's centre and its
  // radius is 0.42 r, which together stay just under r.
  cairo_arc(cr, hx, hy, 0.42 * r, 0, 2 * M_PI);
  cairo_set_source(cr, gloss);
  cairo_fill(cr);
  cairo_pattern_destroy(gloss);
  cairo_restore(cr);
}

void DrawSoftShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  // Scaling turns the unit circle and its gradient into the ellipse together. Neither radius may
  // be zero, since cairo puts a context with a non-invertible matrix into an error state.
  cairo_scale(cr, rx, ry);
  cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, alpha);
  cairo_pattern_add_color_stop_rgba(p, 0.6, 0, 0, 0, alpha * 0.6);
  cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  cairo_restore(cr);
}

void DrawPanel(cairo_t* cr, double x, double y, double w, double h, double radius, double fillAlpha) {
  cairo_save(cr);
  // The half-pixel inset puts the one-pixel rim on pixel centres, so its straight edges fill whole
  // pixels and do not blur over two.
  RoundedRect(cr, x + 0.5, y + 0.5, w - 1, h - 1, radius);
  SourceVertical(cr, y, y + h, WithAlpha(pal::kPanelLight, fillAlpha), WithAlpha(pal::kPanel, fillAlpha));
  // The path is kept for the rim stroke that follows.
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1);
  SourceVertical(cr, y, y + h, pal::kGoldPale, pal::kGoldDeep);
  cairo_stroke(cr);
  // An inner bevel line: light on top, fading out below.
  RoundedRect(cr, x + 1.5, y + 1.5, w - 3, h - 3, std::max(0.0, radius - 1));
  // The gradient ends halfway down and its transparent end colour continues below, so the lower
  // half of the line does not show. The line width of 1 still applies.
  SourceVertical(cr, y, y + h * 0.5, Rgb(255, 255, 255, 0.22), Rgb(255, 255, 255, 0));
  cairo_stroke(cr);
  cairo_restore(cr);
}

// The state moves on by a fixed odd step, wrapping at 64 bits, and the shifts and multiplications
// scramble a copy of it. The sequence therefore depends on the seed alone.
uint64_t Random::Next() {
  // splitmix64
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
