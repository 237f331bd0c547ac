// The built-in faces (procedural portraits) and the emotion pictures. Each
// face emotion has its own face colour and bold features, so that the 22-pixel
// pictures tell apart at a glance.
#include <cmath>
#include <string>
#include <string_view>

#include "tools/assetgen/Paint.h"
#include "tools/assetgen/Painters.h"

namespace {

// PaintFace writes the last index of each of these tables into its rng.Int calls: 5 here, 6 for
// kHair and 7 for kBackdrops. Change a table's size and its bound together. Reordering entries
// recolours existing faces.
const Colour kSkins[6] = {Rgb(255, 224, 196), Rgb(240, 200, 160), Rgb(222, 176, 130),
                          Rgb(190, 140, 100), Rgb(150, 100, 70),  Rgb(110, 74, 52)};
const Colour kHair[7] = {Rgb(30, 26, 24),  Rgb(70, 44, 28),   Rgb(120, 76, 40), Rgb(196, 150, 80),
                         Rgb(170, 70, 40), Rgb(140, 140, 150), Rgb(60, 70, 120)};
const Colour kBackdrops[8] = {Rgb(70, 130, 200), Rgb(90, 170, 120), Rgb(220, 150, 70), Rgb(170, 100, 190),
                              Rgb(60, 160, 170), Rgb(200, 90, 100), Rgb(120, 130, 150), Rgb(200, 180, 80)};

}  // namespace

