#pragma once
// The container of a control's children as the children see it: list
// management, capture and focus, invalidation and coordinates. Capture and
// focus are held by the whole path from the root down to the child.
#include <cstdint>

#include "interfaces/Guid.h"
#include "interfaces/HResult.h"
#include "interfaces/ICanvas.h"
#include "interfaces/WinGeometry.h"
#include "interfaces/WindowHandle.h"

struct IControl;

constexpr GUID IID_IControlSite = MakeGuid("{9821493F-1084-4349-BF2F-6AA1E99C1F8D}");

struct IControlSite {
  // IID_IControlSite gives this face, IID_IControlList the list face.
  virtual HRESULT QueryInterface(const GUID& id, void** out) = 0;
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;
  // Insert after `after` (at the end when null), then the child's SetSite.
  virtual HRESULT InsertChildAfter(IControl* child, IControl* after) = 0;
  // Insert before `before` (at the start when null), then the child's SetSite.
  virtual HRESULT InsertChildBefore(IControl* child, IControl* before) = 0;
  virtual HRESULT AppendChild(IControl* child, uintptr_t unused) = 0;
  virtual HRESULT BringToTop(IControl* child) = 0;
  // Drops capture, focus and hover held by the child and queues its removal
  // (carried out after the next painting pass).
  virtual HRESULT RemoveChild(IControl* child) = 0;
  virtual HRESULT RemoveAllChildren() = 0;
  virtual HWND GetHwnd() = 0;
  virtual HRESULT HasCapture(IControl* child) = 0;
  virtual HRESULT SetCapture(IControl* child, BOOL set) = 0;
  virtual HRESULT HasFocus(IControl* child) = 0;
  virtual HRESULT SetFocus(IControl* child, BOOL set) = 0;
  virtual HRESULT GetCanvas(ICanvas** out) = 0;
  // Marks a rectangle in container coordinates dirty.
  virtual HRESULT Invalidate(const RECT* rect) = 0;
  // Container coordinates to window coordinates, in place.
  virtual HRESULT LocalToWindow(POINT* point) = 0;
  virtual HRESULT SetClickFocus(IControl* child) = 0;
  virtual HRESULT BroadcastNotify(uint32_t word) = 0;

 protected:
  ~IControlSite() = default;
};
