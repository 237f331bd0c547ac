/*
 * Loads a folder's bitmaps into a list and finds them by exact match on the text a chat line
 * carries. Load destroys the earlier pictures first, so pointers from Find or At do not outlive
 * the next Load.
 */
#include "client/panels/EmotionList.h"

#include "platform/Files.h"

size_t EmotionList::Load(const std::string& folderGbk) {
  emotions_.clear();
  for (const FileEntry& entry : ListFiles(folderGbk + "\\*.bmp")) {
    if (entry.isDirectory) continue;
    if (emotions_.size() >= kMaxEmotions) break;
    Emotion e;
    e.name = "\\" + entry.nameGbk + "\\";
    // The two added backslashes count, so file names of up to 29 bytes pass.
    if (e.name.size() > kMaxNameBytes) continue;
    e.picture = std::make_unique<XBitmap>();
    if (!e.picture->LoadFile(folderGbk + "\\" + entry.nameGbk) || !e.picture->IsValid()) continue;
    e.picture->ReplaceColourRange(kKeyColour, 20, 20, 20);
    emotions_.push_back(std::move(e));
  }
  return emotions_.size();
}

XBitmap* EmotionList::Find(std::string_view nameGbk) const {
  for (const Emotion& e : emotions_)
    if (e.name == nameGbk) return e.picture.get();
  return nullptr;
}
