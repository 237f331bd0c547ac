#pragma once
// The glyph font: coverage maps of a text font's characters, made on demand
// through the platform text service and kept in a cache of a fixed number of
// glyphs with least-recently-used eviction. Lookups are a binary search over
// an index sorted by character code.
//
// Glyph pointers stay valid until their entry is evicted: use a glyph at once,
// or fetch between BeginProtect and EndProtect, which make the cache grow
// instead of evicting anything fetched in that span. Growing appends records
// and never moves the ones already handed out.
//
// Window thread only.
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "interfaces/IGlyphFont.h"
#include "platform/TextDc.h"
#include "platform/TextFont.h"

class GlyphFont final : public IGlyphFont {
 public:
  // The most glyphs a cache holds: index entries name their record in 16 bits.
  static constexpr int32_t kMaxCapacity = 0x10000;

  GlyphFont() = default;
  virtual ~GlyphFont();
  GlyphFont(const GlyphFont&) = delete;
  GlyphFont& operator=(const GlyphFont&) = delete;

  // font: a FontDesc, or null for the default font ("宋体", 9 points).
  // Antialiased glyphs have 17 coverage levels; plain ones only 0 and 16.
  // 0 when capacity is outside 1..kMaxCapacity or no font can be opened.
  BOOL Open(void* font, BOOL antialiased, int32_t capacity) override;
  Glyph* GetGlyph(uint32_t code) override;
  int32_t GetLineHeight() override { return lineHeight_; }
  void BeginProtect() override { protectFrom_ = clock_ + 1; }
  void EndProtect() override { protectFrom_ = 0; }
  int32_t TextWidth(const char* text) override;
  int32_t CharWidth(uint32_t code) override;
  void Release() override { delete this; }

  // For tests: the state of the cache.
  int32_t Capacity() const { return capacity_; }
  int32_t Count() const { return count_; }
  int32_t Clock() const { return clock_; }
  int32_t Renders() const { return renders_; }
  bool Holds(uint32_t code) const;

 private:
  struct IndexEntry {
    uint32_t code;
    int32_t lastUse;
    uint16_t slot;
  };

  void Close();
  // Position of code in the index, or where it would be inserted.
  int32_t Find(uint32_t code, bool& found) const;
  bool Grow();
  int32_t TakeSlot();
  bool Render(uint32_t code, Glyph& g);
  bool RenderPlain(uint32_t code, Glyph& g);
  static bool Reserve(Glyph& g, size_t bytes);

  int32_t capacity_ = 0;  // 0 = not open
  int32_t count_ = 0;     // index entries in use
  std::vector<IndexEntry> index_;
  // A deque, not a vector: appending records keeps every existing one where it
  // is, so pointers handed out under protection survive growth.
  std::deque<Glyph> glyphs_;
  int32_t taken_ = 0;              // records ever handed out (slots below this)
  std::vector<uint16_t> freeSlots_;  // records given back after a failed render
  std::shared_ptr<TextFont> font_;
  int32_t ascent_ = 0;
  int32_t lineHeight_ = 0;
  int32_t protectFrom_ = 0;
  int32_t clock_ = 0;
  int32_t antialiased_ = 0;
  int32_t bitmapWidth_ = 0;
  int32_t renders_ = 0;
  // Plain mode draws one character at a time into this 565 bitmap.
  TextDc plainDc_;
  std::vector<uint16_t> plainBits_;
};
