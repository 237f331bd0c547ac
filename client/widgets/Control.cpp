/*
 * Implements one element of the control tree on top of its own ControlContainer: painting and
 * messages enter at the root and pass down from container to container, while coordinates,
 * invalidation and the search for a canvas pass up towards the root. A control draws before its
 * children, so they appear on top, but offers a message to them before taking it itself.
 * CreateInWindow, AttachToCanvas and Create start with Reset, then attach, set the rectangle and
 * call OnCreate last, when the position and any canvas can already be used.
 */
#include "client/widgets/Control.h"

#include "platform/WindowDc.h"
#include "platform/WindowMessages.h"

namespace {
bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
}  // namespace

Control::Control() : container_(this) {}

Control::~Control() { Reset(); }

HRESULT Control::QueryInterface(const GUID& id, void** out) {
  if (!out) return E_INVALIDARG;
  if (id == IID_IControl || id == IID_IControlAlias) {
    *out = static_cast<IControl*>(this);
    return S_OK;
  }
  if (id == IID_IControlSite) {
    *out = static_cast<IControlSite*>(&container_);
    return S_OK;
  }
  return E_NOTIMPL;
}

// AddRef counts nothing, so a single call destroys the control, which must have been made with
// new.
uint32_t Control::Release() {
  delete this;
  return 0;
}

HRESULT Control::Paint(ICanvas* canvas) {
  if (!visible_) return E_FAIL;
  if (hwnd_) {
    // The root: its own drawing, the children, then the dirty parts go to
    // the window. A throwing Draw must not take the message loop down.
    if (!canvas_) return S_OK;
    try {
      Draw(canvas_);
    } catch (...) {
    }
    container_.PaintChildren();
    // A borrowed canvas is neither presented nor cleared of its dirty parts here, because that is
    // left to its owner.
    if (!ownsCanvas_) return S_OK;
    if (HDC dc = GetDC(hwnd_)) canvas_->PresentDirty(dc, 0, 0, 0, 0, canvas_->GetWidth(), canvas_->GetHeight());
    canvas_->ClearDirty();
    return S_OK;
  }
  RECT r = WindowRect();
  // A child outside the dirty parts is skipped together with its whole subtree.
  if (!canvas || !canvas->IntersectsDirty(&r)) return S_OK;
  try {
    Draw(canvas);
  } catch (...) {
  }
  container_.PaintChildren();
  return S_OK;
}

HRESULT Control::SetSite(IControlSite* site) {
  site_ = site;
  if (!site) {
    // The parent is going away: this control is no longer in a tree.
    parent_ = nullptr;
    container_.Detach();
    return S_OK;
  }
  container_.AttachHosted(site);
  RECT r = rect_;
  site->Invalidate(&r);
  return S_OK;
}

HRESULT Control::SetRect(const RECT* rect) {
  if (!rect) return E_INVALIDARG;
  // Marks the old place and then the new one, so a move from 0-10 to 20-30 repaints both.
  Invalidate();
  rect_ = *rect;
  OnRectChanged();
  Invalidate();
  return S_OK;
}

HRESULT Control::HandleMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
  if (msg == WM_KEYDOWN && wParam == VK_F5) Invalidate();
  // WM_MOUSELEAVE still passes, so a control hidden or disabled under the mouse can end its hover
  // state.
  if ((!enabled_ || !visible_) && msg != WM_MOUSELEAVE) return E_FAIL;
  // A child's handler may destroy this control (closing its panel); then
  // nothing more of it may be touched.
  std::shared_ptr<bool> alive = container_.AliveToken();
  HRESULT routed = container_.RouteMessage(msg, wParam, lParam);
  if (!*alive) return S_OK;
  if (routed == ControlContainer::ROUTE_HANDLED) return S_OK;
  int handled = 0;
  try {
    OnMessage(msg, wParam, lParam, &handled);
  } catch (...) {
  }
  return handled ? S_OK : E_FAIL;
}

int32_t Control::HitTest(POINT point) {
  if (!enabled_ || !visible_) return -1;
  RECT r = hwnd_ ? rect_ : WindowRect();
  return Contains(r, point) ? 1 : -1;
}

ICanvas* Control::GetCanvas() {
  // Children ask the tree each time rather than keep a copy, so a control
  // never holds the canvas of a root that has since been reset.
  if (canvas_) return canvas_;
  return parent_ ? parent_->GetCanvas() : nullptr;
}

void Control::CreateInWindow(HWND window, const RECT& rect) {
  Reset();
  loader_ = std::make_unique<CanvasLoader>();
  ICanvas* canvas = nullptr;
  ISurface* surface = nullptr;
  if (loader_->CreateCanvas(&canvas) && loader_->CreateSurface(&surface)) {
    canvas->SetTarget(surface);
    canvas->Create(rect.right - rect.left, rect.bottom - rect.top);
    canvas->SetSingleList(1);
    canvas->AddDirty(&rect);
    canvas_ = canvas;
    surface_ = surface;
  } else {
    // Without the drawing library the tree still routes messages; it draws nothing.
    if (canvas) canvas->Release();
    if (surface) surface->Release();
  }
  // SetRect needs the window and the attached container: with hwnd_ set it invalidates through
  // container_, which must know the canvas by then.
  hwnd_ = window;
  container_.AttachRoot(window, canvas_);
  SetRect(&rect);
  OnCreate();
}

