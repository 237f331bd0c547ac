#include "client/panels/EmotionPictures.h"

#include <algorithm>

#include "platform/Files.h"

namespace {
// Listed names longer than this are no emotion of ours; it also bounds what
// a line can make us look up.
constexpr size_t kMaxName = 64;
// The emotions' key colour RGB(0, 96, 152) and how far a pixel may stray
// from it and still be background (565 fields: 2 red, 5 green, 2 blue).
constexpr uint16_t kKey = 0x0313;

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}
}  // namespace

void EmotionPictures::List() {
  listed_ = true;
  for (const FileEntry& e : ListFiles(folder_ + "\\*.bmp"))
    if (!e.isDirectory && e.nameGbk.size() <= kMaxName) names_.emplace(Lower(e.nameGbk), e.nameGbk);
}

ISurface* EmotionPictures::Find(std::string_view token) {
  if (token.size() < 3 || token.front() != '\\' || token.back() != '\\') return nullptr;
  return FindName(std::string(token.substr(1, token.size() - 2)));
}

ISurface* EmotionPictures::FindName(std::string name) {
  if (name.empty() || name.size() > kMaxName) return nullptr;
  std::replace(name.begin(), name.end(), '*', '.');
  if (!listed_) List();
  const auto it = names_.find(Lower(name));
  if (it == names_.end()) return nullptr;
  auto& slot = loaded_[it->first];
  if (!slot) {
    slot = std::make_unique<XBitmap>();
    if (slot->LoadFile(folder_ + "\\" + it->second)) slot->ReplaceColourRange(kKey, 20, 20, 20);
  }
  ISurface* s = slot->GetSurface();
  return s && s->IsValid() ? s : nullptr;
}
