#include "client/tableview/TableImages.h"

#include <cstdint>
#include <vector>

#include "client/tableview/PngPicture.h"
#include "client/widgets/CanvasLoader.h"
#include "platform/Files.h"

IAlphaSurface* LoadTgaPicture(const std::string& pathGbk) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(pathGbk, bytes, 16u << 20) || bytes.empty()) return nullptr;
  IAlphaSurface* s = nullptr;
  if (!CanvasLoader::ForImages().CreateAlphaSurface(&s) || !s) return nullptr;
  if (!s->LoadTga(bytes.data(), bytes.size()) || !s->IsValid()) {
    s->Release();
    return nullptr;
  }
  return s;
}

void TableImages::Load(const std::string& programDir) {
  Release();
  for (size_t i = 0; i < balls.size(); ++i) {
    balls[i] = LoadTgaPicture(programDir + "\\image\\ball\\" + std::to_string(i) + ".tga");
  }
  halo = LoadTgaPicture("image\\ball\\22.tga");
  for (size_t i = 0; i < marker.size(); ++i) {
    marker[i] = LoadPngPicture(programDir + "\\movie\\target\\" + std::to_string(i + 1) + ".png");
  }
}

void TableImages::Release() {
  for (auto*& s : balls) {
    if (s) s->Release();
    s = nullptr;
  }
  if (halo) halo->Release();
  halo = nullptr;
  for (auto*& s : marker) {
    if (s) s->Release();
    s = nullptr;
  }
}
