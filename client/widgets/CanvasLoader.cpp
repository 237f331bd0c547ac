/*
 * Loads Canvas.dll on first use and creates canvas and surface objects through its
 * DllGetClassObject entry, returning 1 for success and 0 for failure.
 */
#include "client/widgets/CanvasLoader.h"

#include <cstdio>
#include <stdexcept>

// Throws when the library can't be loaded; Create catches that and returns 0.
void CanvasLoader::Load() {
  if (!library_.IsLoaded() && !library_.Load("Canvas.dll")) {
    throw std::runtime_error("Can not load Canvas.dll");
  }
  if (factory_ == nullptr) factory_ = library_.Function<DllGetClassObjectFn>("DllGetClassObject");
}

// Writes *out only on success, so after a 0 the caller's pointer is unchanged.
int CanvasLoader::Create(const GUID& clsid, const GUID& iid, void** out) {
  try {
    if (!library_.IsLoaded()) Load();
    if (factory_ == nullptr || out == nullptr) return 0;
    void* object = nullptr;
    if (factory_(&clsid, &iid, &object) != 0 || object == nullptr) return 0;
    *out = object;
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 0;
  } catch (...) {
    return 0;
  }
}

int CanvasLoader::CreateCanvas(ICanvas** out) {
  return Create(CLSID_Canvas, IID_ICanvas, reinterpret_cast<void**>(out));
}

int CanvasLoader::CreateSurface(ISurface** out) {
  return Create(CLSID_Surface, IID_ISurface, reinterpret_cast<void**>(out));
}

int CanvasLoader::CreateAlphaSurface(IAlphaSurface** out) {
  return Create(CLSID_AlphaSurface, IID_IAlphaSurface, reinterpret_cast<void**>(out));
}

void CanvasLoader::Unload() {
  library_.Free();
  // The entry point lies inside the freed library, so it must not be kept; the next Create loads
  // both again.
  factory_ = nullptr;
}

CanvasLoader& CanvasLoader::ForImages() {
  static CanvasLoader loader;
  return loader;
}

CanvasLoader& CanvasLoader::ForText() {
  static CanvasLoader loader;
  return loader;
}
