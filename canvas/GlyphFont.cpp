/*
 * Turns character codes into coverage maps on request and keeps the results for reuse. GetGlyph is
 * the hub: it stamps a hit with the use counter, and on a miss makes room by evicting or growing
 * if the cache is full, then has Render fill a record. The sorted index refers to records by slot
 * number, so keeping it in order moves small entries while the records stay put. Open must succeed
 * before glyphs can be fetched, and a failed render takes its index entry out again.
 */
#include "canvas/GlyphFont.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "interfaces/FontDesc.h"

GlyphFont::~GlyphFont() { Close(); }

void GlyphFont::Close() {
  // Slots below taken_ include those on freeSlots_, whose records may still own a buffer, so both
  // kinds are freed here.
  for (int32_t i = 0; i < taken_ && i < int32_t(glyphs_.size()); ++i) std::free(glyphs_[size_t(i)].coverage);
  index_.clear();
  index_.shrink_to_fit();
  glyphs_.clear();
  glyphs_.shrink_to_fit();
  freeSlots_.clear();
  font_.reset();
  plainDc_ = TextDc();
  plainBits_.clear();
  capacity_ = count_ = taken_ = 0;
  ascent_ = lineHeight_ = protectFrom_ = clock_ = antialiased_ = bitmapWidth_ = 0;
}

BOOL GlyphFont::Open(void* font, BOOL antialiased, int32_t capacity) {
  // Reopening drops the old font and its glyphs even when a check below then fails; capacity_
  // stays 0 in that case and GetGlyph returns null.
  if (capacity_ != 0) Close();
  if (capacity < 1 || capacity > kMaxCapacity) return 0;
  std::shared_ptr<TextFont> opened =
      font ? TextFont::Create(*static_cast<const FontDesc*>(font)) : TextFont::Default();
  if (!opened) return 0;
  try {
    index_.resize(size_t(capacity));
    glyphs_.assign(size_t(capacity), Glyph{});
  } catch (const std::bad_alloc&) {
    Close();
    return 0;
  }
  font_ = std::move(opened);
  const TextMetrics& m = font_->Metrics();
  lineHeight_ = m.tmHeight;
  ascent_ = m.tmAscent;
  count_ = 0;
  protectFrom_ = 0;
  antialiased_ = antialiased ? 1 : 0;
  capacity_ = capacity;
  if (antialiased_) return 1;

  // Plain glyphs are drawn white on black into a bitmap one character wide
  // and one line high, then read back as full or empty coverage.
  bitmapWidth_ = (m.tmMaxCharWidth + 3) & ~3;
  plainBits_.assign(size_t(bitmapWidth_) * size_t(lineHeight_), 0);
  plainDc_.SelectFont(font_);
  plainDc_.SetTarget({plainBits_.data(), bitmapWidth_, lineHeight_, bitmapWidth_ * 2, 16});
  plainDc_.SetTextColor(0xFFFFFF);
  plainDc_.SetBkColor(0);
  plainDc_.SetBkMode(TEXT_OPAQUE);
  return 1;
}

// Lower-bound search over the first count_ entries; the spare ones behind them are filler. With
// codes 65, 70, 90, looking for 80 returns position 2 and found false, so inserting there keeps
// the order.
int32_t GlyphFont::Find(uint32_t code, bool& found) const {
  int32_t lo = 0, hi = count_;
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (index_[size_t(mid)].code < code) lo = mid + 1;
    else hi = mid;
  }
  found = lo < count_ && index_[size_t(lo)].code == code;
  return lo;
}

bool GlyphFont::Holds(uint32_t code) const {
  bool found = false;
  Find(code, found);
  return found;
}

