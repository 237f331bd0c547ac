#pragma once
// The painters: one function per kind of picture, each drawing the picture a
// manifest entry names at the size the entry gives.
#include "client/widgets/AssetManifest.h"
#include "tools/assetgen/Paint.h"
#include "tools/assetgen/Picture.h"
#include "tools/assetgen/PictureFiles.h"

struct Painted {
  Picture picture;
  BmpKey key = BmpKey::Magenta;  // used by BMP files only
  int pngLevel = 9;              // zlib level of a PNG file
  int hotX = 0;                  // cursor hot spot
  int hotY = 0;
};

using Painter = Painted (*)(const AssetFile& file);

// The painter for a manifest file, or null when none is registered.
Painter FindPainter(const AssetFile& file);
// Paints the file and checks the picture has the manifest's size.
Painted PaintAsset(const AssetFile& file);

// Table, balls, cue, cursors.
Painted PaintWallpaper(const AssetFile& file);
Painted PaintDeskThumb(const AssetFile& file);
Painted PaintDeskSelected(const AssetFile& file);
Painted PaintDeskHover(const AssetFile& file);
Painted PaintBall(const AssetFile& file);
Painted PaintAnyColourBall(const AssetFile& file);
Painted PaintBallHalo(const AssetFile& file);
Painted PaintTargetMarker(const AssetFile& file);
Painted PaintLabelledBall(const AssetFile& file);
Painted PaintGhostBall(const AssetFile& file);
Painted PaintCue(const AssetFile& file);
Painted PaintLittleCue(const AssetFile& file);
Painted PaintCursor(const AssetFile& file);

// Shot panel.
Painted PaintShotPanel(const AssetFile& file);
Painted PaintPowerFrame(const AssetFile& file);
Painted PaintPowerBar(const AssetFile& file);
Painted PaintElevationFan(const AssetFile& file);
Painted PaintElevationLine(const AssetFile& file);
Painted PaintHitBallFace(const AssetFile& file);
Painted PaintHitPoint(const AssetFile& file);

// Animations, referee pictures, faces and emotions.
Painted PaintPocketBurst(const AssetFile& file);
Painted PaintComboBurst(const AssetFile& file);
Painted PaintComboBanner(const AssetFile& file);
Painted PaintComboDigits(const AssetFile& file);
Painted PaintWinFigure(const AssetFile& file);
Painted PaintLossFigure(const AssetFile& file);
Painted PaintRefereePicture(const AssetFile& file);
Painted PaintRefereeDigits(const AssetFile& file);
Painted PaintFace(const AssetFile& file);
Painted PaintEmotion(const AssetFile& file);

// The start panel, its dialogs and their buttons; null for other files.
Painter FindStartPainter(const AssetFile& file);

// The wallpaper theme names (thumbnail labels), index 0..11.
const char* WallpaperName(int index);
// The cloth colour of wallpaper theme `index` (0..11), where the lamp
// neither lightens nor darkens it.
Colour ClothColour(int index);
