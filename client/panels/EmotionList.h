#pragma once
// The emotion pictures players send as chat lines: every "emotions\*.bmp" in
// listing order, each named "\<file name>\" (the text a chat line carries)
// with its key colour RGB(0, 96, 152) made transparent. The emotion picker
// offers them and the message history finds a line's picture by its name.
// Loaded once; window thread only.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/widgets/XBitmap.h"

struct Emotion {
  std::string name;  // "\file.bmp\", GBK, at most kMaxNameBytes
  std::unique_ptr<XBitmap> picture;
};

class EmotionList {
 public:
  // A name fits the 32-byte field it travels in (with its terminator).
  static constexpr size_t kMaxNameBytes = 31;
  // More pictures than any picker can show are not loaded.
  static constexpr size_t kMaxEmotions = 400;
  // The key colour of the pictures and the tolerance of ReplaceColourRange.
  static constexpr uint16_t kKeyColour = 0x0313;

  // Loads "<folder>\*.bmp" (folder relative to the current directory or
  // absolute); files whose name is too long for a chat token or that cannot
  // be read are left out. Returns the number loaded.
  size_t Load(const std::string& folderGbk = "emotions");
  size_t Count() const { return emotions_.size(); }
  const Emotion& At(size_t i) const { return emotions_[i]; }
  // The picture of a chat line's text ("\smile.bmp\"), or null.
  XBitmap* Find(std::string_view nameGbk) const;

 private:
  std::vector<Emotion> emotions_;
};
