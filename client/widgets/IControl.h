#pragma once
// A windowless control as its container and the rest of the client see it.
// Slots in this order; no reference counting (AddRef gives 0, Release deletes).
#include <cstdint>

#include "interfaces/Guid.h"
#include "interfaces/HResult.h"
#include "interfaces/ICanvas.h"
#include "interfaces/WinGeometry.h"

struct IControlSite;

constexpr GUID IID_IControl = MakeGuid("{4846C103-41AE-44AA-8840-EEAC1F4D5D0D}");
// A second id for the same face.
constexpr GUID IID_IControlAlias = MakeGuid("{B2B58D92-CB14-4996-AD5D-68319D1E0270}");

struct IControl {
  // IID_IControl and its alias give this object, IID_IControlSite its
  // container; other ids E_NOTIMPL; a null out E_INVALIDARG.
  virtual HRESULT QueryInterface(const GUID& id, void** out) = 0;
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;
  // Paints this control and its children where the canvas is dirty.
  virtual HRESULT Paint(ICanvas* canvas) = 0;
  // Remembers the container and marks this control's area dirty in it.
  virtual HRESULT SetSite(IControlSite* site) = 0;
  virtual HRESULT Notify(uint32_t word) = 0;
  // Position in the parent's coordinates.
  virtual HRESULT SetRect(const RECT* rect) = 0;
  virtual const RECT* GetRect() = 0;
  // S_OK when this control or one of its children handled the message.
  virtual HRESULT HandleMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam) = 0;
  // 1 when the point (window coordinates) is on the control, else -1.
  virtual int32_t HitTest(POINT point) = 0;
  virtual ICanvas* GetCanvas() = 0;

 protected:
  ~IControl() = default;
};
