/*
 * Paints button strips, digit strips and text badges with cairo, each into a Picture sized from
 * the AssetFile and moved out in the returned Painted. A button frame takes its colours from
 * LookFor, which ButtonStrip asks once per frame, and then hands the ink colour to the
 * FrameContent callback that draws the label or glyph. DigitStrip and TextBadge measure their text
 * before drawing and shrink it when it is too large. The functions share no state, so they can be
 * called in any order.
 */
#include "tools/assetgen/UiKit.h"

#include <cmath>

// The closure owns its copy of the text, so it stays valid after the caller's string is gone. The
// shadow's alpha follows the ink's, so a fainter ink casts a fainter shadow.
FrameContent TextContent(std::string text, double px) {
  return [text = std::move(text), px](cairo_t* cr, double w, double h, Colour ink) {
    TextStyle style;
    style.px = px;
    style.fill = ink;
    style.shadow = Rgb(0, 0, 0, ink.a * 0.45);
    DrawTextCentred(cr, text, w / 2, h / 2, style);
  };
}

namespace {

struct StateLook {
  Colour top, bottom, edge, ink;
  double dy;  // pressed frames move the content down a pixel
};

// States are 1 hover, 2 pressed and 3 disabled; any other number gives the plain look. Close picks
// its hover colours in the switch, so the general lightening below leaves it out.
StateLook LookFor(ButtonLook look, int state) {
  const bool hover = state == 1, pressed = state == 2, disabled = state == 3;
  Colour top, bottom, edge = pal::kGoldDeep, ink = pal::kText;
  switch (look) {
    case ButtonLook::Action:
      top = Rgb(74, 186, 104), bottom = Rgb(18, 102, 54), edge = pal::kGold;
      break;
    case ButtonLook::Close:
      top = hover || pressed ? Rgb(232, 84, 70) : Rgb(86, 96, 112);
      bottom = hover || pressed ? Rgb(150, 26, 22) : Rgb(40, 48, 62);
      edge = Rgb(20, 24, 30);
      break;
    default:
      top = Rgb(84, 102, 128), bottom = Rgb(34, 44, 60), edge = Rgb(150, 124, 70);
      break;
  }
  if (hover && look != ButtonLook::Close) top = Lighter(top, 0.25), bottom = Lighter(bottom, 0.18), ink = pal::kGoldPale;
  // The swap comes first, so the darkening falls on the former bottom colour, now at the top, and
  // the plate looks sunken.
  if (pressed) std::swap(top, bottom), top = Darker(top, 0.15);
  if (disabled) {
    auto grey = [](Colour c) {
      // The weights add up to 1, so a colour that is already grey keeps its brightness.
      const double l = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
      return Mix(c, Colour{l, l, l, c.a}, 0.85);
    };
    top = grey(top), bottom = grey(bottom), edge = Rgb(96, 100, 106), ink = Rgb(150, 152, 156);
  }
  return {top, bottom, edge, ink, pressed ? 1.0 : 0.0};
}

}  // namespace

Painted ButtonStrip(const AssetFile& file, ButtonLook look, const FrameContent& content) {
  Picture p(file.width, file.height);
  Pen pen(p);
  const int frames = std::max(1, file.frames);
  // The division is done in whole pixels so that frames start on pixel edges. A width of 100 with
  // 3 frames gives 33 each and leaves the last column unpainted.
  const double fw = double(file.width / frames), h = file.height;
  const bool bmp = file.kind == AssetKind::Bmp;
  for (int k = 0; k < frames; ++k) {
    const StateLook s = LookFor(look, frames == 3 ? std::min(k, 2) : k);
    cairo_save(pen);
    cairo_translate(pen, k * fw, 0);
    cairo_rectangle(pen, 0, 0, fw, h);
    cairo_clip(pen);
    const double radius = look == ButtonLook::Close ? h / 2 : std::min(6.0, h / 3);
    // Keyed pictures keep a one-pixel margin so their hard edge stays clean.
    const double inset = bmp ? 0.5 : 1.0;
    RoundedRect(pen, inset, inset, fw - 2 * inset, h - 2 * inset, radius);
    SourceVertical(pen, 0, h, s.top, s.bottom);
    cairo_fill_preserve(pen);
    cairo_set_line_width(pen, 1);
    SetColour(pen, s.edge);
    cairo_stroke(pen);
    // Gloss on the upper half, from the light above.
    RoundedRect(pen, inset + 1.5, inset + 1.5, fw - 2 * inset - 3, h / 2 - inset - 1, std::max(0.0, radius - 1.5));
    SourceVertical(pen, 0, h / 2, Rgb(255, 255, 255, k == 2 ? 0.06 : 0.28), Rgb(255, 255, 255, 0.02));
    cairo_fill(pen);
    // Moved only after plate and gloss are drawn, so a pressed frame shifts its content but not
    // its plate.
    cairo_translate(pen, 0, s.dy);
    content(pen, fw, h, s.ink);
    cairo_restore(pen);
  }
  return {std::move(p)};
}

