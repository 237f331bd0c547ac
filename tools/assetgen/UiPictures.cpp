// Bars, buttons, panels, digits and badges of the interface.
#include <cmath>
#include <map>
#include <string>

#include "tools/assetgen/UiKit.h"

namespace {

using Glyph = void (*)(cairo_t*, double w, double h);

// Turns a plain drawing function into frame content. The ink is set before the call, so the glyph
// functions below never choose a colour and follow the button's state by themselves.
FrameContent GlyphContent(Glyph glyph) {
  return [glyph](cairo_t* cr, double w, double h, Colour ink) {
    SetColour(cr, ink);
    glyph(cr, w, h);
  };
}

// The arms scale with the smaller side and the stroke with the height: an 18 x 18 frame gets arms
// of 3.96 and a stroke of 2. Both diagonals are separate subpaths of one stroke.
void Cross(cairo_t* cr, double w, double h) {
  const double s = std::min(w, h) * 0.22;
  cairo_set_line_width(cr, std::max(1.4, h / 9));
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_move_to(cr, w / 2 - s, h / 2 - s);
  cairo_line_to(cr, w / 2 + s, h / 2 + s);
  cairo_move_to(cr, w / 2 + s, h / 2 - s);
  cairo_line_to(cr, w / 2 - s, h / 2 + s);
  cairo_stroke(cr);
}
// Fixed at 10 x 2 pixels whatever the frame size, and set 2 pixels below the centre line.
void Dash(cairo_t* cr, double w, double h) { cairo_rectangle(cr, w / 2 - 5, h / 2 + 2, 10, 2), cairo_fill(cr); }
// Each table row holds the tip and then the two base corners, in units of s from (cx, cy).
// Direction 2 with s = 5 at (10, 10) gives the tip (15, 10) and the base (6, 15), (6, 5). The
// direction indexes the table unchecked, so it must be 0 to 3.
void Tri(cairo_t* cr, double cx, double cy, double s, int dir) {  // 0 up 1 down 2 right 3 left
  const double a[4][6] = {{0, -1, 1, 0.8, -1, 0.8}, {0, 1, 1, -0.8, -1, -0.8}, {1, 0, -0.8, 1, -0.8, -1}, {-1, 0, 0.8, 1, 0.8, -1}};
  cairo_move_to(cr, cx + a[dir][0] * s, cy + a[dir][1] * s);
  cairo_line_to(cr, cx + a[dir][2] * s, cy + a[dir][3] * s);
  cairo_line_to(cr, cx + a[dir][4] * s, cy + a[dir][5] * s);
  cairo_close_path(cr);
  cairo_fill(cr);
}
void Up(cairo_t* cr, double w, double h) { Tri(cr, w / 2, h / 2, h * 0.24, 0); }
void Down(cairo_t* cr, double w, double h) { Tri(cr, w / 2, h / 2, h * 0.24, 1); }
void Stop(cairo_t* cr, double w, double h) { cairo_rectangle(cr, w / 2 - 4, h / 2 - 4, 8, 8), cairo_fill(cr); }
// The corners lie at +5, -4 and -4 from the given x, so the triangle's centre of mass is 1 pixel
// left of it; the extra pixel puts that back on the frame's centre.
void Play(cairo_t* cr, double w, double h) { Tri(cr, w / 2 + 1, h / 2, 5, 2); }
// The bars cover -4 to -1 and 1 to 4 around the centre, which leaves a gap of 2 pixels.
void Pause(cairo_t* cr, double w, double h) {
  cairo_rectangle(cr, w / 2 - 4, h / 2 - 4.5, 3, 9), cairo_rectangle(cr, w / 2 + 1, h / 2 - 4.5, 3, 9), cairo_fill(cr);
}
// The triangles span -6.6 to 1.5 and 0.4 to 8.5 around the centre, so they touch and read as one
// double arrow. Prev uses the mirrored offsets; change both together.
void Next(cairo_t* cr, double w, double h) { Tri(cr, w / 2 - 3, h / 2, 4.5, 2), Tri(cr, w / 2 + 4, h / 2, 4.5, 2); }
void Prev(cairo_t* cr, double w, double h) { Tri(cr, w / 2 + 3, h / 2, 4.5, 3), Tri(cr, w / 2 - 4, h / 2, 4.5, 3); }
// The bar is filled first, which also empties the path before Tri starts its own. The bar ends at
// -4 and the arrow tip begins at -3.5, half a pixel apart. Last is the mirror image.
void First(cairo_t* cr, double w, double h) { cairo_rectangle(cr, w / 2 - 6, h / 2 - 4.5, 2, 9), cairo_fill(cr), Tri(cr, w / 2 + 1, h / 2, 4.5, 3); }
void Last(cairo_t* cr, double w, double h) { cairo_rectangle(cr, w / 2 + 4, h / 2 - 4.5, 2, 9), cairo_fill(cr), Tri(cr, w / 2 - 1, h / 2, 4.5, 2); }
void Lines(cairo_t* cr, double w, double h) {  // referee lines shown
  // Bars 1.5 high at a pitch of 3, so bars and gaps are equally thick.
  for (int k = -1; k <= 1; ++k) cairo_rectangle(cr, w / 2 - 4, h / 2 + k * 3 - 0.5, 8, 1.5);
  cairo_fill(cr);
}
// Draws the same bars and strikes them through, so a change to Lines shows up in both pictures of
// the pair.
void LinesOff(cairo_t* cr, double w, double h) {
  Lines(cr, w, h);
  cairo_set_line_width(cr, 1.3);
  cairo_move_to(cr, w / 2 - 5, h / 2 + 5);
  cairo_line_to(cr, w / 2 + 5, h / 2 - 5);
  cairo_stroke(cr);
}
void Broom(cairo_t* cr, double w, double h) {  // clear history: a bin
  // The bin's body starts at -2 and its lid ends at -2.7, and that narrow gap is what makes the
  // lid visible.
  cairo_rectangle(cr, w / 2 - 3.5, h / 2 - 2, 7, 6.5);
  cairo_rectangle(cr, w / 2 - 4.5, h / 2 - 4, 9, 1.3);
  cairo_fill(cr);
}

// These four wrappers fix look and content for the table in Routes, whose painters receive nothing
// but the file. The size given here is the text's px, the same for all frames of the strip.
Painted Bar(const AssetFile& f, const char* text, double px = 12) { return ButtonStrip(f, ButtonLook::Bar, TextContent(text, px)); }
Painted Action(const AssetFile& f, const char* text) { return ButtonStrip(f, ButtonLook::Action, TextContent(text, 17)); }
Painted QuietBtn(const AssetFile& f, const char* text, double px) { return ButtonStrip(f, ButtonLook::Quiet, TextContent(text, px)); }
Painted GlyphBtn(const AssetFile& f, Glyph g, ButtonLook look = ButtonLook::Bar) { return ButtonStrip(f, look, GlyphContent(g)); }

// The order of the list is the order of the cells. Without a prefix digit d sits in cell d; with
// "+" and "-" in front there are 12 cells and digit 7 sits in cell 9. Whoever reads the strip must
// count the same way.
std::vector<std::string> Digits(std::vector<std::string> before = {}) {
  for (int d = 0; d <= 9; ++d) before.push_back(std::to_string(d));
  return before;
}

// Dark glass bar with a gold rule at the bottom.
void BarBody(cairo_t* cr, double w, double h) {
  SourceVertical(cr, 0, h, Rgb(44, 56, 74), Rgb(18, 24, 34));
  cairo_paint(cr);
  // The sheen reaches zero alpha exactly where its rectangle ends, so no line shows at half
  // height.
  SourceVertical(cr, 0, h / 2, Rgb(255, 255, 255, 0.10), Rgb(255, 255, 255, 0.0));
  cairo_rectangle(cr, 0, 0, w, h / 2);
  cairo_fill(cr);
}

Painted Title(const AssetFile& f) {
  Picture p(f.width, f.height);
  Pen pen(p);
  BarBody(pen, f.width, f.height);
  // The gold rule is added here and not in BarBody. It must come after the body, which paints over
  // the whole surface.
  cairo_rectangle(pen, 0, f.height - 1, f.width, 1);
  SetColour(pen, pal::kGoldDeep);
  cairo_fill(pen);
  return {std::move(p)};
}

// Only the ball and the lettering are painted; the area around them keeps the state a new Picture
// has. The x positions are fixed, and only the vertical centre follows the file's height.
Painted Logo(const AssetFile& f) {
  Picture p(f.width, f.height);
  Pen pen(p);
  DrawBall(pen, 10, f.height / 2.0, 8, pal::kBall[7]);
  TextStyle s;
  s.px = 16;
  s.fill = pal::kGoldPale;
  s.fillBottom = pal::kGold;
  s.outline = Rgb(30, 20, 10);
  s.outlineWidth = 1;
  DrawTextLeft(pen, "斯诺克", 23, f.height / 2.0, s);
  return {std::move(p)};
}

// A recessed field: darker inset with a light lower edge.
void Field(cairo_t* cr, double x, double y, double w, double h, double r = 4) {
  // The half-pixel inset lets the 1-pixel rim cover whole pixels when x, y, w and h are whole
  // numbers. The path is kept after the fill so that the rim follows the same outline with its own
  // gradient. The function leaves the line width at 1 and its gradient as the source, so callers
  // must set their own before drawing on.
  RoundedRect(cr, x + 0.5, y + 0.5, w - 1, h - 1, r);
  SourceVertical(cr, y, y + h, Rgb(8, 12, 18, 0.85), Rgb(24, 32, 44, 0.85));
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1);
  SourceVertical(cr, y, y + h, Rgb(0, 0, 0, 0.6), Rgb(150, 170, 196, 0.5));
  cairo_stroke(cr);
}