bool GlyphFont::Grow() {
  // Doubles below 1024, then adds 1024: 600 becomes 1200, then 2224. At kMaxCapacity the size
  // cannot rise and Grow returns false.
  const int64_t grown = capacity_ >= 1024 ? int64_t(capacity_) + 1024 : int64_t(capacity_) * 2;
  const auto capacity = int32_t(std::min<int64_t>(grown, kMaxCapacity));
  if (capacity <= capacity_) return false;
  try {
    index_.resize(size_t(capacity));
    glyphs_.resize(size_t(capacity), Glyph{});
  } catch (const std::bad_alloc&) {
    return false;
  }
  capacity_ = capacity;
  return true;
}

// Between GetGlyph calls, taken_ equals count_ plus the number of free slots. With count_ below
// capacity_ there is thus either a free slot or an unused record at taken_.
int32_t GlyphFont::TakeSlot() {
  if (!freeSlots_.empty()) {
    const int32_t slot = freeSlots_.back();
    freeSlots_.pop_back();
    return slot;
  }
  return taken_++;
}

Glyph* GlyphFont::GetGlyph(uint32_t code) {
  if (capacity_ == 0) return nullptr;
  ++clock_;
  bool found = false;
  int32_t at = Find(code, found);
  if (found) {
    index_[size_t(at)].lastUse = clock_;
    return &glyphs_[index_[size_t(at)].slot];
  }

  if (count_ == capacity_) {
    // The least recently used entry: the first whose lastUse is 1, else the
    // first with the smallest lastUse.
    int32_t victim = 0;
    for (int32_t i = 0; i < count_; ++i) {
      if (index_[size_t(i)].lastUse == 1) {
        victim = i;
        break;
      }
      if (index_[size_t(i)].lastUse < index_[size_t(victim)].lastUse) victim = i;
    }
    const IndexEntry old = index_[size_t(victim)];
    // The victim has the smallest stamp, so if it is protected, the other entries are too.
    // BeginProtect sets the limit to clock_ + 1, the stamp of the next fetch.
    if (protectFrom_ == 0 || old.lastUse < protectFrom_) {
      // Reuse the victim's record; keep the index sorted with the new entry
      // in place of the old one.
      index_.erase(index_.begin() + victim);
      --count_;
      // Erasing shifted the later entries down, so the position found earlier may be one too high;
      // count_ drops first because Find searches that many.
      at = Find(code, found);
      index_.insert(index_.begin() + at, IndexEntry{code, clock_, old.slot});
      ++count_;
      index_.resize(size_t(capacity_));
      // Renormalise the use counter so that it never runs away.
      clock_ -= old.lastUse;
      // With stamps 4, 6 and 9, evicting the 4 turns the others into 2 and 5. The limit exceeds
      // old.lastUse here, so it stays above 0 and protection is not switched off.
      if (protectFrom_ > 0) protectFrom_ -= old.lastUse;
      for (int32_t i = 0; i < count_; ++i) index_[size_t(i)].lastUse -= old.lastUse;
      Glyph& g = glyphs_[old.slot];
      if (Render(code, g)) return &g;
      // Failed: the record goes back to the unused ones; a later call tries again.
      at = Find(code, found);
      index_.erase(index_.begin() + at);
      index_.resize(size_t(capacity_));
      --count_;
      freeSlots_.push_back(old.slot);
      return nullptr;
    }
    // Everything evictable is protected: grow rather than invalidate a glyph
    // a caller still holds.
    if (!Grow()) return nullptr;
  }

  const int32_t slot = TakeSlot();
  index_.insert(index_.begin() + at, IndexEntry{code, clock_, uint16_t(slot)});
  index_.resize(size_t(capacity_));
  ++count_;
  Glyph& g = glyphs_[size_t(slot)];
  if (Render(code, g)) return &g;
  at = Find(code, found);
  index_.erase(index_.begin() + at);
  index_.resize(size_t(capacity_));
  --count_;
  freeSlots_.push_back(uint16_t(slot));
  return nullptr;
}

