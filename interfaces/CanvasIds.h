#pragma once
// Class and interface ids of the objects DllGetClassObject of the canvas
// library hands out.
#include "interfaces/Guid.h"

constexpr GUID CLSID_Surface = MakeGuid("{5A975BF9-2927-48F7-BB59-C8F937895C4A}");
constexpr GUID IID_ISurface = MakeGuid("{FEBF22B6-132A-4E36-8FF4-16689925A1BF}");
constexpr GUID CLSID_AlphaSurface = MakeGuid("{59A07BAB-BE25-4D31-AB89-DD2CC3251DB0}");
constexpr GUID IID_IAlphaSurface = MakeGuid("{68028BB4-68EC-467E-9119-1D36F5BF1B86}");
constexpr GUID CLSID_Canvas = MakeGuid("{E0A38066-A31F-4286-BA94-56C3B58A20FE}");
constexpr GUID IID_ICanvas = MakeGuid("{47021648-BC5E-49C0-86D7-BD16CF4ED65F}");
constexpr GUID CLSID_GlyphFont = MakeGuid("{E6A56FAA-65E3-41E5-BF45-F8536833724E}");
constexpr GUID IID_IGlyphFont = MakeGuid("{CA08DBB4-9962-496F-96EB-44432FDAF6DD}");

// The canvas library's one export: a new object of the class clsid in *out and
// S_OK, or null and E_NOTIMPL for an unknown class (E_OUTOFMEMORY when the
// object cannot be made). The interface id is not looked at.
using DllGetClassObjectFn = int32_t (*)(const GUID* clsid, const GUID* iid, void** out);
