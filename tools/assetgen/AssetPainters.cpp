/*
 * Picks the function that draws an asset file and runs it. FindPainter tries a fixed table of
 * paths first and then two fallback finders, so a table row wins over both. PaintAsset throws a
 * runtime_error when no painter is found or the picture has the wrong size, so what it returns has
 * exactly the width and height the file entry asks for.
 */
#include <stdexcept>
#include <string>
#include <string_view>

#include "tools/assetgen/Painters.h"
#include "tools/assetgen/UiKit.h"

namespace {

// A path, a numbered pattern (matched with the file's index) or a folder
// prefix, and its painter.
struct Route {
  const char* path;
  Painter painter;
  bool prefix = false;
};

// Rows are tried from the top and the first match wins, so a narrower row must stand above a
// folder prefix that also covers it.
const Route kRoutes[] = {
    {asset::kDeskPattern, PaintWallpaper},
    {asset::kDeskThumbPattern, PaintDeskThumb},
    {asset::kDeskSelected, PaintDeskSelected},
    {asset::kDeskHover, PaintDeskHover},
    {asset::kBallPattern, PaintBall},
    {asset::kBallHalo, PaintBallHalo},
    {asset::kLabelledBallPattern, PaintLabelledBall},
    {asset::kGhostBall, PaintGhostBall},
    {asset::kAnyColourBall, PaintAnyColourBall},
    {asset::kTargetPattern, PaintTargetMarker},
    {asset::kCuePattern, PaintCue},
    {"image\\theme\\littlecue.png", PaintLittleCue},
    {"image\\cursor\\", PaintCursor, true},
    {asset::kEnterHolePattern, PaintPocketBurst},
    {asset::kComboBurstPattern, PaintComboBurst},
    {asset::kComboBannerPattern, PaintComboBanner},
    {asset::kComboDigits, PaintComboDigits},
    {asset::kWinFigurePattern, PaintWinFigure},
    {asset::kLossFigurePattern, PaintLossFigure},
    {asset::kRefereePattern, PaintRefereePicture},
    {asset::kRefereeDigits, PaintRefereeDigits},
    {asset::kFacePattern, PaintFace},
    {asset::kLargeFacePattern, PaintFace},
    {asset::kEmotionFolder, PaintEmotion, true},
    {asset::kGameEmotionFolder, PaintEmotion, true},
};

bool Matches(const Route& route, const AssetFile& file) {
  // A prefix row takes every path that begins with it and does not look at the index.
  if (route.prefix) return std::string_view(file.path).starts_with(route.path);
  if (file.path == route.path) return true;
  if (std::string_view(route.path).find('%') == std::string_view::npos) return false;
  // The index must agree with the number in the path: an entry whose index formats to another name
  // does not match.
  return FormatAssetPath(route.path, file.index) == file.path;
}

}  // namespace

Painter FindPainter(const AssetFile& file) {
  for (const Route& route : kRoutes)
    if (Matches(route, file)) return route.painter;
  if (const Painter start = FindStartPainter(file)) return start;
  return FindUiPainter(file);
}

Painted PaintAsset(const AssetFile& file) {
  const Painter painter = FindPainter(file);
  if (painter == nullptr) throw std::runtime_error("no painter for " + file.path);
  Painted painted = painter(file);
  if (painted.picture.width() != file.width || painted.picture.height() != file.height)
    throw std::runtime_error("painter drew " + file.path + " at the wrong size");
  return painted;
}