void Control::AttachToCanvas(HWND window, ICanvas* canvas, const RECT& rect) {
  Reset();
  canvas_ = canvas;
  ownsCanvas_ = false;
  hwnd_ = window;
  container_.AttachRoot(window, canvas_);
  SetRect(&rect);
  OnCreate();
}

int Control::Create(Control* parent, const RECT& rect) {
  Reset();
  if (!parent) return 0;
  parent_ = parent;
  IControlSite* site = &parent->container_;
  // The rectangle is still empty at this point, so SetSite marks nothing dirty; SetRect then marks
  // the real area.
  site->AppendChild(this, 0);  // calls SetSite, which attaches our container
  SetRect(&rect);
  OnCreate();
  return 1;
}

// The order matters: the parent's container reads rect_ while forgetting this control, so it is
// cleared last; the canvas lets go of its target before the surface is released, and both go
// before the library that made them is unloaded. The children stay listed in container_ and are
// reached again once this control is attached anew.
void Control::Reset() {
  if (parent_) parent_->container_.Forget(this);
  parent_ = nullptr;
  site_ = nullptr;
  if (canvas_ && ownsCanvas_) {
    canvas_->SetTarget(nullptr);
    canvas_->Release();
  }
  canvas_ = nullptr;
  ownsCanvas_ = true;
  if (surface_) {
    surface_->Release();
    surface_ = nullptr;
  }
  if (loader_) {
    loader_->Unload();
    loader_.reset();
  }
  hwnd_ = nullptr;
  container_.Detach();
  rect_ = RECT{0, 0, 0, 0};
}

void Control::LocalToWindowRect(RECT* rect) {
  if (!rect) return;
  // A control at (5, 5) in a panel at (20, 30) under the root turns (0, 0) into (25, 35); the
  // root's own position is not added for its descendants.
  POINT a{rect->left + rect_.left, rect->top + rect_.top};
  POINT b{rect->right + rect_.left, rect->bottom + rect_.top};
  if (!hwnd_ && site_) {
    site_->LocalToWindow(&a);
    site_->LocalToWindow(&b);
  }
  *rect = RECT{a.x, a.y, b.x, b.y};
}

RECT Control::WindowRect() {
  RECT r = GetLocalRect();
  LocalToWindowRect(&r);
  return r;
}

IControlSite* Control::InvalidationSite() { return hwnd_ ? static_cast<IControlSite*>(&container_) : site_; }

void Control::Invalidate(const RECT* localRect) {
  IControlSite* site = InvalidationSite();
  if (!site) return;
  RECT r = localRect ? *localRect : GetLocalRect();
  r = RECT{r.left + rect_.left, r.top + rect_.top, r.right + rect_.left, r.bottom + rect_.top};
  site->Invalidate(&r);
}

void Control::SetRectResize(const RECT& rect) {
  if (hwnd_ && canvas_) {
    int w = rect.right - rect.left, h = rect.bottom - rect.top;
    if (w != canvas_->GetWidth() || h != canvas_->GetHeight()) {
      canvas_->Create(w, h);
      canvas_->MarkAllDirty();
    }
  }
  SetRect(&rect);
}

void Control::MoveTo(POINT point) {
  // Keeps the size: a 30 x 20 control moved to (100, 50) ends at (130, 70).
  SetRectResize(RECT{point.x, point.y, point.x + rect_.right - rect_.left, point.y + rect_.bottom - rect_.top});
}

HWND Control::GetHwnd() {
  if (hwnd_) return hwnd_;
  return site_ ? site_->GetHwnd() : nullptr;
}

int Control::SetVisible(int visible) {
  int previous = visible_;
  visible_ = visible;
  if (IControlSite* site = InvalidationSite()) {
    RECT r = rect_;
    site->Invalidate(&r);
  }
  if (!visible) DropCaptureIfInactive();
  OnVisibleChanged(visible);
  return previous;
}

int Control::SetControlEnabled(int enabled) {
  int previous = enabled_;
  enabled_ = enabled;
  OnEnabledChanged(enabled);
  if (IControlSite* site = InvalidationSite()) {
    RECT r = rect_;
    site->Invalidate(&r);
  }
  if (!enabled) DropCaptureIfInactive();
  return previous;
}

void Control::DropCaptureIfInactive() {
  // The parent's container names this control also when a descendant holds the capture, so that
  // one loses it too.
  if (parent_ && parent_->container_.Capture() == this) site_->SetCapture(this, 0);
}
