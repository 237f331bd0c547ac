/*
 * Reads a BMP file into memory and has a new surface decode it; the caller must release the
 * result, and any failure gives null.
 */
#include "client/tableview/Pictures.h"

#include <cstdint>
#include <vector>

#include "client/widgets/CanvasLoader.h"
#include "platform/Files.h"

ISurface* LoadBmpPicture(const std::string& pathGbk) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(pathGbk, bytes, 16u << 20) || bytes.empty()) return nullptr;
  ISurface* s = nullptr;
  if (!CanvasLoader::ForImages().CreateSurface(&s) || !s) return nullptr;
  if (!s->LoadBmp(bytes.data(), bytes.size()) || !s->IsValid()) {
    // The caller only gets null and could not release it.
    s->Release();
    return nullptr;
  }
  return s;
}
