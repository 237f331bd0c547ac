/*
 * Paints files one by one and packs them in rows, left to right, on sheets of fixed size, each
 * written out as a PNG before the next begins. Small pictures are enlarged, and each tile carries
 * its path and size.
 */
#include "tools/assetgen/ContactSheet.h"

#include <algorithm>
#include <string>

#include "tools/assetgen/Paint.h"
#include "tools/assetgen/Painters.h"
#include "tools/assetgen/PictureFiles.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSheetWidth = 1600;
constexpr int kSheetHeight = 1200;
constexpr int kGap = 10;
constexpr int kLabel = 26;

// A keyed BMP as the client shows it: holes where the key is, opaque elsewhere.
Picture AsShown(const Painted& painted, AssetKind kind) {
  const Picture& src = painted.picture;
  Picture out(src.width(), src.height());
  for (int y = 0; y < src.height(); ++y)
    for (int x = 0; x < src.width(); ++x) {
      Rgba c = src.At(x, y);
      // A BMP pixel becomes fully clear or fully solid: alpha 127 gives 0 and 128 gives 255, and
      // with an Opaque key all are solid. Other kinds keep their alpha.
      if (kind == AssetKind::Bmp) c.a = painted.key == BmpKey::Opaque || c.a >= 128 ? 255 : 0;
      out.Set(x, y, c);
    }
  return out;
}

// Goes by the longer side: 22 pixels are shown at 88, 32 at 96 and 100 at 200.
int Zoom(const AssetFile& f) {
  const int side = std::max(f.width, f.height);
  if (side <= 24) return 4;
  if (side <= 64) return 3;
  if (side <= 200) return 2;
  return 1;
}

void Checker(cairo_t* cr, double x, double y, double w, double h) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  for (int cy = 0; cy * 8 < h; ++cy)
    for (int cx = 0; cx * 8 < w; ++cx) {
      SetColour(cr, (cx + cy) % 2 ? Rgb(200, 200, 204) : Rgb(236, 236, 240));
      cairo_rectangle(cr, x + cx * 8, y + cy * 8, 8, 8);
      cairo_fill(cr);
    }
  cairo_restore(cr);
}

}  // namespace

int WriteContactSheets(const std::vector<AssetFile>& files, const fs::path& first) {
  int sheetNo = 0;
  // Runs on across sheets: a file that finds no room leaves the inner loop before it is painted
  // and is taken up again on the next sheet.
  size_t i = 0;
  while (i < files.size()) {
    ++sheetNo;
    Picture sheet(kSheetWidth, kSheetHeight);
    Pen pen(sheet);
    SetColour(pen, Rgb(58, 62, 70));
    cairo_paint(pen);
    int x = kGap, y = kGap, rowHeight = 0;
    for (; i < files.size(); ++i) {
      const AssetFile& f = files[i];
      const int zoom = Zoom(f);
      // The minimum of 150 leaves room for the label: a 32 x 32 picture is drawn 96 wide but takes
      // a tile of 150 x 122.
      const int w = std::max(f.width * zoom, 150), h = f.height * zoom + kLabel;
      if (x + w > kSheetWidth - kGap) {
        x = kGap;
        y += rowHeight + kGap;
        rowHeight = 0;
      }
      if (y + h > kSheetHeight - kGap) break;
      const Painted painted = PaintAsset(f);
      const Picture shown = AsShown(painted, f.kind);
      Checker(pen, x, y, f.width * zoom, f.height * zoom);
      cairo_save(pen);
      cairo_translate(pen, x, y);
      cairo_scale(pen, zoom, zoom);
      cairo_set_source_surface(pen, shown.surface(), 0, 0);
      // Nearest keeps each enlarged pixel a sharp square instead of blurring it into its
      // neighbours.
      cairo_pattern_set_filter(cairo_get_source(pen), CAIRO_FILTER_NEAREST);
      cairo_paint(pen);
      cairo_restore(pen);
      TextStyle style;
      style.family = kLatinFont;
      style.px = 10;
      style.bold = false;
      style.fill = Rgb(236, 238, 242);
      const std::string label = f.path + "  " + std::to_string(f.width) + "x" + std::to_string(f.height);
      DrawTextLeft(pen, label, x, y + f.height * zoom + 8, style);
      x += w + kGap;
      rowHeight = std::max(rowHeight, h);
    }
    // With out/check.png as first, the second sheet is out/check-2.png.
    const fs::path name = sheetNo == 1 ? first
                                       : first.parent_path() / (first.stem().string() + "-" + std::to_string(sheetNo) +
                                                                first.extension().string());
    WritePngFile(sheet, name);
  }
  return sheetNo;
}
