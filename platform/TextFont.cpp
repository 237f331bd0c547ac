#include "platform/TextFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <climits>
#include <mutex>

#include "platform/FontResolver.h"
#include "platform/Gbk.h"
#include "platform/GbkChar.h"

namespace {

constexpr int kDefaultEm = 12;
constexpr int kMaxEm = 255;
// Beyond this many cached images the cache starts again: a long chat history
// in many scripts must not grow memory without bound.
constexpr size_t kMaxCachedGlyphs = 8192;
// Composed runs kept per font: the labels and lines of one screen.
constexpr size_t kMaxCachedLines = 128;

int32_t Round26_6(FT_Pos v) { return int32_t((v + 32) >> 6); }

}  // namespace

// One FreeType library shared by all open fonts, made with the first and
// closed with the last (also when the drawing library is unloaded). Opening
// and closing faces goes through the mutex (FreeType asks for that when faces
// share a library); using a face is confined to the thread owning its font.
struct TextFont::FreeTypeLibrary {
  FT_Library library = nullptr;
  std::mutex mutex;
  FreeTypeLibrary() {
    if (FT_Init_FreeType(&library) != 0) library = nullptr;
  }
  ~FreeTypeLibrary() {
    if (library) FT_Done_FreeType(library);
  }
  FreeTypeLibrary(const FreeTypeLibrary&) = delete;
  FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;

  static std::shared_ptr<FreeTypeLibrary> Acquire() {
    static std::mutex guard;
    static std::weak_ptr<FreeTypeLibrary> current;
    std::lock_guard lock(guard);
    std::shared_ptr<FreeTypeLibrary> lib = current.lock();
    if (!lib) {
      lib = std::make_shared<FreeTypeLibrary>();
      current = lib;
    }
    return lib;
  }
};

struct TextFont::Face {
  FT_Face face = nullptr;
  bool bold = false;  // the face itself is bold
};

FontDesc TextFont::PointDesc(int tenthsOfPoint, std::string_view faceGbk, int weight) {
  FontDesc desc{};
  // 96 DPI: one point is 4/3 pixel; the height is the character (em) height.
  const int tenths = std::clamp(tenthsOfPoint, 1, 10 * kMaxEm);
  desc.height = -int32_t(std::lround(tenths * 96.0 / 720.0));
  if (desc.height == 0) desc.height = -1;
  desc.weight = weight;
  GbkCopyCut(desc.faceName, faceGbk);
  return desc;
}

std::shared_ptr<TextFont> TextFont::CreatePoint(int tenthsOfPoint, std::string_view faceGbk, int weight) {
  return Create(PointDesc(tenthsOfPoint, faceGbk, weight));
}

std::shared_ptr<TextFont> TextFont::Default() {
  static const std::shared_ptr<TextFont> font = CreatePoint(90, GbkText("宋体"));
  return font;
}

std::shared_ptr<TextFont> TextFont::Create(const FontDesc& desc) {
  std::shared_ptr<TextFont> font(new TextFont(desc));
  if (!font->Open()) return nullptr;
  return font;
}

TextFont::TextFont(const FontDesc& desc) : desc_(desc) {
  desc_.faceName[sizeof desc_.faceName - 1] = '\0';
  if (desc_.weight <= 0) desc_.weight = 400;
  desc_.weight = std::min(desc_.weight, 1000);
}

TextFont::~TextFont() {
  if (!lib_) return;
  FreeTypeLibrary& lib = *lib_;
  std::lock_guard lock(lib.mutex);
  for (Face* f : faces_) {
    FT_Done_Face(f->face);
    delete f;
  }
}

