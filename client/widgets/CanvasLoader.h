#pragma once
// Reaches the drawing library at run time: loads "Canvas.dll" (libCanvas.so in
// the program directory) on the first object request and makes every surface,
// alpha surface and canvas of the client through its class factory. A missing
// library only makes each request fail, so the caller goes on without pictures.
#include "interfaces/CanvasIds.h"
#include "interfaces/IAlphaSurface.h"
#include "interfaces/ICanvas.h"
#include "interfaces/ISurface.h"
#include "platform/DynamicLibrary.h"

class CanvasLoader {
 public:
  // Loads the library and finds its factory; throws the text
  // "Can not load Canvas.dll" (std::runtime_error) when the file is missing.
  void Load();
  // 1 with a new object in *out, 0 (out untouched) without the library.
  int CreateCanvas(ICanvas** out);
  int CreateSurface(ISurface** out);
  int CreateAlphaSurface(IAlphaSurface** out);
  void Unload();
  bool IsLoaded() const { return library_.IsLoaded(); }

  // The two process-wide loaders: one for the image wrappers, one for the
  // text bitmaps. Each loads the library for itself.
  static CanvasLoader& ForImages();
  static CanvasLoader& ForText();

 private:
  int Create(const GUID& clsid, const GUID& iid, void** out);

  DynamicLibrary library_;
  DllGetClassObjectFn factory_ = nullptr;
};
