#pragma once
// The drawing helpers every picture of the pack uses, so that all of them
// share one palette, one light direction (from the top left) and one way of
// setting text.
#include <cairo.h>

#include <cstdint>
#include <string_view>

struct Colour {
  double r, g, b, a = 1.0;
};

constexpr Colour Rgb(int r, int g, int b, double a = 1.0) { return {r / 255.0, g / 255.0, b / 255.0, a}; }
Colour Mix(Colour a, Colour b, double t);
Colour Lighter(Colour c, double t);  // towards white
Colour Darker(Colour c, double t);   // towards black
Colour WithAlpha(Colour c, double a);

// The palette.
namespace pal {
inline constexpr Colour kGold = Rgb(240, 196, 92);
inline constexpr Colour kGoldDeep = Rgb(176, 120, 40);
inline constexpr Colour kGoldPale = Rgb(255, 234, 170);
inline constexpr Colour kInk = Rgb(18, 22, 30);          // darkest outline colour (never pure black)
inline constexpr Colour kPanel = Rgb(28, 38, 52);        // panel fill
inline constexpr Colour kPanelLight = Rgb(52, 68, 90);
inline constexpr Colour kPanelEdge = Rgb(112, 136, 164);
inline constexpr Colour kText = Rgb(246, 244, 236);
inline constexpr Colour kTextDim = Rgb(150, 156, 166);
inline constexpr Colour kWoodDark = Rgb(74, 36, 18);
inline constexpr Colour kWood = Rgb(122, 62, 28);
inline constexpr Colour kWoodLight = Rgb(170, 98, 48);
inline constexpr Colour kGreenDeep = Rgb(18, 92, 52);
inline constexpr Colour kGreen = Rgb(34, 140, 74);
inline constexpr Colour kGreenBright = Rgb(72, 190, 104);
inline constexpr Colour kRed = Rgb(200, 40, 36);
inline constexpr Colour kChatField = Rgb(232, 236, 240);  // the chat box background
// Ball colours 0..7: cue, black, pink, blue, brown, green, yellow, red.
inline constexpr Colour kBall[8] = {Rgb(246, 242, 228), Rgb(28, 28, 32),  Rgb(240, 128, 160), Rgb(30, 84, 200),
                                   Rgb(122, 68, 34),   Rgb(0, 80, 42), Rgb(248, 206, 40),  Rgb(204, 26, 30)};
}  // namespace pal

constexpr const char* kCjkFont = "WenQuanYi Zen Hei";
constexpr const char* kLatinFont = "DejaVu Sans";

void SetColour(cairo_t* cr, Colour c);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
// A vertical linear gradient as the source, top to bottom.
void SourceVertical(cairo_t* cr, double y0, double y1, Colour top, Colour bottom);

struct TextStyle {
  const char* family = kCjkFont;
  double px = 14;      // em size in pixels
  bool bold = true;
  Colour fill = pal::kText;
  Colour fillBottom = {0, 0, 0, -1};  // gradient to this colour when alpha >= 0
  Colour outline = {0, 0, 0, 0};
  double outlineWidth = 0;
  Colour shadow = {0, 0, 0, 0};
  double shadowDx = 0;
  double shadowDy = 1;
  double letterSpacing = 0;  // extra pixels between characters
};

struct TextBox {
  double x, y, w, h;  // the ink box
};
TextBox MeasureText(cairo_t* cr, std::string_view utf8, const TextStyle& style);
// Draws the text with its ink box centred on (cx, cy).
void DrawTextCentred(cairo_t* cr, std::string_view utf8, double cx, double cy, const TextStyle& style);
// Draws the text with its ink box's left edge at x and vertical centre at cy.
void DrawTextLeft(cairo_t* cr, std::string_view utf8, double x, double cy, const TextStyle& style);

// A shaded ball lit from the top left: body gradient, rim shade and highlight.
void DrawBall(cairo_t* cr, double cx, double cy, double r, Colour base);
// A soft elliptical shadow.
void DrawSoftShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha);
// A gold-rimmed panel body with a dark glassy fill.
void DrawPanel(cairo_t* cr, double x, double y, double w, double h, double radius, double fillAlpha);

// A small deterministic random source (the pack is the same on every run).
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  uint64_t Next();
  double Unit() { return double(Next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
  double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }
  int Int(int lo, int hi) { return lo + int(Next() % uint64_t(hi - lo + 1)); }  // both ends included

 private:
  uint64_t state_;
};