bool GlyphFont::Reserve(Glyph& g, size_t bytes) {
  // At least four bytes, so a blank glyph still has a readable row of zeros.
  const size_t want = std::max<size_t>(bytes, 4);
  if (g.coverage == nullptr || size_t(g.bufferSize) < want) {
    void* grown = std::realloc(g.coverage, want);
    if (grown == nullptr) return false;
    g.coverage = static_cast<uint8_t*>(grown);
    g.bufferSize = int32_t(want);
  }
  if (bytes < 4) std::memset(g.coverage, 0, 4);
  return true;
}

bool GlyphFont::Render(uint32_t code, Glyph& g) {
  ++renders_;
  if (!antialiased_) return RenderPlain(code, g);
  GlyphOutline outline;
  if (!font_->Outline(code, outline)) return false;
  if (!Reserve(g, outline.bits.size())) return false;
  if (!outline.bits.empty()) std::memcpy(g.coverage, outline.bits.data(), outline.bits.size());
  g.width = (outline.blackBoxX + 3) & ~3;
  g.height = outline.bits.empty() ? 1 : outline.blackBoxY;
  g.advance = outline.cellIncX;
  // DrawGlyphText subtracts both origins from the pen position, hence the flipped signs. With
  // ascent 12 and an outline origin of 9, originY is -3 and the map starts 3 rows below the line's
  // top.
  g.originX = -outline.originX;
  g.originY = outline.originY - ascent_;
  return true;
}

bool GlyphFont::RenderPlain(uint32_t code, Glyph& g) {
  if (code == 0 || code > 0xFFFF) return false;
  char bytes[2];
  int32_t n = 0;
  if (code > 0xFF) bytes[n++] = char(code >> 8);
  bytes[n++] = char(code & 0xFF);
  std::fill(plainBits_.begin(), plainBits_.end(), uint16_t(0));
  RECT cell{0, 0, bitmapWidth_, lineHeight_};
  plainDc_.DrawText(bytes, n, &cell, DT_NOPREFIX);
  TextSize size{};
  plainDc_.GetTextExtent(bytes, n, &size);
  int32_t top = 0;
  auto rowHasInk = [&](int32_t y) {
    const uint16_t* row = plainBits_.data() + size_t(y) * size_t(bitmapWidth_);
    return std::any_of(row, row + bitmapWidth_, [](uint16_t v) { return v != 0; });
  };
  while (top < lineHeight_ && !rowHasInk(top)) ++top;
  const int32_t w = std::clamp(size.cx, 0, bitmapWidth_);
  // Blank rows above the ink are left out and made up for by originY. A character without ink
  // still keeps w as its advance.
  const int32_t h = std::clamp(size.cy - top, 0, lineHeight_);
  if (!Reserve(g, size_t(w) * size_t(h))) return false;
  for (int32_t y = 0; y < h; ++y) {
    const uint16_t* row = plainBits_.data() + size_t(top + y) * size_t(bitmapWidth_);
    for (int32_t x = 0; x < w; ++x) g.coverage[size_t(y) * size_t(w) + size_t(x)] = row[x] != 0 ? 16 : 0;
  }
  g.width = w;
  g.height = h;
  g.advance = w;
  g.originX = 0;
  g.originY = -top;
  return true;
}

// Measures through GetGlyph, so it renders missing characters and may evict glyphs held outside a
// protected span. A character without a glyph adds nothing, matching the pen in DrawGlyphText.
int32_t GlyphFont::TextWidth(const char* text) {
  if (text == nullptr) return 0;
  int64_t width = 0;
  for (const auto* p = reinterpret_cast<const uint8_t*>(text); *p != 0;) {
    uint32_t code = *p++;
    if (code > 0x80) {
      if (*p == 0) break;  // a lead byte without its trail byte ends the text
      code = code << 8 | *p++;
    }
    if (const Glyph* g = GetGlyph(code)) width += g->advance;
  }
  return int32_t(std::clamp<int64_t>(width, INT32_MIN, INT32_MAX));
}

int32_t GlyphFont::CharWidth(uint32_t code) {
  const Glyph* g = GetGlyph(code);
  return g ? g->advance : 0;
}