bool TextFont::Open() {
  lib_ = FreeTypeLibrary::Acquire();
  FreeTypeLibrary& lib = *lib_;
  if (lib.library == nullptr) return false;
  const std::string_view name(desc_.faceName, strnlen(desc_.faceName, sizeof desc_.faceName));
  for (const FontFile& file : ResolveFontFiles(name, desc_.weight)) {
    FT_Face face = nullptr;
    {
      std::lock_guard lock(lib.mutex);
      if (FT_New_Face(lib.library, file.path.c_str(), file.index, &face) != 0) continue;
    }
    if (!FT_IS_SCALABLE(face) && face->num_fixed_sizes == 0) {
      std::lock_guard lock(lib.mutex);
      FT_Done_Face(face);
      continue;
    }
    faces_.push_back(new Face{face, file.bold});
  }
  if (faces_.empty()) return false;

  // The em size in pixels: given directly, or worked out from a cell height
  // with the first face's ascent and descent.
  FT_Face primary = faces_.front()->face;
  int em = kDefaultEm;
  if (desc_.height < 0) {
    em = -int64_t(desc_.height) > kMaxEm ? kMaxEm : -desc_.height;
  } else if (desc_.height > 0) {
    const int cellUnits = primary->ascender - primary->descender;
    const int height = std::min(desc_.height, kMaxEm);
    em = cellUnits > 0 && FT_IS_SCALABLE(primary)
             ? int(std::lround(double(height) * primary->units_per_EM / cellUnits))
             : height;
  }
  em = std::clamp(em, 1, kMaxEm);
  for (Face* f : faces_) FT_Set_Pixel_Sizes(f->face, 0, FT_UInt(em));

  // Ascent and descent from the font's Windows metrics where it has them,
  // else from its horizontal header; never less than the em box, so that a
  // line of Chinese fits its cell.
  int32_t ascent = 0, descent = 0;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(primary, FT_SFNT_OS2));
  if (FT_IS_SCALABLE(primary) && primary->units_per_EM > 0) {
    const double scale = double(em) / primary->units_per_EM;
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
      ascent = int32_t(std::lround(os2->usWinAscent * scale));
      descent = int32_t(std::lround(os2->usWinDescent * scale));
    } else {
      ascent = int32_t(std::lround(primary->ascender * scale));
      descent = int32_t(std::lround(-primary->descender * scale));
    }
  } else {
    ascent = Round26_6(primary->size->metrics.ascender);
    descent = Round26_6(-primary->size->metrics.descender);
  }
  ascent = std::max(ascent, 1);
  descent = std::max(descent, 0);
  if (ascent + descent < em) descent = em - ascent > 0 ? em - ascent : descent;
  metrics_.tmAscent = ascent;
  metrics_.tmDescent = descent;
  metrics_.tmHeight = ascent + descent;
  metrics_.tmInternalLeading = std::max(0, metrics_.tmHeight - em);
  metrics_.tmExternalLeading = std::max(0, Round26_6(primary->size->metrics.height) - metrics_.tmHeight);
  metrics_.tmWeight = desc_.weight;
  metrics_.tmAveCharWidth = std::max(1, Advance(U'x'));
  metrics_.tmMaxCharWidth = std::max({metrics_.tmAveCharWidth, em, Round26_6(primary->size->metrics.max_advance)});
  return true;
}

const GlyphImage& TextFont::Glyph(char32_t cp, bool smooth) {
  const uint32_t key = uint32_t(cp & 0x7FFFFFFF) | (smooth ? 0x80000000u : 0);
  auto it = cache_.find(key);
  if (it != cache_.end()) return it->second;
  if (cache_.size() >= kMaxCachedGlyphs) cache_.clear();
  return cache_.emplace(key, Render(cp, smooth)).first->second;
}

GlyphImage TextFont::Render(char32_t cp, bool smooth) {
  GlyphImage image{0, 0, 0, 0, 0, true, {}};
  // Control characters take no room and draw nothing.
  if (cp < 0x20 || cp == 0x7F) return image;

  // The first face that has the character; the replacement character when
  // none has it; the first face's missing-glyph box as the last resort.
  Face* face = faces_.front();
  FT_UInt index = 0;
  for (char32_t want : {cp, kReplacementChar}) {
    for (Face* f : faces_) {
      index = FT_Get_Char_Index(f->face, want);
      if (index != 0) {
        face = f;
        break;
      }
    }
    if (index != 0) break;
  }

  FT_Int32 flags = FT_LOAD_DEFAULT;
  if (!smooth) flags |= FT_LOAD_TARGET_MONO;
  if (FT_Load_Glyph(face->face, index, flags) != 0) return image;
  FT_GlyphSlot slot = face->face->glyph;
  if (desc_.weight >= 600 && !face->bold) FT_GlyphSlot_Embolden(slot);
  if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
      FT_Render_Glyph(slot, smooth ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0) {
    return image;
  }
  image.advance = Round26_6(slot->advance.x);
  image.left = slot->bitmap_left;
  image.top = slot->bitmap_top;

  const FT_Bitmap& bm = slot->bitmap;
  image.width = int32_t(bm.width);
  image.height = int32_t(bm.rows);
  image.coverage.assign(size_t(image.width) * size_t(image.height), 0);
  if (image.coverage.empty()) return image;

  auto copyRows = [&](const FT_Bitmap& src, auto valueAt) {
    for (int32_t y = 0; y < image.height; ++y) {
      const int64_t rowOffset = src.pitch >= 0 ? int64_t(y) * src.pitch : int64_t(image.height - 1 - y) * -src.pitch;
      const uint8_t* row = src.buffer + rowOffset;
      for (int32_t x = 0; x < image.width; ++x) image.coverage[size_t(y) * image.width + x] = valueAt(row, x);
    }
  };
  if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
    copyRows(bm, [](const uint8_t* row, int32_t x) { return uint8_t((row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0); });
  } else {
    FT_Bitmap gray;
    FT_Bitmap_Init(&gray);
    const FT_Bitmap* src = &bm;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) {
      if (FT_Bitmap_Convert(lib_->library, &bm, &gray, 1) != 0) return image;
      src = &gray;
    }
    const int levels = src->num_grays > 1 ? src->num_grays - 1 : 1;
    copyRows(*src, [levels](const uint8_t* row, int32_t x) {
      return uint8_t(std::min(255, row[x] * 255 / levels));
    });
    FT_Bitmap_Done(lib_->library, &gray);
  }
  if (!smooth) {
    for (uint8_t& v : image.coverage) v = v >= 128 ? 255 : 0;
  }
  image.solid = std::all_of(image.coverage.begin(), image.coverage.end(), [](uint8_t v) { return v == 0 || v == 255; });
  return image;
}