// The list must not be empty, because the cell width is divided by its size. An empty string in it
// leaves that cell blank but still takes up its place.
Painted DigitStrip(const AssetFile& file, const std::vector<std::string>& glyphs, Colour top, Colour bottom,
                   const char* family) {
  Picture p(file.width, file.height);
  Pen pen(p);
  const double cw = double(file.width / int(glyphs.size())), h = file.height;
  for (size_t k = 0; k < glyphs.size(); ++k) {
    if (glyphs[k].empty()) continue;
    TextStyle style;
    style.family = family;
    style.px = h * 0.86;
    style.fill = top;
    style.fillBottom = bottom;
    style.outline = Rgb(20, 16, 12, 0.9);
    style.outlineWidth = std::max(1.0, h / 16);
    style.shadow = Rgb(0, 0, 0, 0.4);
    style.shadowDy = std::max(1.0, h / 20);
    // Narrow cells: fit the glyph's width as well.
    cairo_save(pen);
    cairo_rectangle(pen, k * cw, 0, cw, h);
    cairo_clip(pen);
    TextBox box = MeasureText(pen, glyphs[k], style);
    const double room = cw - 2 * style.outlineWidth - 1;
    // With a 20 x 32 cell the outline is 2 wide and the room 15, so a glyph 18 wide is scaled by
    // 15/18. It is then measured again, since the height test needs the reduced size.
    if (box.w > room) style.px *= room / box.w;
    box = MeasureText(pen, glyphs[k], style);
    if (box.h > h - 2 * style.outlineWidth - 1) style.px *= (h - 2 * style.outlineWidth - 1) / box.h;
    DrawTextCentred(pen, glyphs[k], k * cw + cw / 2, h / 2, style);
    cairo_restore(pen);
  }
  return {std::move(p)};
}

Painted TextBadge(const AssetFile& file, const std::string& text, double px, Colour top, Colour bottom, bool ribbon) {
  Picture p(file.width, file.height);
  Pen pen(p);
  const double w = file.width, h = file.height;
  if (ribbon) {
    // A dark band fading out at both ends.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, w, 0);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.05, 0.07, 0.1, 0);
    cairo_pattern_add_color_stop_rgba(g, 0.15, 0.05, 0.07, 0.1, 0.72);
    cairo_pattern_add_color_stop_rgba(g, 0.85, 0.05, 0.07, 0.1, 0.72);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.05, 0.07, 0.1, 0);
    cairo_rectangle(pen, 0, h * 0.12, w, h * 0.76);
    cairo_set_source(pen, g);
    cairo_fill(pen);
    cairo_pattern_destroy(g);
    // The half pixel centres each line on a pixel row: at height 50 they lie at 6.5 and 43.5 and
    // fill rows 6 and 43.
    for (double y : {h * 0.12 + 0.5, h * 0.88 - 0.5}) {
      cairo_pattern_t* line = cairo_pattern_create_linear(0, 0, w, 0);
      cairo_pattern_add_color_stop_rgba(line, 0, 0.94, 0.77, 0.36, 0);
      cairo_pattern_add_color_stop_rgba(line, 0.5, 0.94, 0.77, 0.36, 0.9);
      cairo_pattern_add_color_stop_rgba(line, 1, 0.94, 0.77, 0.36, 0);
      cairo_set_source(pen, line);
      cairo_set_line_width(pen, 1);
      cairo_move_to(pen, 0, y);
      cairo_line_to(pen, w, y);
      cairo_stroke(pen);
      cairo_pattern_destroy(line);
    }
  }
  TextStyle style;
  style.px = px;
  style.fill = top;
  style.fillBottom = bottom;
  style.outline = Rgb(24, 16, 8, 0.95);
  style.outlineWidth = std::max(1.0, px / 14);
  style.shadow = Rgb(0, 0, 0, 0.45);
  style.shadowDy = std::max(1.0, px / 12);
  const TextBox box = MeasureText(pen, text, style);
  // Keeps 4 pixels free on either side. At width 100, text 115 wide drops from 34 px to 27.2,
  // while outline and shadow keep the sizes worked out from the requested px.
  if (box.w > w - 8) style.px *= (w - 8) / box.w;
  DrawTextCentred(pen, text, w / 2, h / 2, style);
  return {std::move(p)};
}
