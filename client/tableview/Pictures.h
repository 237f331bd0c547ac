#pragma once
// Loading the view's pictures from the program's files: BMP through the
// drawing library's own reader, TGA as premultiplied alpha surfaces, PNG via
// PngPicture. A missing or damaged file gives null; callers draw nothing then.
#include <string>

#include "interfaces/IAlphaSurface.h"
#include "interfaces/ISurface.h"

ISurface* LoadBmpPicture(const std::string& pathGbk);

template <typename T>
void ReleasePicture(T*& picture) {
  if (picture) picture->Release();
  picture = nullptr;
}
