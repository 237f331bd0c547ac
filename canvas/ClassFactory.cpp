// The library's one export: makes the objects it offers by class id.
#include <new>

#include "canvas/AlphaSurface.h"
#include "canvas/Canvas.h"
#include "canvas/GlyphFont.h"
#include "canvas/Surface.h"
#include "interfaces/CanvasIds.h"

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(const GUID* clsid, const GUID* iid,
                                                                             void** out) {
  (void)iid;  // each class hands out its one interface whatever is asked
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  if (clsid == nullptr) return E_INVALIDARG;
  void* object = nullptr;
  if (*clsid == CLSID_Surface) object = static_cast<ISurface*>(new (std::nothrow) Surface);
  else if (*clsid == CLSID_AlphaSurface) object = static_cast<IAlphaSurface*>(new (std::nothrow) AlphaSurface);
  else if (*clsid == CLSID_Canvas) object = static_cast<ICanvas*>(new (std::nothrow) Canvas);
  else if (*clsid == CLSID_GlyphFont) object = static_cast<IGlyphFont*>(new (std::nothrow) GlyphFont);
  else return E_NOTIMPL;
  if (object == nullptr) return E_OUTOFMEMORY;
  *out = object;
  return S_OK;
}