// Works from back to front, each layer covering the ones before: backdrop, shoulders, long hair,
// head, top hair, cap, features, glasses, frame. Moving a step changes what hides what.
Painted PaintFace(const AssetFile& f) {
  // Every face number draws a different friendly portrait from its own seed.
  // The portrait is drawn on a 32-unit square: the top bar's 32-pixel face
  // and the player card's 100-pixel one are the same drawing at two scales.
  Picture p(f.width, f.height);
  Pen pen(p);
  // A 100-pixel face is scaled by 3.125, and all later coordinates stay in the 32-unit square. At
  // 32 x 32 the scale would be 1, so it is skipped.
  if (f.width != 32 || f.height != 32) cairo_scale(pen, f.width / 32.0, f.height / 32.0);
  // The order of the calls on rng is part of each portrait. Adding, removing or moving one shifts
  // the values of all later calls and so changes existing faces.
  Random rng(0xFACE0000ull + uint64_t(f.index));
  const Colour back = kBackdrops[rng.Int(0, 7)];
  const Colour skin = kSkins[rng.Int(0, 5)];
  const Colour hair = kHair[rng.Int(0, 6)];
  const Colour shirt = kBackdrops[rng.Int(0, 7)];
  const int hairStyle = rng.Int(0, 4);
  const bool glasses = rng.Int(0, 5) == 0;
  // Glasses rule out a cap. The && also skips the rng call when there are glasses, so the head
  // size and later values then come one call earlier in the sequence.
  const bool cap = !glasses && rng.Int(0, 6) == 0;
  const double headR = rng.Range(9.0, 10.5);
  const double cx = 16, cy = 14.5;
  SourceVertical(pen, 0, 32, Lighter(back, 0.3), Darker(back, 0.2));
  cairo_paint(pen);
  // Shoulders.
  cairo_arc(pen, cx, 36, 14, M_PI, 2 * M_PI);
  // The circle is centred at y 36 with radius 14, so the shoulders begin at y 22, where the
  // gradient starts, and the part below 32 falls off the picture.
  SourceVertical(pen, 22, 32, Lighter(shirt, 0.15), Darker(shirt, 0.35));
  cairo_fill(pen);
  // Long hair falls behind the head.
  if (hairStyle == 3) {
    // Reaches 1.5 beyond the head on each side and 4 below the chin. It has to be painted before
    // the head, which covers its middle; style 3 adds the fringe later.
    RoundedRect(pen, cx - headR - 1.5, cy - headR, 2 * headR + 3, headR * 2 + 4, 7);
    SetColour(pen, hair);
    cairo_fill(pen);
  }
  cairo_arc(pen, cx, cy, headR, 0, 2 * M_PI);
  // The inner circle sits up and to the left of the centre, so the light seems to come from there.
  cairo_pattern_t* g = cairo_pattern_create_radial(cx - 3, cy - 4, 1, cx, cy, headR);
  const Colour lit = Lighter(skin, 0.15), shade = Darker(skin, 0.15);
  cairo_pattern_add_color_stop_rgb(g, 0, lit.r, lit.g, lit.b);
  cairo_pattern_add_color_stop_rgb(g, 1, shade.r, shade.g, shade.b);
  cairo_set_source(pen, g);
  cairo_fill(pen);
  // The context holds its own reference to the pattern, so this gives up only ours. Without it
  // each face would leak a pattern.
  cairo_pattern_destroy(g);
  // Hair on top.
  SetColour(pen, hair);
  switch (hairStyle) {
    case 0:  // short crop
      // The arc passes over the top of the head and close_path cuts it off with a straight
      // hairline, at about y 11.9 for a headR of 10.
      cairo_arc(pen, cx, cy - 1, headR + 0.5, M_PI * 1.05, M_PI * 1.95);
      cairo_close_path(pen);
      cairo_fill(pen);
      break;
    case 1:  // side parting
      cairo_arc(pen, cx, cy - 1, headR + 0.8, M_PI * 0.95, M_PI * 2.0);
      // The arc ends at the right of the head. Going back through this point left of the middle
      // makes the hairline rise to a parting there.
      cairo_line_to(pen, cx - 2, cy - 3);
      cairo_close_path(pen);
      cairo_fill(pen);
      break;
    case 2:  // spiky
      for (int k = 0; k < 6; ++k) {
        // Spreads six spikes evenly over the head. With headR 10 they stand from x 7 to 25 in
        // steps of 3.6, and being 5 wide at the base they overlap into one mass.
        const double x = cx - headR + 1 + k * (2 * headR - 2) / 5;
        cairo_move_to(pen, x - 2.5, cy - headR + 4);
        cairo_line_to(pen, x, cy - headR - 2.5);
        cairo_line_to(pen, x + 2.5, cy - headR + 4);
      }
      cairo_fill(pen);
      break;
    case 3:  // long: fringe
      cairo_arc(pen, cx, cy - 1, headR + 1, M_PI, 2 * M_PI);
      cairo_close_path(pen);
      cairo_fill(pen);
      break;
    default:  // bald with a little side hair
      // The second arc is joined to the first by a line along y = cy. In a fill that line has no
      // area and does not show, so no new sub-path is needed, unlike for the stroked glasses.
      cairo_arc(pen, cx - headR + 1, cy, 2, 0, 2 * M_PI);
      cairo_arc(pen, cx + headR - 1, cy, 2, 0, 2 * M_PI);
      cairo_fill(pen);
      break;
  }
  if (cap) {
    cairo_arc(pen, cx, cy - 2, headR + 0.5, M_PI, 2 * M_PI);
    cairo_close_path(pen);
    // The colour comes from the face number, not from rng, so it uses up no random value: face 10
    // takes entry 5.
    SetColour(pen, kBackdrops[(f.index + 3) % 8]);
    cairo_fill(pen);
    // The peak points right: with headR 10 it runs from x 14 to 30, past the edge of the head at
    // 26.
    cairo_rectangle(pen, cx - 2, cy - 3, headR + 6, 2);
    cairo_fill(pen);
  }
  // Eyes, cheeks and a smile.
  const double eyeY = cy + 1, eyeDx = rng.Range(3.2, 4.2);
  SetColour(pen, Rgb(30, 26, 30));
  cairo_arc(pen, cx - eyeDx, eyeY, 1.2, 0, 2 * M_PI);
  cairo_arc(pen, cx + eyeDx, eyeY, 1.2, 0, 2 * M_PI);
  cairo_fill(pen);
  SetColour(pen, Rgb(240, 120, 120, 0.35));
  // The cheeks sit 1.5 further out than the eyes and 3 lower. Their low alpha tints whatever skin
  // colour lies below.
  cairo_arc(pen, cx - eyeDx - 1.5, eyeY + 3, 1.6, 0, 2 * M_PI);
  cairo_arc(pen, cx + eyeDx + 1.5, eyeY + 3, 1.6, 0, 2 * M_PI);
  cairo_fill(pen);
  cairo_set_line_width(pen, 1.1);
  SetColour(pen, Rgb(120, 40, 40));
  const double smile = rng.Range(2.5, 4.0);
  // With y pointing down, 0.2 to 0.8 pi is the lower part of the circle, so the mouth curves up at
  // its ends. A larger radius makes it wider and lower.
  cairo_arc(pen, cx, eyeY + 2.5, smile, 0.2 * M_PI, 0.8 * M_PI);
  cairo_stroke(pen);
  if (glasses) {
    cairo_set_line_width(pen, 0.9);
    SetColour(pen, Rgb(30, 30, 40));
    cairo_arc(pen, cx - eyeDx, eyeY, 2.6, 0, 2 * M_PI);
    // Without this, cairo_arc would draw a line from the first lens to the far side of the second,
    // and the stroke would show it across the right eye.
    cairo_new_sub_path(pen);
    cairo_arc(pen, cx + eyeDx, eyeY, 2.6, 0, 2 * M_PI);
    // The bridge joins the inner edges of the lenses: 1.2 long when eyeDx is 3.2, and 3.2 long
    // when it is 4.2.
    cairo_move_to(pen, cx - eyeDx + 2.6, eyeY);
    cairo_line_to(pen, cx + eyeDx - 2.6, eyeY);
    cairo_stroke(pen);
  }
  // The half-unit inset puts the one-unit line wholly inside the square; drawn on the very edge,
  // half of it would be cut off.
  cairo_rectangle(pen, 0.5, 0.5, 31, 31);
  SetColour(pen, Rgb(0, 0, 0, 0.35));
  cairo_set_line_width(pen, 1);
  cairo_stroke(pen);
  // The backdrop covers the whole square, so no pixel has to be keyed out.
  Painted painted{std::move(p), BmpKey::Opaque};
  // A thousand of them: the faster packing keeps the pack's drawing quick.
  painted.pngLevel = 6;
  return painted;
}

