#pragma once
// A text font opened with FreeType: metrics, per-character coverage images
// kept in a cache (a line drawn every frame is rasterised once), and the
// 17-level glyph outlines the canvas library's glyph font consumes.
//
// Thread-confined: a font and everything it hands out belong to the thread
// that draws (the window thread). FreeType faces are not shared between
// threads.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "interfaces/FontDesc.h"
#include "platform/TextMetrics.h"

// One character's coverage image, placed relative to the pen on the baseline.
struct GlyphImage {
  int32_t left;     // image's left edge right of the pen
  int32_t top;      // image's top row above the baseline
  int32_t width;    // pixels per row
  int32_t height;   // rows
  int32_t advance;  // pixels the pen moves
  bool solid;       // every value is 0 or 255 (a bitmap strike or hard rendering)
  std::vector<uint8_t> coverage;  // width * height values, 0 (none) to 255 (full)
};

// A character as GetGlyphOutline's GGO_GRAY4_BITMAP gives it: coverage in 17
// levels (0-16), rows padded to 4 bytes.
struct GlyphOutline {
  int32_t blackBoxX;      // ink width in pixels (at least 1)
  int32_t blackBoxY;      // ink height in rows (at least 1)
  int32_t originX;        // ink's left edge right of the pen
  int32_t originY;        // ink's top row above the baseline
  int32_t cellIncX;       // pixels the pen moves
  std::vector<uint8_t> bits;  // ((blackBoxX + 3) & ~3) * blackBoxY bytes; empty for blank characters
};

// A whole run of text composed once: the coverage of all its glyphs in one
// map, so that a label drawn every frame costs one masked fill.
struct LineImage {
  int32_t left;     // map's left edge right of the run's start (may be negative)
  int32_t top;      // map's top row below the cell's top (may be negative)
  int32_t width;    // pixels per row
  int32_t height;   // rows
  int32_t advance;  // the run's width: the sum of its advances
  bool solid;       // every value is 0 or 255
  uint64_t lastUse;
  std::vector<uint8_t> coverage;
};

class TextFont {
 public:
  // Opens the font a description names, with fallbacks for missing faces and
  // characters; null only when no font file at all can be opened.
  static std::shared_ptr<TextFont> Create(const FontDesc& desc);
  // A point font at 96 DPI, as the widget kit asks for one: tenths of a point
  // (90 = 9 points = 12 pixels) and a GBK face name.
  static std::shared_ptr<TextFont> CreatePoint(int tenthsOfPoint, std::string_view faceGbk, int weight = 400);
  // The font used where none is selected: "宋体" at 9 points.
  static std::shared_ptr<TextFont> Default();
  static FontDesc PointDesc(int tenthsOfPoint, std::string_view faceGbk, int weight = 400);

  ~TextFont();
  TextFont(const TextFont&) = delete;
  TextFont& operator=(const TextFont&) = delete;

  const TextMetrics& Metrics() const { return metrics_; }
  const FontDesc& Desc() const { return desc_; }

  // The cached image of a code point. smooth chooses anti-aliased edges;
  // otherwise every pixel is fully inked or empty, which keeps text clean on
  // colour-keyed surfaces. Bitmap strikes are used where the font has them.
  const GlyphImage& Glyph(char32_t cp, bool smooth);
  int32_t Advance(char32_t cp) { return Glyph(cp, false).advance; }
  // The outline of a GBK code (a byte or lead * 256 + trail); false when the
  // code is 0 or beyond two bytes.
  bool Outline(uint32_t gbkCode, GlyphOutline& out);

  size_t CachedGlyphs() const { return cache_.size(); }
  // The composed image of a run of GBK text (cached; a run longer than
  // kMaxLineBytes gives null, to be drawn glyph by glyph). The reference stays
  // valid until the next call of Line.
  static constexpr size_t kMaxLineBytes = 256;
  const LineImage* Line(const char* text, size_t length, bool smooth);

  // Drops every cached image (they are made again on use); references from
  // Glyph and Line become invalid.
  void ClearGlyphCache() {
    cache_.clear();
    lines_.clear();
  }

 private:
  struct Face;
  struct FreeTypeLibrary;
  explicit TextFont(const FontDesc& desc);
  bool Open();
  GlyphImage Render(char32_t cp, bool smooth);

  std::shared_ptr<FreeTypeLibrary> lib_;  // outlives the faces below
  FontDesc desc_;
  TextMetrics metrics_{};
  std::vector<Face*> faces_;  // the requested face first, then the fallbacks
  std::unordered_map<uint32_t, GlyphImage> cache_;
  std::unordered_map<std::string, LineImage> lines_;  // key: smooth flag byte + text
  uint64_t lineClock_ = 0;
};