// The x positions are fixed pixels of the window layout and do not scale with the file. The body
// is painted first because it covers everything, and frames, fields and wells go on top.
Painted SeatBackground(const AssetFile& f) {
  Picture p(f.width, f.height);
  Pen pen(p);
  SourceVertical(pen, 0, f.height, Rgb(34, 44, 60), Rgb(16, 22, 32));
  cairo_paint(pen);
  // Window y 23 is row 0. Face frames, name/score fields, the clock window.
  for (double x : {32.0, 736.0}) {
    // For x = 32 the outline runs from 29.5 to 66.5, so the stroke fills whole pixels and leaves
    // an opening from 30 to 66, and from 8 to 44 in height.
    RoundedRect(pen, x - 2.5, 7.5, 37, 37, 4);
    SetColour(pen, pal::kGoldDeep);
    cairo_set_line_width(pen, 1);
    cairo_stroke(pen);
  }
  // The name and score fields run from y 8 to 44, level with the openings of the face frames.
  Field(pen, 68, 8, 76, 36);
  Field(pen, 662, 8, 70, 36);
  Field(pen, 372, 17, 56, 36, 6);
  // The ready and target-sample spots sit on small round wells.
  for (double x : {299.0 + 10, 473.0 + 10}) {
    // The fill at the end of each round empties the path; otherwise a line would join the second
    // well to the first.
    cairo_arc(pen, x, 20, 13, 0, 2 * M_PI);
    SetColour(pen, Rgb(0, 0, 0, 0.35));
    cairo_fill(pen);
  }
  // A gold rule along the bottom edge.
  cairo_rectangle(pen, 0, f.height - 2, f.width, 1);
  SetColour(pen, pal::kGoldDeep);
  cairo_fill(pen);
  // The very last row is ink, so the gold rule lies one row above the picture's edge.
  cairo_rectangle(pen, 0, f.height - 1, f.width, 1);
  SetColour(pen, pal::kInk);
  cairo_fill(pen);
  return {std::move(p), BmpKey::Opaque};
}

