#pragma once
// The base of every visible element of the client: a windowless control in a
// tree. The root is attached to a window and owns the tree's canvas; every
// other control is a child that draws onto the same canvas and gets its mouse
// and keyboard input from its parent (ControlContainer routes it).
//
// Derived classes override the hooks (OnCreate, OnMessage, Draw, ...) and
// never the IControl operations.
#include <cstdint>
#include <memory>

#include "client/widgets/CanvasLoader.h"
#include "client/widgets/ControlContainer.h"
#include "client/widgets/IControl.h"

class Control : public IControl {
 public:
  Control();
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  // IControl.
  HRESULT QueryInterface(const GUID& id, void** out) override;
  uint32_t AddRef() override { return 0; }
  uint32_t Release() override;
  HRESULT Paint(ICanvas* canvas) override;
  HRESULT SetSite(IControlSite* site) override;
  HRESULT Notify(uint32_t) override { return E_NOTIMPL; }
  HRESULT SetRect(const RECT* rect) override;
  const RECT* GetRect() override { return &rect_; }
  HRESULT HandleMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam) override;
  int32_t HitTest(POINT point) override;
  ICanvas* GetCanvas() override;

  // Makes this control the root of a tree in window, with its own canvas of
  // rect's size (the drawing library is loaded for it).
  void CreateInWindow(HWND window, const RECT& rect);
  // Makes this control the root of a tree in window that draws onto a canvas
  // someone else owns and presents (a scene that draws its own layers first
  // and the controls on top). Painting leaves presenting to the owner.
  void AttachToCanvas(HWND window, ICanvas* canvas, const RECT& rect);
  // Makes this control the top child of parent; rect in the parent's
  // coordinates. Returns 1.
  int Create(Control* parent, const RECT& rect);
  // Leaves the tree (a root releases its canvas and the library).
  void Reset();

  RECT GetLocalRect() const { return RECT{0, 0, rect_.right - rect_.left, rect_.bottom - rect_.top}; }
  // Local coordinates to window coordinates, in place.
  void LocalToWindowRect(RECT* rect);
  RECT WindowRect();
  // Marks the local rectangle (the whole control when null) dirty.
  void Invalidate(const RECT* localRect = nullptr);
  // SetRect; a root whose size changes re-creates its canvas first.
  void SetRectResize(const RECT& rect);
  void MoveTo(POINT point);
  HWND GetHwnd();
  // Show or hide; returns the previous flag.
  int SetVisible(int visible);
  // Enable or disable; returns the previous flag.
  int SetControlEnabled(int enabled);

  bool IsVisible() const { return visible_ != 0; }
  bool IsEnabled() const { return enabled_ != 0; }
  Control* Parent() const { return parent_; }
  IControlSite* Site() const { return site_; }
  ControlContainer& Children() { return container_; }
  bool IsRoot() const { return hwnd_ != nullptr; }

 protected:
  virtual void OnEnabledChanged(int) {}
  virtual void OnVisibleChanged(int) {}
  // End of creation: derived classes load their pictures here. Returns 1.
  virtual int OnCreate() { return 1; }
  // Sets *handled when the message was consumed.
  virtual int32_t OnMessage(uint32_t, uintptr_t, intptr_t, int*) { return 0; }
  virtual int32_t Draw(ICanvas*) { return 0; }
  virtual void OnRectChanged() {}

 private:
  // The site through which this control's own area is invalidated: the
  // parent's container, or for the root its own.
  IControlSite* InvalidationSite();
  // A hidden or disabled control gives up the capture it holds, or the mouse
  // would stay with a control that no longer takes messages.
  void DropCaptureIfInactive();

  std::unique_ptr<CanvasLoader> loader_;  // root only: made the canvas
  ISurface* surface_ = nullptr;           // root only: the canvas's target
  int enabled_ = 1;                       // a disabled control is not hit and gets no messages
  int visible_ = 1;                       // an invisible control is neither painted nor hit
  RECT rect_{0, 0, 0, 0};                 // in the parent's coordinates (root: window's)
  HWND hwnd_ = nullptr;                   // root only
  Control* parent_ = nullptr;             // null for the root
  ICanvas* canvas_ = nullptr;             // root only: the tree's canvas
  bool ownsCanvas_ = true;                // root only: false when the canvas is borrowed
  IControlSite* site_ = nullptr;          // the parent's container
  ControlContainer container_;            // this control's own children
};