namespace {

// A new value needs a case in DrawMouth, or the face is drawn without a mouth.
enum class Mouth { Smile, Grin, Open, Flat, Sad, Kiss, Wavy };
enum class Eyes { Dots, Happy, Wide, Closed, Wink, Hearts, Cross, Shades };

// One row of the emotion table. When faceless is set, eyes and mouth are not read; when symbol is
// null, neither is symbolColour. PaintEmotion draws four-byte symbols by hand, so for those the
// colour is unused too.
struct EmotionLook {
  std::string_view name;
  Eyes eyes;
  Mouth mouth;
  const char* symbol;  // a glyph beside or instead of the face, or null
  bool faceless;       // the symbol alone
  Colour symbolColour;
};

// The face colour of an emotion: warm yellow unless its mood has its own.
Colour FaceColour(std::string_view name) {
  struct Tint {
    std::string_view name;
    Colour colour;
  };
  // Names are compared whole and must be spelt as in kLooks; a misspelt one quietly leaves the
  // face yellow.
  static const Tint kTints[] = {
      {"angry", Rgb(240, 96, 60)},     {"cold", Rgb(150, 205, 255)},   {"cry", Rgb(140, 190, 250)},
      {"sad", Rgb(170, 190, 230)},     {"sorry", Rgb(200, 200, 235)},  {"dizzy", Rgb(180, 230, 120)},
      {"sweat", Rgb(230, 235, 150)},   {"bored", Rgb(205, 205, 190)},  {"sleep", Rgb(200, 185, 255)},
      {"love", Rgb(255, 150, 190)},    {"kiss", Rgb(255, 170, 200)},   {"blush", Rgb(255, 185, 150)},
      {"shy", Rgb(255, 196, 170)},     {"money", Rgb(130, 220, 120)},  {"confused", Rgb(215, 195, 255)},
      {"shock", Rgb(255, 240, 150)},   {"proud", Rgb(255, 170, 50)},   {"cool", Rgb(120, 200, 230)},
      {"laugh", Rgb(255, 210, 60)},    {"doubt", Rgb(230, 210, 170)},  {"surprise", Rgb(255, 225, 110)},
  };
  for (const Tint& t : kTints)
    if (t.name == name) return t.colour;
  return Rgb(252, 200, 40);
}

// The first row also serves as the fallback for names not in the table, so putting another row on
// top changes what those show.
const EmotionLook kLooks[] = {
    {"angry", Eyes::Dots, Mouth::Sad, nullptr, false, {}},
    {"applause", Eyes::Happy, Mouth::Grin, "!", false, Rgb(255, 255, 255)},
    {"beer", Eyes::Dots, Mouth::Smile, "🍺", true, Rgb(240, 180, 40)},
    {"blush", Eyes::Happy, Mouth::Smile, nullptr, false, {}},
    {"bored", Eyes::Closed, Mouth::Flat, nullptr, false, {}},
    {"bye", Eyes::Happy, Mouth::Smile, "~", false, Rgb(255, 255, 255)},
    {"cake", Eyes::Dots, Mouth::Smile, "🎂", true, Rgb(250, 170, 200)},
    {"cheer", Eyes::Happy, Mouth::Open, "★", false, Rgb(250, 210, 40)},
    {"clock", Eyes::Dots, Mouth::Smile, "◷", true, Rgb(240, 240, 240)},
    {"cold", Eyes::Dots, Mouth::Wavy, "❄", false, Rgb(170, 220, 255)},
    {"confused", Eyes::Wide, Mouth::Wavy, "?", false, Rgb(255, 255, 255)},
    {"cool", Eyes::Shades, Mouth::Smile, nullptr, false, {}},
    {"cry", Eyes::Closed, Mouth::Sad, nullptr, false, {}},
    {"cute", Eyes::Wide, Mouth::Smile, nullptr, false, {}},
    {"dizzy", Eyes::Cross, Mouth::Wavy, nullptr, false, {}},
    {"doubt", Eyes::Dots, Mouth::Flat, "?", false, Rgb(255, 255, 255)},
    {"flower", Eyes::Dots, Mouth::Smile, "✿", true, Rgb(255, 150, 190)},
    {"gift", Eyes::Dots, Mouth::Smile, "🎁", true, Rgb(230, 60, 60)},
    {"grin", Eyes::Dots, Mouth::Grin, nullptr, false, {}},
    {"happy", Eyes::Happy, Mouth::Smile, nullptr, false, {}},
    {"heart", Eyes::Dots, Mouth::Smile, "♥", true, Rgb(236, 40, 70)},
    {"kiss", Eyes::Closed, Mouth::Kiss, "♥", false, Rgb(236, 40, 70)},
    {"laugh", Eyes::Happy, Mouth::Open, nullptr, false, {}},
    {"love", Eyes::Hearts, Mouth::Smile, nullptr, false, {}},
    {"money", Eyes::Dots, Mouth::Grin, "$", false, Rgb(60, 200, 90)},
    {"music", Eyes::Closed, Mouth::Smile, "♪", false, Rgb(255, 255, 255)},
    {"ok", Eyes::Happy, Mouth::Smile, "OK", false, Rgb(255, 255, 255)},
    {"proud", Eyes::Closed, Mouth::Grin, nullptr, false, {}},
    {"question", Eyes::Wide, Mouth::Flat, "?", true, Rgb(120, 200, 255)},
    {"rose", Eyes::Dots, Mouth::Smile, "❀", true, Rgb(220, 30, 60)},
    {"sad", Eyes::Dots, Mouth::Sad, nullptr, false, {}},
    {"shock", Eyes::Wide, Mouth::Open, "!", false, Rgb(255, 255, 255)},
    {"shy", Eyes::Closed, Mouth::Smile, nullptr, false, {}},
    {"sleep", Eyes::Closed, Mouth::Flat, "z", false, Rgb(200, 220, 255)},
    {"smile", Eyes::Dots, Mouth::Smile, nullptr, false, {}},
    {"sorry", Eyes::Closed, Mouth::Sad, nullptr, false, {}},
    {"star", Eyes::Dots, Mouth::Smile, "★", true, Rgb(255, 214, 40)},
    {"sun", Eyes::Dots, Mouth::Smile, "☀", true, Rgb(255, 190, 30)},
    {"surprise", Eyes::Wide, Mouth::Open, nullptr, false, {}},
    {"sweat", Eyes::Closed, Mouth::Flat, nullptr, false, {}},
    {"thumbsup", Eyes::Happy, Mouth::Grin, "👍", true, Rgb(250, 200, 80)},
    {"wink", Eyes::Wink, Mouth::Smile, nullptr, false, {}},
};

void DrawEyes(cairo_t* cr, Eyes eyes, double cx, double cy) {
  SetColour(cr, Rgb(40, 24, 8));
  cairo_set_line_width(cr, 1.7);
  for (int side : {-1, 1}) {
    // For a 22-pixel picture, with its centre at 11, the eyes lie at x 7.2 and 14.8, y 9.2.
    const double x = cx + side * 3.8, y = cy - 1.8;
    switch (eyes) {
      case Eyes::Dots: cairo_arc(cr, x, y, 1.7, 0, 2 * M_PI), cairo_fill(cr); break;
      case Eyes::Wide:
        cairo_arc(cr, x, y, 2.2, 0, 2 * M_PI);
        // White goes in first, then the dark rim on the same path, then the pupil. The next eye
        // sets white again, so the colour left behind does no harm.
        SetColour(cr, Rgb(255, 255, 255));
        cairo_fill_preserve(cr);
        SetColour(cr, Rgb(60, 34, 10));
        cairo_stroke(cr);
        cairo_arc(cr, x, y, 0.9, 0, 2 * M_PI), cairo_fill(cr);
        break;
      // Angles between pi and 2 pi are the upper half, so happy eyes arch upwards; the closed ones
      // take the lower half and sag.
      case Eyes::Happy: cairo_arc(cr, x, y + 1, 1.8, M_PI * 1.1, M_PI * 1.9), cairo_stroke(cr); break;
      case Eyes::Closed: cairo_arc(cr, x, y - 0.5, 1.8, M_PI * 0.1, M_PI * 0.9), cairo_stroke(cr); break;
      case Eyes::Wink:
        // The left eye stays a dot and the right one becomes a line. The commas keep path and
        // paint calls in one statement, so both belong to the same branch.
        if (side < 0) cairo_arc(cr, x, y, 1.3, 0, 2 * M_PI), cairo_fill(cr);
        else cairo_move_to(cr, x - 1.8, y), cairo_line_to(cr, x + 1.8, y), cairo_stroke(cr);
        break;
      case Eyes::Hearts: {
        SetColour(cr, Rgb(236, 40, 70));
        cairo_arc(cr, x - 0.9, y - 0.5, 1.1, 0, 2 * M_PI);
        cairo_arc(cr, x + 0.9, y - 0.5, 1.1, 0, 2 * M_PI);
        cairo_fill(cr);
        // The triangle is 4 wide, as are the two round lobes together, so its sides carry on from
        // theirs down to the point of the heart.
        cairo_move_to(cr, x - 2, y), cairo_line_to(cr, x, y + 2.2), cairo_line_to(cr, x + 2, y), cairo_fill(cr);
        SetColour(cr, Rgb(60, 34, 10));
        break;
      }
      case Eyes::Cross:
        cairo_move_to(cr, x - 1.5, y - 1.5), cairo_line_to(cr, x + 1.5, y + 1.5);
        cairo_move_to(cr, x + 1.5, y - 1.5), cairo_line_to(cr, x - 1.5, y + 1.5);
        cairo_stroke(cr);
        break;
      // Shades are a single shape across both eyes and are drawn once, after the loop.
      case Eyes::Shades: break;
    }
  }
  if (eyes == Eyes::Shades) {
    SetColour(cr, Rgb(20, 22, 30));
    RoundedRect(cr, cx - 6.5, cy - 3.5, 5.5, 3.5, 1.2);
    RoundedRect(cr, cx + 1, cy - 3.5, 5.5, 3.5, 1.2);
    cairo_fill(cr);
    // The bar runs from cx - 1.5 to cx + 1.5 and overlaps each lens by 0.5, so no gap shows
    // between them.
    cairo_rectangle(cr, cx - 1.5, cy - 3, 3, 1);
    cairo_fill(cr);
  }
}

void DrawMouth(cairo_t* cr, Mouth mouth, double cx, double cy) {
  SetColour(cr, Rgb(90, 30, 15));
  cairo_set_line_width(cr, 1.7);
  const double y = cy + 3.5;
  switch (mouth) {
    case Mouth::Smile: cairo_arc(cr, cx, y - 1.5, 3.5, 0.15 * M_PI, 0.85 * M_PI), cairo_stroke(cr); break;
    case Mouth::Grin:
      // Half a disc, closed by a straight line along the top: white for the teeth, then outlined
      // on the same path.
      cairo_arc(cr, cx, y - 1, 4, 0, M_PI), cairo_close_path(cr);
      SetColour(cr, Rgb(255, 255, 255));
      cairo_fill_preserve(cr);
      SetColour(cr, Rgb(110, 40, 20));
      cairo_stroke(cr);
      break;
    case Mouth::Open: cairo_arc(cr, cx, y + 0.5, 2, 0, 2 * M_PI), cairo_fill(cr); break;
    case Mouth::Flat: cairo_move_to(cr, cx - 3, y + 0.5), cairo_line_to(cr, cx + 3, y + 0.5), cairo_stroke(cr); break;
    // The circle's centre lies below the mouth and only its top is drawn, so the corners turn
    // down. In a 22-pixel picture the centre is at y 18 and the top of the curve at 14.8.
    case Mouth::Sad: cairo_arc(cr, cx, y + 3.5, 3.2, 1.2 * M_PI, 1.8 * M_PI), cairo_stroke(cr); break;
    case Mouth::Kiss: cairo_arc(cr, cx + 1, y, 1.3, 0, 2 * M_PI), cairo_stroke(cr); break;
    case Mouth::Wavy:
      cairo_move_to(cr, cx - 3.5, y + 1);
      // Both curves meet at (cx, y + 0.8), which makes one unbroken wave.
      cairo_curve_to(cr, cx - 2, y - 1, cx - 1, y + 2.5, cx, y + 0.8);
      cairo_curve_to(cr, cx + 1, y - 1, cx + 2, y + 2.5, cx + 3.5, y);
      cairo_stroke(cr);
      break;
  }
}

void DrawSymbol(cairo_t* cr, const char* symbol, double x, double y, double px, Colour c) {
  TextStyle s;
  s.family = "DejaVu Sans";
  s.px = px;
  s.fill = c;
  // The dark outline keeps white and pale symbols readable where they overlap the face.
  s.outline = Rgb(40, 30, 20, 0.9);
  s.outlineWidth = 0.8;
  DrawTextCentred(cr, symbol, x, y, s);
}

}  // namespace