const LineImage* TextFont::Line(const char* text, size_t length, bool smooth) {
  if (length > kMaxLineBytes) return nullptr;
  std::string key;
  key.reserve(length + 1);
  key.push_back(smooth ? '1' : '0');
  key.append(text, length);
  auto it = lines_.find(key);
  if (it != lines_.end()) {
    it->second.lastUse = ++lineClock_;
    return &it->second;
  }
  if (lines_.size() >= kMaxCachedLines) {
    auto oldest = lines_.begin();
    for (auto i = lines_.begin(); i != lines_.end(); ++i)
      if (i->second.lastUse < oldest->second.lastUse) oldest = i;
    lines_.erase(oldest);
  }

  // The box around every glyph's ink, relative to the run's start and the
  // cell's top.
  const int32_t ascent = metrics_.tmAscent;
  int64_t x0 = INT32_MAX, x1 = INT32_MIN, y0 = INT32_MAX, y1 = INT32_MIN, pen = 0;
  for (size_t pos = 0; pos < length;) {
    const GbkChar ch = ReadGbkChar(text, length, pos);
    const GlyphImage& g = Glyph(ch.unicode, smooth);
    if (g.width > 0 && g.height > 0) {
      x0 = std::min<int64_t>(x0, pen + g.left);
      x1 = std::max<int64_t>(x1, pen + g.left + g.width);
      y0 = std::min<int64_t>(y0, int64_t(ascent) - g.top);
      y1 = std::max<int64_t>(y1, int64_t(ascent) - g.top + g.height);
    }
    pen += g.advance;
    pos += ch.length;
  }
  LineImage line{0, 0, 0, 0, int32_t(pen), true, ++lineClock_, {}};
  if (x0 < x1 && y0 < y1) {
    line.left = int32_t(x0);
    line.top = int32_t(y0);
    line.width = int32_t(x1 - x0);
    line.height = int32_t(y1 - y0);
    line.coverage.assign(size_t(line.width) * size_t(line.height), 0);
    pen = 0;
    for (size_t pos = 0; pos < length;) {
      const GbkChar ch = ReadGbkChar(text, length, pos);
      const GlyphImage& g = Glyph(ch.unicode, smooth);
      const int64_t gx = pen + g.left - x0, gy = int64_t(ascent) - g.top - y0;
      for (int32_t y = 0; y < g.height; ++y) {
        uint8_t* row = line.coverage.data() + size_t(gy + y) * size_t(line.width) + size_t(gx);
        const uint8_t* src = g.coverage.data() + size_t(y) * size_t(g.width);
        // Overlapping glyphs keep the stronger ink.
        for (int32_t x = 0; x < g.width; ++x) row[x] = std::max(row[x], src[x]);
      }
      line.solid = line.solid && g.solid;
      pen += g.advance;
      pos += ch.length;
    }
  }
  return &lines_.emplace(std::move(key), std::move(line)).first->second;
}

bool TextFont::Outline(uint32_t gbkCode, GlyphOutline& out) {
  if (gbkCode == 0 || gbkCode > 0xFFFF) return false;
  const GlyphImage& g = Glyph(GbkCodeToUnicode(gbkCode), true);
  out.cellIncX = g.advance;
  if (g.width == 0 || g.height == 0) {
    // A blank character: a one-pixel box and no bits, as the outline call
    // reports a space.
    out.blackBoxX = 1;
    out.blackBoxY = 1;
    out.originX = 0;
    out.originY = 0;
    out.bits.clear();
    return true;
  }
  out.blackBoxX = g.width;
  out.blackBoxY = g.height;
  out.originX = g.left;
  out.originY = g.top;
  const int32_t rowBytes = (g.width + 3) & ~3;
  out.bits.assign(size_t(rowBytes) * g.height, 0);
  for (int32_t y = 0; y < g.height; ++y) {
    for (int32_t x = 0; x < g.width; ++x) {
      // 0-255 to the 17 levels 0-16, rounding to the nearest.
      out.bits[size_t(y) * rowBytes + x] = uint8_t((g.coverage[size_t(y) * g.width + x] * 16 + 127) / 255);
    }
  }
  return true;
}