Painted Ready(const AssetFile& f) {
  Picture p(f.width, f.height);
  Pen pen(p);
  // Half the width serves as the centre for x and also as the base for the circle's y. The caption
  // hangs from the height instead, so the picture must be taller than it is wide for the two to
  // stay apart.
  const double c = f.width / 2.0;
  cairo_arc(pen, c, c - 4, 15, 0, 2 * M_PI);
  // The circle has its centre at c - 4 and radius 15, so c - 19 and c + 11 are its top and bottom
  // and the gradient spans it exactly.
  SourceVertical(pen, c - 19, c + 11, Rgb(96, 214, 120), Rgb(20, 120, 56));
  cairo_fill_preserve(pen);
  cairo_set_line_width(pen, 1.5);
  SetColour(pen, Rgb(10, 60, 30));
  cairo_stroke(pen);
  cairo_set_line_width(pen, 4);
  // Set after the rim is stroked and before the tick, whose ends and bend would otherwise be
  // square and pointed.
  cairo_set_line_cap(pen, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(pen, CAIRO_LINE_JOIN_ROUND);
  cairo_move_to(pen, c - 7, c - 4);
  cairo_line_to(pen, c - 2, c + 2);
  cairo_line_to(pen, c + 8, c - 10);
  SetColour(pen, Rgb(255, 255, 255));
  cairo_stroke(pen);
  TextStyle s;
  s.px = 12;
  s.outline = Rgb(10, 40, 20);
  s.outlineWidth = 1.2;
  DrawTextCentred(pen, "准备", c, f.height - 6, s);
  return {std::move(p)};
}

Painted Offline(const AssetFile& f) {
  Picture p(f.width, f.height);
  Pen pen(p);
  // The plate is filled without a rim, so the half-pixel inset leaves its outermost pixels only
  // partly covered and the edge soft.
  RoundedRect(pen, 0.5, 0.5, f.width - 1, f.height - 1, 4);
  SourceVertical(pen, 0, f.height, Rgb(210, 70, 56), Rgb(140, 24, 20));
  cairo_fill(pen);
  TextStyle s;
  s.px = 12;
  DrawTextCentred(pen, "断线", f.width / 2.0, f.height / 2.0, s);
  return {std::move(p)};
}

Painted Award(const AssetFile& f) {
  Picture p(f.width, f.height);
  Pen pen(p);
  // Opaque: painted on the seat bar's own colour at this height.
  SourceVertical(pen, -9, 48, Rgb(34, 44, 60), Rgb(16, 22, 32));
  cairo_paint(pen);
  // A small cup.
  cairo_move_to(pen, 8, 6);
  cairo_line_to(pen, 24, 6);
  // The two curves mirror each other about x = 16 and meet at the cup's lowest point, (16, 19).
  cairo_curve_to(pen, 24, 16, 20, 19, 16, 19);
  cairo_curve_to(pen, 12, 19, 8, 16, 8, 6);
  cairo_close_path(pen);
  SourceVertical(pen, 6, 19, pal::kGoldPale, pal::kGoldDeep);
  cairo_fill(pen);
  cairo_set_line_width(pen, 1.5);
  SetColour(pen, pal::kGold);
  // Runs from the bottom over the left side to the top, the outer half of the left handle. Each
  // handle is stroked on its own, as cairo would join two arcs in one path with a line.
  cairo_arc(pen, 8, 10, 3, M_PI / 2, 3 * M_PI / 2);
  cairo_stroke(pen);
  cairo_arc(pen, 24, 10, 3, -M_PI / 2, M_PI / 2);
  cairo_stroke(pen);
  // Stem and foot are both centred on x = 16, under the cup, and share one fill.
  cairo_rectangle(pen, 14.5, 19, 3, 5);
  cairo_rectangle(pen, 10, 24, 12, 3);
  SetColour(pen, pal::kGoldDeep);
  cairo_fill(pen);
  return {std::move(p), BmpKey::Opaque};
}

Painted Coin(const AssetFile& f) {
  Picture p(f.width, f.height);
  Pen pen(p);
  // Taken from the width and used for x and y alike, so the coin is centred only in a square
  // picture. The inner ring lies 2.5 pixels inside the rim.
  const double c = f.width / 2.0;
  cairo_arc(pen, c, c, c - 0.5, 0, 2 * M_PI);
  SourceVertical(pen, 0, f.height, pal::kGoldPale, pal::kGoldDeep);
  cairo_fill(pen);
  cairo_arc(pen, c, c, c - 3, 0, 2 * M_PI);
  SetColour(pen, Rgb(150, 100, 30));
  cairo_set_line_width(pen, 1);
  cairo_stroke(pen);
  return {std::move(p)};
}

Painted MessageBar(const AssetFile& f) {
  Picture p(f.width, f.height);
  Pen pen(p);
  SourceVertical(pen, 0, f.height, Rgb(36, 46, 62), Rgb(16, 22, 32));
  cairo_paint(pen);
  cairo_rectangle(pen, 0, 0, f.width, 1);
  SetColour(pen, pal::kGoldDeep);
  cairo_fill(pen);
  // The potted-ball tray.
  Field(pen, 6, 6, 316, 28, 6);
  // The chat line: one flat colour under the edit box (bar-local 42,64 - 342,78).
  Field(pen, 38, 60, 308, 22, 3);
  // Covers x 40 to 344 and y 62 to 80: 2 pixels beyond the edit box on each side, yet 2 pixels
  // inside the Field, whose rim stays visible. It has to follow the Field, because its flat colour
  // replaces the gradient there.
  cairo_rectangle(pen, 40, 62, 304, 18);
  SetColour(pen, pal::kChatField);
  cairo_fill(pen);
  return {std::move(p), BmpKey::Opaque};
}

// A plain sheet of the same constant that MessageBar puts under the edit box. Change the colour in
// pal::kChatField and not in one of the two, or the box stands out from its field.
Painted EditBrush(const AssetFile& f) {
  Picture p(f.width, f.height);
  Pen pen(p);
  SetColour(pen, pal::kChatField);
  cairo_paint(pen);
  return {std::move(p), BmpKey::Opaque};
}

Painted QuestionMark(const AssetFile& f) {
  Picture p(f.width, f.height);
  Pen pen(p);
  const double c = f.width / 2.0;
  // The 1.5-pixel rim is centred on this radius and reaches c - 0.75, so it is not cut off at the
  // picture's edge. The centre assumes a square picture.
  cairo_arc(pen, c, c, c - 1.5, 0, 2 * M_PI);
  SourceVertical(pen, 0, f.height, Rgb(92, 160, 232), Rgb(26, 80, 170));
  cairo_fill_preserve(pen);
  SetColour(pen, Rgb(220, 236, 255));
  cairo_set_line_width(pen, 1.5);
  cairo_stroke(pen);
  TextStyle s;
  s.family = kLatinFont;
  s.px = 26;
  s.shadow = Rgb(0, 0, 0, 0.35);
  DrawTextCentred(pen, "?", c, c, s);
  return {std::move(p)};
}

Painted SliderTrack(const AssetFile& f) {
  Picture p(f.width, f.height);
  Pen pen(p);
  // A radius of half the height turns both ends into half circles.
  RoundedRect(pen, 0.5, 0.5, f.width - 1, f.height - 1, f.height / 2.0);
  SourceVertical(pen, 0, f.height, Rgb(10, 14, 20), Rgb(48, 60, 78));
  cairo_fill_preserve(pen);
  SetColour(pen, Rgb(110, 126, 150));
  cairo_set_line_width(pen, 1);
  cairo_stroke(pen);
  return {std::move(p)};
}

Painted SliderFill(const AssetFile& f) {
  // Left cap, tileable middle and right cap of the filled bar.
  Picture p(f.width, f.height);
  Pen pen(p);
  // Set before the branches because all of them paint with it. It varies only from top to bottom,
  // so the caps and the repeated middle meet without a visible joint.
  SourceVertical(pen, 0, f.height, pal::kGoldPale, pal::kGoldDeep);
  // A view into the file's path, used only during this call. The ending decides the piece:
  // "center.bmp" is the middle, "left.bmp" the left cap, and a name with neither ending is drawn
  // as the right cap.
  const std::string_view name = f.path;
  if (name.ends_with("center.bmp")) {
    cairo_paint(pen);
  } else {
    const bool left = name.ends_with("left.bmp");
    cairo_rectangle(pen, left ? 1 : 0, 0, f.width - 1, f.height);
    // The outermost column skips its first and last row, which rounds the cap by one pixel at each
    // corner. A left cap 4 wide has columns 1 to 3 at full height and column 0 shortened.
    cairo_rectangle(pen, left ? 0 : f.width - 1, 1, 1, f.height - 2);
    cairo_fill(pen);
  }
  return {std::move(p)};
}

Painted SliderThumb(const AssetFile& f) {
  Picture p(f.width, f.height);
  Pen pen(p);
  RoundedRect(pen, 0.5, 0.5, f.width - 1, f.height - 1, 3);
  SourceVertical(pen, 0, f.height, Rgb(250, 244, 226), Rgb(170, 150, 110));
  cairo_fill_preserve(pen);
  SetColour(pen, Rgb(70, 56, 30));
  cairo_set_line_width(pen, 1);
  cairo_stroke(pen);
  // Three grip lines, 3 pixels apart. At an odd height they fall on whole rows: height 21 gives
  // rows 7, 10 and 13. They keep 3 pixels clear on both sides.
  for (int k = -1; k <= 1; ++k) cairo_rectangle(pen, 3, f.height / 2.0 + k * 3 - 0.5, f.width - 6, 1);
  SetColour(pen, Rgb(120, 100, 60));
  cairo_fill(pen);
  return {std::move(p)};
}

Painted ScrollThumb(const AssetFile& f) {
  // Three columns (normal, hover, pressed): 5-row caps, a plain middle that tiles.
  Picture p(f.width, f.height);
  Pen pen(p);
  // Whole pixels again, so up to two columns at the right stay unpainted if the width is not a
  // multiple of 3.
  const int cw = f.width / 3;
  const Colour tops[3] = {Rgb(96, 114, 140), Rgb(130, 150, 178), Rgb(70, 84, 104)};
  for (int k = 0; k < 3; ++k) {
    cairo_save(pen);
    // With the origin at the column's left edge, one gradient from 0 to cw serves all three
    // columns.
    cairo_translate(pen, k * cw, 0);
    // The panel colour goes down first so that the corners outside the rounded thumb are painted
    // as well.
    SetColour(pen, pal::kPanel);
    cairo_rectangle(pen, 0, 0, cw, f.height);
    cairo_fill(pen);
    // The shading runs from left to right only, so all rows between the rounded ends look the same
    // and the middle can repeat downwards.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, cw, 0);
    const Colour lo = Darker(tops[k], 0.35);
    cairo_pattern_add_color_stop_rgb(g, 0, tops[k].r, tops[k].g, tops[k].b);
    cairo_pattern_add_color_stop_rgb(g, 1, lo.r, lo.g, lo.b);
    // The curves start at 0.5 and end at row 4.5, inside the 5-row cap. A larger radius would
    // reach into the part that tiles.
    RoundedRect(pen, 1, 0.5, cw - 2, f.height - 1, 4);
    cairo_set_source(pen, g);
    cairo_fill(pen);
    cairo_pattern_destroy(g);
    cairo_restore(pen);
  }
  return {std::move(p), BmpKey::Opaque};
}

// A frame of dark glass with a gold edge for the dialog-frame slicer.
Painted DialogFrame(const AssetFile& f) {
  Picture p(f.width, f.height);
  Pen pen(p);
  // Corners and edges are cut at fixed places; keep the middle flat so the
  // 50 x 30 middle tile and the edges repeat without seams.
  SetColour(pen, WithAlpha(pal::kPanel, 0.92));
  cairo_paint(pen);
  cairo_set_line_width(pen, 1);
  // A 1-pixel stroke centred half a pixel inside the edge fills exactly the outermost ring. The
  // dark line at 1.5 fills the next one, and everything inside stays uniform.
  cairo_rectangle(pen, 0.5, 0.5, f.width - 1, f.height - 1);
  SetColour(pen, pal::kGold);
  cairo_stroke(pen);
  cairo_rectangle(pen, 1.5, 1.5, f.width - 3, f.height - 3);
  SetColour(pen, Rgb(0, 0, 0, 0.5));
  cairo_stroke(pen);
  return {std::move(p)};
}

Painted EmotionPicker(const AssetFile& f) {
  // Opaque, square corners; an 18-px title band above the grid.
  Picture p(f.width, f.height);
  Pen pen(p);
  SetColour(pen, pal::kPanel);
  cairo_paint(pen);
  // The band ends in the panel colour at row 18, so it melts into the body painted above without a
  // seam. The outline is drawn last to stay on top of the band.
  SourceVertical(pen, 0, 18, pal::kPanelLight, pal::kPanel);
  cairo_rectangle(pen, 0, 0, f.width, 18);
  cairo_fill(pen);
  cairo_rectangle(pen, 0.5, 0.5, f.width - 1, f.height - 1);
  SetColour(pen, pal::kGoldDeep);
  cairo_set_line_width(pen, 1);
  cairo_stroke(pen);
  return {std::move(p)};
}

Painted SelectFrame(const AssetFile& f) {
  Picture p(f.width, f.height);
  Pen pen(p);
  RoundedRect(pen, 0.5, 0.5, f.width - 1, f.height - 1, 3);
  SetColour(pen, pal::kGold);
  cairo_set_line_width(pen, 1);
  cairo_stroke(pen);
  // The pale wash starts at 1.5, clear of the gold line that covers the outermost pixel, so it
  // does not tint the frame.
  RoundedRect(pen, 1.5, 1.5, f.width - 3, f.height - 3, 2);
  SetColour(pen, Rgb(255, 240, 200, 0.35));
  cairo_fill(pen);
  return {std::move(p)};
}

Painted Tick(const AssetFile& f) {
  Picture p(f.width, f.height);
  Pen pen(p);
  cairo_set_line_width(pen, 2.2);
  cairo_set_line_cap(pen, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(pen, CAIRO_LINE_JOIN_ROUND);
  // The points are fixed and do not follow the file's size. With the 2.2-pixel round pen the mark
  // extends to about x 12.6 and y 12.1, so the picture needs at least 13 x 13 pixels.
  cairo_move_to(pen, 2.5, 7.5);
  cairo_line_to(pen, 5.5, 11);
  cairo_line_to(pen, 11.5, 3);
  SetColour(pen, Rgb(90, 220, 110));
  cairo_stroke(pen);
  return {std::move(p)};
}

Painted CheckBoxes(const AssetFile& f) {
  // Cells: 0 spare (empty box), 1 off, 2 on.
  Picture p(f.width, f.height);
  Pen pen(p);
  // Divided as a fraction, so the boxes remain evenly spaced at any width, but they are sharp only
  // where x comes out whole. Width 63 gives cells of 21 and boxes at x 2, 23 and 44.
  const double cw = f.width / 3.0;
  for (int k = 0; k < 3; ++k) {
    const double x = k * cw + (cw - 17) / 2, y = (f.height - 17) / 2.0;
    Field(pen, x, y, 17, 17, 3);
    if (k == 2) {
      // Has to be set after Field, which resets the line width to 1 each time. The tick's points
      // are offsets from the box, so it moves along with it.
      cairo_set_line_width(pen, 2.6);
      cairo_set_line_cap(pen, CAIRO_LINE_CAP_ROUND);
      cairo_set_line_join(pen, CAIRO_LINE_JOIN_ROUND);
      cairo_move_to(pen, x + 4, y + 9);
      cairo_line_to(pen, x + 7.5, y + 12.5);
      cairo_line_to(pen, x + 14, y + 4);
      SetColour(pen, pal::kGold);
      cairo_stroke(pen);
    }
  }
  return {std::move(p)};
}

Painted ResultBackground(const AssetFile& f) {
  Picture p(f.width, f.height);
  Pen pen(p);
  DrawPanel(pen, 0, 0, f.width, f.height, 12, 0.95);
  // A light wash behind the headline and a divider above the buttons.
  cairo_pattern_t* g = cairo_pattern_create_radial(f.width / 2.0, 60, 10, f.width / 2.0, 60, 260);
  // Both stops have the same colour and differ only in alpha, so the glow fades without changing
  // hue. Past the outer radius of 260 the last stop continues, and nothing is added there.
  cairo_pattern_add_color_stop_rgba(g, 0, 1, 0.85, 0.45, 0.18);
  cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.85, 0.45, 0);
  RoundedRect(pen, 2, 2, f.width - 4, f.height - 4, 10);
  cairo_set_source(pen, g);
  cairo_fill(pen);
  cairo_pattern_destroy(g);
  // A fixed row with 30 pixels free on both sides; the picture must be higher than 252 for the
  // divider to appear.
  cairo_rectangle(pen, 30, 252, f.width - 60, 1);
  SetColour(pen, WithAlpha(pal::kGold, 0.5));
  cairo_fill(pen);
  return {std::move(p)};
}

Painted ThumbFrame(const AssetFile& f) {
  // The frame round the wallpaper thumbnails. Each thumbnail is its own row
  // plate (180 x 16, centred in a 200 x 18 band from (13, 8), columns 226
  // apart, where the settings panel draws its highlight): the frame shades
  // no rows of its own, so no empty row shows where no wallpaper is.
  Picture p(f.width, f.height);
  Pen pen(p);
  DrawPanel(pen, 0, 0, f.width, f.height, 6, 0.7);
  return {std::move(p)};
}

Painted HelpBackground(const AssetFile& f) {
  Picture p(f.width, f.height);
  Pen pen(p);
  DrawPanel(pen, 0, 0, f.width, f.height, 10, 0.96);
  TextStyle s;
  s.px = 18;
  s.fill = pal::kGoldPale;
  s.fillBottom = pal::kGold;
  s.outline = Rgb(30, 20, 10);
  s.outlineWidth = 1;
  DrawTextCentred(pen, "游戏帮助", f.width / 2.0, 20, s);
  // Title, rule and divider sit at fixed heights: the title is centred on y 20, this rule is row
  // 39, and the vertical line starts at 48 and ends at 333. Only the widths follow the file.
  cairo_rectangle(pen, 16, 39, f.width - 32, 1);
  SetColour(pen, WithAlpha(pal::kGold, 0.6));
  cairo_fill(pen);
  cairo_rectangle(pen, 220, 48, 1, 285);
  SetColour(pen, WithAlpha(pal::kPanelEdge, 0.5));
  cairo_fill(pen);
  // The "do not show at start" box and its label.
  Field(pen, 263, 349, 14, 13, 2);
  TextStyle l;
  l.px = 12;
  l.bold = false;
  // The box spans y 349 to 362, so 355.5 is its middle and the label lines up with it. The label
  // starts 5 pixels to the right of the box; move the two together.
  DrawTextLeft(pen, "启动时不再显示帮助", 282, 355.5, l);
  return {std::move(p)};
}

Painted HistoryBackground(const AssetFile& f) {
  Picture p(f.width, f.height);
  Pen pen(p);
  DrawPanel(pen, 0, 0, f.width, f.height, 4, 0.82);
  SourceVertical(pen, 0, 17, Rgb(70, 88, 114, 0.9), Rgb(40, 52, 70, 0.9));
  // Inset by one pixel at the top and sides so that the band leaves the outermost row and columns
  // of the panel visible.
  cairo_rectangle(pen, 1, 1, f.width - 2, 16);
  cairo_fill(pen);
  TextStyle s;
  s.px = 11;
  s.bold = false;
  s.fill = pal::kGoldPale;
  DrawTextLeft(pen, "消息记录", 6, 9, s);
  // The scroll bar's trough in the button column.
  cairo_rectangle(pen, 308, 32, 14, 37);
  SetColour(pen, Rgb(0, 0, 0, 0.35));
  cairo_fill(pen);
  return {std::move(p)};
}

Painted Fen(const AssetFile& f) {
  // "Points left on the table" with an empty number field from x 92: a plate
  // of its own below the action buttons, shaded and rimmed as the shot panel.
  Picture p(f.width, f.height);
  Pen pen(p);
  RoundedRect(pen, 0.5, 0.5, f.width - 1, f.height - 1, 5);
  SourceVertical(pen, 0, f.height, Rgb(40, 52, 70), Rgb(16, 22, 32));
  cairo_fill_preserve(pen);
  SetColour(pen, pal::kGoldDeep);
  cairo_set_line_width(pen, 1);
  cairo_stroke(pen);
  TextStyle s;
  s.px = 12;
  s.bold = false;
  s.fill = pal::kGoldPale;
  DrawTextLeft(pen, "台面剩余分:", 6, f.height / 2.0, s);
  // Drawn after the label, so a longer text or a larger px would run under the field's left edge
  // at 92. The field ends at x 144 and y 25, and the plate must be larger than that.
  Field(pen, 92, 3, 52, 22, 4);
  return {std::move(p), BmpKey::Opaque};
}

// The final false leaves out the ribbon, so only the lettering is painted. The 34 px is an upper
// limit, as TextBadge shrinks text that is too wide.
Painted Vs(const AssetFile& f) {
  return TextBadge(f, "VS", 34, Rgb(255, 236, 170), Rgb(220, 120, 30), false);
}

// Built like SliderTrack, with a somewhat darker gradient under the same rim; the two are separate
// code, so a change of shape has to be made in both.
Painted ProgressTrack(const AssetFile& f) {
  Picture p(f.width, f.height);
  Pen pen(p);
  RoundedRect(pen, 0.5, 0.5, f.width - 1, f.height - 1, f.height / 2.0);
  SourceVertical(pen, 0, f.height, Rgb(8, 10, 16), Rgb(46, 56, 72));
  cairo_fill_preserve(pen);
  SetColour(pen, Rgb(110, 126, 150));
  cairo_set_line_width(pen, 1);
  cairo_stroke(pen);
  return {std::move(p)};
}

// Has no rim, caps or change from left to right, so it looks the same at whatever width it is cut.
Painted ProgressFill(const AssetFile& f) {
  Picture p(f.width, f.height);
  Pen pen(p);
  cairo_rectangle(pen, 0, 0, f.width, f.height);
  SourceVertical(pen, 0, f.height, Rgb(140, 230, 150), Rgb(30, 140, 70));
  cairo_fill(pen);
  return {std::move(p)};
}

// Maps each picture's path to its painter. The map is built once, on the first call, and later
// calls return the same object. Keys are compared byte by byte, so "image\theme" and "image\Theme"
// are different and an entry must use the exact spelling of the file's path. A key can occur only
// once; a second entry for it would not be kept alongside the first. The lambdas capture nothing
// and just fix the text, look and colours for a builder that needs more than the file.
const std::map<std::string, Painter>& Routes() {
  static const std::map<std::string, Painter> routes = {
      {"image\\theme\\title.bmp", Title},
      {"image\\theme\\seatbkgnd.bmp", SeatBackground},
      {"image\\theme\\logo.bmp", Logo},
      {"image\\theme\\btn_minimize.bmp", [](const AssetFile& f) { return GlyphBtn(f, Dash, ButtonLook::Bar); }},
      {"image\\theme\\btn_exit.bmp", [](const AssetFile& f) { return GlyphBtn(f, Cross, ButtonLook::Close); }},
      {"image\\theme\\btn_record.bmp", [](const AssetFile& f) { return Bar(f, "录像"); }},
      {"image\\theme\\btn_playrecord.bmp", [](const AssetFile& f) { return Bar(f, "播放"); }},
      {"image\\theme\\btn_help.bmp", [](const AssetFile& f) { return Bar(f, "帮助"); }},
      {"image\\theme\\btn_menu.bmp", [](const AssetFile& f) { return Bar(f, "菜单"); }},
      {"image\\theme\\ready.tga", Ready},
      {"image\\theme\\offline.bmp", Offline},
      {"image\\theme\\award.bmp", Award},
      {"image\\theme\\Money.bmp", Coin},
      {"image\\theme\\Number_clock.png",
       [](const AssetFile& f) { return DigitStrip(f, Digits(), Rgb(255, 250, 230), Rgb(250, 190, 70)); }},
      {"image\\theme\\Number_award.png",
       [](const AssetFile& f) { return DigitStrip(f, Digits(), pal::kGoldPale, pal::kGold); }},
      {"image\\theme\\MessageBkgnd.bmp", MessageBar},
      {"image\\theme\\btn_start.png", [](const AssetFile& f) { return Action(f, "开始"); }},
      {"image\\theme\\btn_giveup.png", [](const AssetFile& f) { return QuietBtn(f, "认输", 17); }},
      {"image\\theme\\btn_Exercise.png", [](const AssetFile& f) { return Action(f, "练习"); }},
      {"image\\theme\\btn_reset.png", [](const AssetFile& f) { return QuietBtn(f, "重来", 17); }},
      {"image\\theme\\btn_ranggan.png", [](const AssetFile& f) { return QuietBtn(f, "让杆", 17); }},
      {"image\\theme\\Questionmask.png", QuestionMark},
      {"image\\theme\\btn_OK.png", [](const AssetFile& f) { return Action(f, "确定"); }},
      {"image\\theme\\btn_Cancel.png", [](const AssetFile& f) { return QuietBtn(f, "取消", 15); }},
      {"image\\theme\\btn_send.bmp", [](const AssetFile& f) { return Bar(f, "发送"); }},
      {"image\\theme\\btn_emotion.bmp", [](const AssetFile& f) { return Bar(f, "表情"); }},
      {"image\\theme\\btn_quickchat.bmp", [](const AssetFile& f) { return Bar(f, "快捷语", 11); }},
      {"image\\theme\\btn_setting.bmp", [](const AssetFile& f) { return Bar(f, "设置"); }},
      {"image\\theme\\btn_historymsg.bmp", [](const AssetFile& f) { return Bar(f, "消息"); }},
      {asset::kChatEditBrush, EditBrush},
      {"image\\theme\\btn_close.bmp", [](const AssetFile& f) { return GlyphBtn(f, Cross, ButtonLook::Close); }},
      {"image\\theme\\slider_bk.bmp", SliderTrack},
      {"image\\theme\\Thumb.bmp", SliderThumb},
      {"image\\theme\\slider_left.bmp", SliderFill},
      {"image\\theme\\slider_center.bmp", SliderFill},
      {"image\\theme\\slider_right.bmp", SliderFill},
      {"image\\Theme\\v_Thumb.bmp", ScrollThumb},
      {"image\\theme\\dlgbk2.png", DialogFrame},
      {"image\\theme\\Number_getscore.png",
       [](const AssetFile& f) { return DigitStrip(f, Digits({"+", "-"}), Rgb(200, 255, 190), Rgb(50, 190, 80)); }},
      {"image\\theme\\number_LossScore.png",
       [](const AssetFile& f) { return DigitStrip(f, Digits({"+", "-"}), Rgb(255, 200, 190), Rgb(220, 50, 40)); }},
      {"image\\Theme\\Number_qiu.png",
       [](const AssetFile& f) { return DigitStrip(f, Digits(), pal::kGoldPale, pal::kGold); }},
      {"image\\Theme\\fen.bmp", Fen},
      {"image\\theme\\Number_strength.png",
       [](const AssetFile& f) { return DigitStrip(f, Digits(), Rgb(255, 255, 255), Rgb(200, 214, 230)); }},
      {"image\\theme\\btn_reset.bmp", [](const AssetFile& f) { return ButtonStrip(f, ButtonLook::Bar, TextContent("复位", 12)); }},
      {"image\\theme\\video\\btn_stoprecord.bmp", [](const AssetFile& f) { return GlyphBtn(f, Stop); }},
      {"image\\theme\\video\\btn_gotofirstframe.bmp", [](const AssetFile& f) { return GlyphBtn(f, First); }},
      {"image\\theme\\video\\btn_gotopreframe.bmp", [](const AssetFile& f) { return GlyphBtn(f, Prev); }},
      {"image\\theme\\video\\btn_pause.bmp", [](const AssetFile& f) { return GlyphBtn(f, Pause); }},
      {"image\\theme\\video\\btn_replay.bmp", [](const AssetFile& f) { return GlyphBtn(f, Play); }},
      {"image\\theme\\video\\btn_gotonextframe.bmp", [](const AssetFile& f) { return GlyphBtn(f, Next); }},
      {"image\\theme\\video\\btn_gotolastframe.bmp", [](const AssetFile& f) { return GlyphBtn(f, Last); }},
      {"image\\theme\\video\\btn_exitplayer.bmp", [](const AssetFile& f) { return GlyphBtn(f, Cross, ButtonLook::Close); }},
      {"image\\theme\\video\\progress_bk.bmp", ProgressTrack},
      {"image\\theme\\video\\progress.bmp", ProgressFill},
      {"image\\theme\\result_bk.png", ResultBackground},
      {"image\\theme\\vs.png", Vs},
      {"image\\theme\\win.png", [](const AssetFile& f) { return TextBadge(f, "胜利", 34, Rgb(255, 244, 190), Rgb(240, 160, 30), true); }},
      {"image\\theme\\loss.png", [](const AssetFile& f) { return TextBadge(f, "失败", 34, Rgb(220, 230, 244), Rgb(120, 140, 170), true); }},
      {"image\\theme\\Flee.png", [](const AssetFile& f) { return TextBadge(f, "逃跑", 34, Rgb(255, 200, 190), Rgb(200, 50, 40), true); }},
      {"image\\theme\\Number_score.png",
       [](const AssetFile& f) { return DigitStrip(f, Digits({"+", "-"}), pal::kGoldPale, pal::kGold); }},
      {"image\\theme\\得分.png", [](const AssetFile& f) { return TextBadge(f, "得分", 14, pal::kGoldPale, pal::kGold, false); }},
      {"image\\theme\\总得分.png", [](const AssetFile& f) { return TextBadge(f, "总得分", 14, pal::kGoldPale, pal::kGold, false); }},
      {"image\\theme\\btn_continue.bmp", [](const AssetFile& f) { return ButtonStrip(f, ButtonLook::Bar, TextContent("继续", 16)); }},
      {"image\\theme\\btn_score_exit.bmp", [](const AssetFile& f) { return ButtonStrip(f, ButtonLook::Bar, TextContent("退出", 16)); }},
      {"image\\theme\\Setting.png", [](const AssetFile& f) { return TextBadge(f, "游戏设置", 18, pal::kGoldPale, pal::kGold, false); }},
      {"image\\theme\\SelDeskBkbk.png", ThumbFrame},
      {"image\\theme\\btn_option_close.png", [](const AssetFile& f) { return QuietBtn(f, "关闭", 15); }},
      {"image\\theme\\check.png", CheckBoxes},
      {"image\\Theme\\helpbk.png", HelpBackground},
      {"image\\Theme\\btn_closehelp.bmp", [](const AssetFile& f) { return Bar(f, "关闭", 13); }},
      {"image\\theme\\gou.bmp", Tick},
      {"image\\theme\\HistoryMsgBK.png", HistoryBackground},
      {"image\\theme\\btn_historymsg_up.bmp", [](const AssetFile& f) { return GlyphBtn(f, Up); }},
      {"image\\theme\\btn_historymsg_down.bmp", [](const AssetFile& f) { return GlyphBtn(f, Down); }},
      {"image\\theme\\btn_disablesystemmsg.bmp", [](const AssetFile& f) { return GlyphBtn(f, Lines); }},
      {"image\\theme\\btn_enableSystemmsg.bmp", [](const AssetFile& f) { return GlyphBtn(f, LinesOff); }},
      {"image\\theme\\btn_clearhistorymsg.bmp", [](const AssetFile& f) { return GlyphBtn(f, Broom); }},
      {"image\\theme\\emotion_sel.bmp", SelectFrame},
      {"image\\theme\\dlgbk.png", EmotionPicker},
      {"image\\theme\\HitBallSetBkgnd.bmp", PaintShotPanel},
      {"image\\theme\\strengthBkgnd.bmp", PaintPowerFrame},
      {"image\\theme\\strength.bmp", PaintPowerBar},
      {"image\\theme\\StrengthAngle.bmp", PaintElevationFan},
      {"image\\theme\\angle_line.bmp", PaintElevationLine},
      {"image\\theme\\HitBallPosition.bmp", PaintHitBallFace},
      {"image\\theme\\HitBallPoint.tga", PaintHitPoint},
  };
  return routes;
}

}  // namespace

// Looks for the exact path and returns null when there is no entry, so the caller must test the
// result before calling it. Asking Routes more than once is fine, because the iterators all belong
// to the one static map.
Painter FindUiPainter(const AssetFile& file) {
  const auto it = Routes().find(file.path);
  return it == Routes().end() ? nullptr : it->second;
}