// Takes one of three ways: a symbol alone, a ball with eyes, mouth and perhaps a small symbol, or
// a hand-made drawing in place of a picture glyph.
Painted PaintEmotion(const AssetFile& f) {
  // The name is the file name; both folders draw the same picture over
  // their own key colour.
  const std::string_view path = f.path;
  // Drops the folder and a four-character ending: for a path of 9 characters such as x\cry.bmp the
  // backslash is at 1, so 9 - 1 - 5 = 3 characters remain, "cry". An ending of another length
  // would give a name that matches no row.
  const std::string_view name = path.substr(path.rfind('\\') + 1, path.size() - path.rfind('\\') - 5);
  // An unknown name keeps the features of the first row, but its colour is looked up by its own
  // name and so comes out yellow. The loop does not stop at a match, so the last of two equal
  // names would win.
  const EmotionLook* look = &kLooks[0];
  for (const EmotionLook& l : kLooks)
    if (l.name == name) look = &l;
  Picture p(f.width, f.height);
  Pen pen(p);
  const double c = f.width / 2.0;
  // In UTF-8 a first byte of 0xF0 or more starts a four-byte character, such as the beer mug; the
  // star starts with 0xE2 and is drawn as text. The cast matters because char may be signed, and a
  // negative value would never pass the test.
  const bool hasGlyphFace = look->symbol != nullptr && look->faceless && static_cast<unsigned char>(look->symbol[0]) >= 0xF0;
  if (look->faceless && !hasGlyphFace) {
    DrawSymbol(pen, look->symbol, c, c, 19, look->symbolColour);
  } else if (!look->faceless) {
    // The radius stops 1.2 short of the edge to leave room for the outline, which reaches 0.6
    // further out.
    DrawBall(pen, c, c, c - 1.2, FaceColour(name));
    cairo_arc(pen, c, c, c - 1.2, 0, 2 * M_PI);
    SetColour(pen, Rgb(70, 50, 30));
    cairo_set_line_width(pen, 1.2);
    cairo_stroke(pen);
    // The flush comes before the eyes and mouth so that it cannot cover them.
    if (name == "blush" || name == "shy") {
      SetColour(pen, Rgb(240, 100, 100, 0.6));
      cairo_arc(pen, c - 6, c + 2.5, 2, 0, 2 * M_PI);
      cairo_arc(pen, c + 6, c + 2.5, 2, 0, 2 * M_PI);
      cairo_fill(pen);
    }
    DrawEyes(pen, look->eyes, c, c);
    DrawMouth(pen, look->mouth, c, c);
    if (name == "cry" || name == "sweat") {
      SetColour(pen, Rgb(120, 200, 255));
      // At 22 pixels the tear for "cry" lies at (7, 14), below the left eye, and the drop for
      // "sweat" at (17.5, 7), by the right temple.
      cairo_arc(pen, name == "cry" ? c - 4 : c + 6.5, c + (name == "cry" ? 3 : -4), 1.8, 0, 2 * M_PI);
      cairo_fill(pen);
    }
    if (look->symbol != nullptr) {
      // Two Latin letters need a smaller size to fit the corner.
      const bool word = std::string_view(look->symbol).size() == 2 && look->symbol[0] < 0x7F;
      // At 22 pixels "OK" is centred at x 16 in size 7, and a single symbol at x 17 in size 9.
      DrawSymbol(pen, look->symbol, f.width - (word ? 6 : 5), 5, word ? 7 : 9, look->symbolColour);
    }
  } else {
    // Picture glyphs the font lacks become simple drawings.
    if (name == "beer") {
      // The drawings in this branch use fixed coordinates, unlike the face, and do not grow with
      // the picture.
      RoundedRect(pen, 5, 5, 10, 14, 1.5);
      SourceVertical(pen, 5, 19, Rgb(255, 214, 80), Rgb(220, 140, 20));
      cairo_fill(pen);
      // The foam overhangs the glass by half a pixel on each side and covers its top edge.
      RoundedRect(pen, 4.5, 3, 11, 4, 2);
      SetColour(pen, Rgb(255, 255, 250));
      cairo_fill(pen);
      cairo_set_line_width(pen, 2);
      SetColour(pen, Rgb(220, 160, 40));
      // The handle is the right half of a circle centred on the mug's right edge at x 15.
      cairo_arc(pen, 15, 12, 3.5, -M_PI / 2, M_PI / 2);
      cairo_stroke(pen);
    } else if (name == "cake") {
      cairo_rectangle(pen, 3, 10, 16, 9);
      SourceVertical(pen, 10, 19, Rgb(255, 230, 200), Rgb(220, 160, 120));
      cairo_fill(pen);
      cairo_rectangle(pen, 3, 10, 16, 3);
      SetColour(pen, Rgb(250, 140, 180));
      cairo_fill(pen);
      cairo_rectangle(pen, 10, 4, 2, 6);
      SetColour(pen, Rgb(120, 180, 250));
      cairo_fill(pen);
      // The flame is centred on the candle, which spans x 10 to 12.
      cairo_arc(pen, 11, 3, 1.5, 0, 2 * M_PI);
      SetColour(pen, Rgb(255, 180, 40));
      cairo_fill(pen);
    } else if (name == "gift") {
      cairo_rectangle(pen, 4, 8, 14, 11);
      SourceVertical(pen, 8, 19, Rgb(240, 80, 80), Rgb(180, 30, 40));
      cairo_fill(pen);
      cairo_rectangle(pen, 10, 8, 2, 11);
      cairo_rectangle(pen, 4, 12, 14, 2);
      SetColour(pen, Rgb(255, 220, 90));
      cairo_fill(pen);
      cairo_arc(pen, 8.5, 6, 2.5, 0, 2 * M_PI);
      cairo_arc(pen, 13.5, 6, 2.5, 0, 2 * M_PI);
      cairo_set_line_width(pen, 1.5);
      cairo_stroke(pen);
    } else {  // thumbs up
      // This last branch takes every other four-byte symbol, so a new one in kLooks needs its own
      // branch above or it shows a thumb.
      RoundedRect(pen, 5, 9, 10, 10, 2);
      SetColour(pen, Rgb(250, 200, 80));
      cairo_fill_preserve(pen);
      SetColour(pen, Rgb(150, 90, 10));
      cairo_set_line_width(pen, 1);
      cairo_stroke(pen);
      // The thumb starts above the fist and overlaps it by 2, hiding the outline where they join.
      RoundedRect(pen, 8, 2, 4.5, 9, 2);
      SetColour(pen, Rgb(250, 200, 80));
      cairo_fill_preserve(pen);
      SetColour(pen, Rgb(150, 90, 10));
      cairo_stroke(pen);
      cairo_rectangle(pen, 15, 9, 3, 10);
      SetColour(pen, Rgb(60, 120, 200));
      cairo_fill(pen);
    }
  }
  // The folder decides only which key goes with the picture; the pixels do not depend on it.
  const bool bubbles = path.starts_with(asset::kGameEmotionFolder);
  return {std::move(p), bubbles ? BmpKey::GameEmotion : BmpKey::Emotion};
}
