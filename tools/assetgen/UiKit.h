#pragma once
// Shared builders for the interface pictures: button strips, digit strips,
// text badges and panels, all in the pack's one style.
#include <functional>
#include <string>
#include <vector>

#include "tools/assetgen/Paint.h"
#include "tools/assetgen/Painters.h"

enum class ButtonLook {
  Bar,     // small slate buttons of the bars and panels (keyed BMP)
  Action,  // large glossy green action buttons (PNG)
  Quiet,   // large slate buttons for cancel and close (PNG or BMP)
  Close,   // the round red-on-hover close button
};

// Draws the content (label or glyph) of one frame centred in (0,0,w,h).
using FrameContent = std::function<void(cairo_t*, double w, double h, Colour ink)>;

FrameContent TextContent(std::string text, double px);
// A strip of equal frames: normal, hover, pressed, disabled (as many as the
// file has frames).
Painted ButtonStrip(const AssetFile& file, ButtonLook look, const FrameContent& content);
// Glyphs side by side in equal cells.
Painted DigitStrip(const AssetFile& file, const std::vector<std::string>& glyphs, Colour top, Colour bottom,
                   const char* family = kLatinFont);
// Text with an outline, centred on the picture.
Painted TextBadge(const AssetFile& file, const std::string& text, double px, Colour top, Colour bottom,
                  bool ribbon);

// The painter for an interface picture named in the pack, or null.
Painter FindUiPainter(const AssetFile& file);
