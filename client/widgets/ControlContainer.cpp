/*
 * Keeps the children of one control and decides which of them hears a message. Mouse messages go
 * to the child with the capture or else to the topmost one hit, keys to the focused child, and the
 * rest, including keys without a focused child, to all of them. Capture and focus are recorded at
 * every level up to the root, which alone deals with the window. Handlers may destroy children or
 * the container itself, so loops that call them use copies of the list, skip unlinked children and
 * check the alive_ flag. Removals queued by RemoveChild wait for PaintChildren.
 */
#include "client/widgets/ControlContainer.h"

#include <algorithm>

#include "client/widgets/Control.h"
#include "platform/InputFocus.h"
#include "platform/WindowMessages.h"

namespace {
constexpr uint32_t WM_RELEASE_CAPTURE_ALL = 0x7EB;  // drop every capture of the tree

bool IsMouseMessage(uint32_t msg) {
  return (msg >= WM_MOUSEMOVE && msg <= WM_MOUSEWHEEL) || msg == WM_MOUSEHOVER || msg == WM_MOUSELEAVE;
}
bool IsKeyboardMessage(uint32_t msg) { return msg >= 0x100 && msg <= 0x10F; }
// The right and bottom edges lie outside, so of two children sharing the edge x = 100 only the
// right one is hit there.
bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }
}  // namespace

ControlContainer::~ControlContainer() {
  *alive_ = false;
  // Children outlive their container only when their owner destroys the
  // parent first; they must not keep pointing at it.
  std::vector<IControl*> children;
  // Emptied first, so a child calling back finds an empty list; SetSite(nullptr) then clears its
  // parent, and its own later Reset no longer reaches this container.
  children.swap(children_);
  pendingRemoval_.clear();
  for (IControl* child : children) child->SetSite(nullptr);
}

void ControlContainer::AttachRoot(HWND hwnd, ICanvas* canvas) {
  hosted_ = false;
  hostSite_ = nullptr;
  hwnd_ = hwnd;
  canvas_ = canvas;
  destroyed_ = false;
}

void ControlContainer::AttachHosted(IControlSite* hostSite) {
  hosted_ = true;
  hostSite_ = hostSite;
  hwnd_ = nullptr;
  canvas_ = nullptr;
  destroyed_ = false;
}

// hosted_ and the list of children stay, so a hosted container answers with no window and no
// canvas until it is attached again.
void ControlContainer::Detach() {
  hostSite_ = nullptr;
  hwnd_ = nullptr;
  canvas_ = nullptr;
}

HRESULT ControlContainer::QueryInterface(const GUID& id, void** out) {
  if (!out) return E_INVALIDARG;
  // The two bases have different addresses within the object, so each cast must come before the
  // conversion to void*.
  if (id == IID_IControlSite) {
    *out = static_cast<IControlSite*>(this);
    return S_OK;
  }
  if (id == IID_IControlList) {
    *out = static_cast<IControlList*>(this);
    return S_OK;
  }
  return E_NOTIMPL;
}

bool ControlContainer::Contains(IControl* child) const {
  return child && std::find(children_.begin(), children_.end(), child) != children_.end();
}

// The index counts positions before the child is taken out. With A, B, C, putting A after C asks
// for 3; A leaves position 0, 3 becomes 2, and the list ends as B, C, A. The child must have left
// any other container first, as Control::Create ensures through Reset, because nothing here
// removes it there.
HRESULT ControlContainer::Insert(IControl* child, size_t index) {
  if (!child) return E_INVALIDARG;
  // A child that was queued for removal and comes back is simply kept.
  std::erase(pendingRemoval_, child);
  if (auto it = std::find(children_.begin(), children_.end(), child); it != children_.end()) {
    size_t old = size_t(it - children_.begin());
    children_.erase(it);
    if (index > old) --index;
  }
  children_.insert(children_.begin() + std::ptrdiff_t(std::min(index, children_.size())), child);
  child->SetSite(this);
  return S_OK;
}

HRESULT ControlContainer::InsertChildAfter(IControl* child, IControl* after) {
  // Without a sibling, or with the child itself as one, it goes to the top; InsertChildBefore puts
  // it at the bottom.
  if (!after || after == child) return Insert(child, children_.size());
  auto it = std::find(children_.begin(), children_.end(), after);
  if (it == children_.end()) return E_FAIL;
  return Insert(child, size_t(it - children_.begin()) + 1);
}

HRESULT ControlContainer::InsertChildBefore(IControl* child, IControl* before) {
  if (!before || before == child) return Insert(child, 0);
  auto it = std::find(children_.begin(), children_.end(), before);
  if (it == children_.end()) return E_FAIL;
  return Insert(child, size_t(it - children_.begin()));
}

HRESULT ControlContainer::AppendChild(IControl* child, uintptr_t) { return Insert(child, children_.size()); }

HRESULT ControlContainer::BringToTop(IControl* child) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (!child || it == children_.end()) return E_FAIL;
  children_.erase(it);
  children_.push_back(child);
  RECT r = *child->GetRect();
  Invalidate(&r);
  return S_OK;
}

HRESULT ControlContainer::RemoveChild(IControl* child) {
  if (!Contains(child)) return E_FAIL;
  // Goes through SetCapture rather than clearing the field, so the levels above and the window let
  // go as well.
  if (capture_ == child) SetCapture(child, 0);
  if (hover_ == child) hover_ = nullptr;
  if (focus_ == child) SetFocus(child, 0);
  if (clickFocus_ == child) clickFocus_ = nullptr;
  if (std::find(pendingRemoval_.begin(), pendingRemoval_.end(), child) == pendingRemoval_.end())
    pendingRemoval_.push_back(child);
  // Its area is drawn by what lies beneath at the next pass.
  RECT r = *child->GetRect();
  Invalidate(&r);
  return S_OK;
}

HRESULT ControlContainer::RemoveAllChildren() {
  if (capture_) SetCapture(capture_, 0);
  if (focus_) SetFocus(focus_, 0);
  hover_ = nullptr;
  clickFocus_ = nullptr;
  for (IControl* child : children_)
    if (std::find(pendingRemoval_.begin(), pendingRemoval_.end(), child) == pendingRemoval_.end())
      pendingRemoval_.push_back(child);
  return S_OK;
}

// Works also on a child already unlinked or never listed: only a linked one counts in unlinks_ and
// has its area marked. No message is sent to the child, which may be in its destructor.
void ControlContainer::Forget(IControl* child) {
  if (!child) return;
  if (capture_ == child) SetCapture(child, 0);
  if (focus_ == child) SetFocus(child, 0);
  if (hover_ == child) hover_ = nullptr;
  if (clickFocus_ == child) clickFocus_ = nullptr;
  std::erase(pendingRemoval_, child);
  if (Contains(child)) {
    RECT r = *child->GetRect();
    std::erase(children_, child);
    ++unlinks_;
    Invalidate(&r);
  }
}

void ControlContainer::Unlink(IControl* child) {
  std::erase(children_, child);
  ++unlinks_;
}

void ControlContainer::FlushRemovals() {
  std::vector<IControl*> pending;
  pending.swap(pendingRemoval_);
  for (IControl* child : pending) Unlink(child);
}

HWND ControlContainer::GetHwnd() {
  if (hosted_) return hostSite_ ? hostSite_->GetHwnd() : nullptr;
  return hwnd_;
}

// The capture and the focus are held by the whole path from the root to the
// child, so a child has them only when every container above agrees and the
// window has them.
HRESULT ControlContainer::HasCapture(IControl* child) {
  if (!child || capture_ != child) return E_FAIL;
  if (hosted_) return hostSite_ ? hostSite_->HasCapture(hostControl_) : E_FAIL;
  return hwnd_ && ::GetCapture() == hwnd_ ? S_OK : E_FAIL;
}

// Setting climbs the tree: each container records its child, then asks its host to record the host
// control, until the root takes the window's capture. The former holder gets no message from here.
// Releasing works only for the current holder, so a late release from an earlier one fails and
// disturbs nothing.
HRESULT ControlContainer::SetCapture(IControl* child, BOOL set) {
  if (set) {
    if (!child) return E_INVALIDARG;
    if (!Contains(child)) return E_FAIL;
    capture_ = child;
    if (hosted_) {
      if (hostSite_) hostSite_->SetCapture(hostControl_, 1);
    } else if (hwnd_) {
      ::SetCapture(hwnd_);
    }
    return S_OK;
  }
  if (!child || child != capture_) return E_FAIL;
  capture_ = nullptr;
  if (hosted_) {
    if (hostSite_) hostSite_->SetCapture(hostControl_, 0);
  } else if (::GetCapture() == hwnd_) {
    ::ReleaseCapture();
  }
  return S_OK;
}

HRESULT ControlContainer::HasFocus(IControl* child) {
  if (!child || focus_ != child) return E_FAIL;
  if (hosted_) return hostSite_ ? hostSite_->HasFocus(hostControl_) : E_FAIL;
  return hwnd_ && ::GetFocus() == hwnd_ ? S_OK : E_FAIL;
}

HRESULT ControlContainer::SetFocus(IControl* child, BOOL set) {
  if (set) {
    if (!child) return E_INVALIDARG;
    if (!Contains(child)) return E_FAIL;
    focus_ = child;
    if (hosted_) {
      if (hostSite_) hostSite_->SetFocus(hostControl_, 1);
    } else if (hwnd_) {
      ::SetFocus(hwnd_);
    }
    return S_OK;
  }
  if (!child || child != focus_) return E_FAIL;
  focus_ = nullptr;
  if (hosted_ && hostSite_) hostSite_->SetFocus(hostControl_, 0);
  // The root keeps the window's focus: the window itself still takes keys.
  return S_OK;
}

HRESULT ControlContainer::GetCanvas(ICanvas** out) {
  if (!out) return E_INVALIDARG;
  // A hosted container asks its host every time: the root may release its
  // canvas (the window closing) while panels and their buttons still live,
  // and a copy kept here would then point at freed memory.
  ICanvas* canvas = canvas_;
  if (hosted_) {
    canvas = nullptr;
    if (hostSite_) hostSite_->GetCanvas(&canvas);
  }
  *out = canvas;
  return canvas ? S_OK : E_FAIL;
}

HRESULT ControlContainer::Invalidate(const RECT* rect) {
  if (!rect) return E_INVALIDARG;
  ICanvas* canvas = nullptr;
  GetCanvas(&canvas);
  if (!canvas) return E_FAIL;
  POINT a{rect->left, rect->top};
  POINT b{rect->right, rect->bottom};
  LocalToWindow(&a);
  LocalToWindow(&b);
  RECT r{a.x, a.y, b.x, b.y};
  // A control without an area yet, as during Control::Create, is no error and leaves the canvas
  // alone.
  if (r.right <= r.left || r.bottom <= r.top) return S_OK;
  canvas->AddDirty(&r);
  return S_OK;
}

HRESULT ControlContainer::LocalToWindow(POINT* point) {
  if (!point) return E_INVALIDARG;
  if (!hosted_) return S_OK;
  const RECT* r = hostControl_->GetRect();
  point->x += r->left;
  point->y += r->top;
  // On failure the point already holds this level's offset.
  return hostSite_ ? hostSite_->LocalToWindow(point) : E_FAIL;
}

HRESULT ControlContainer::SetClickFocus(IControl* child) {
  // Only the record changes: no WM_SETFOCUS or WM_KILLFOCUS is sent, and the child is not looked
  // up in the list.
  clickFocus_ = child;
  return S_OK;
}

HRESULT ControlContainer::BroadcastNotify(uint32_t word) {
  std::vector<IControl*> children = children_;
  std::shared_ptr<bool> alive = alive_;
  const uint64_t seen = unlinks_;
  for (IControl* child : children) {
    if (!*alive) break;
    if (StillLinked(child, seen)) child->Notify(word);
  }
  return S_OK;
}

IControl* ControlContainer::GetChild(int32_t index) {
  if (index < 0 || size_t(index) >= children_.size()) return nullptr;
  return children_[size_t(index)];
}

int32_t ControlContainer::IndexOf(IControl* child) {
  auto it = std::find(children_.begin(), children_.end(), child);
  return it == children_.end() ? -1 : int32_t(it - children_.begin());
}

bool ControlContainer::SendTo(IControl* child, uint32_t msg, uintptr_t wParam, intptr_t lParam, HRESULT* result,
                              bool checkLinked) {
  std::shared_ptr<bool> alive = alive_;
  HRESULT r = E_FAIL;
  // A child destroyed by an earlier handler of the same message is skipped.
  if (!checkLinked || Contains(child)) {
    try {
      r = child->HandleMessage(msg, wParam, lParam);
    } catch (...) {
      r = E_FAIL;
    }
  }
  if (result) *result = r;
  return *alive;
}

HRESULT ControlContainer::RouteMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
  if (msg == WM_NCDESTROY) {
    destroyed_ = true;
    return Broadcast(msg, wParam, lParam);
  }
  if (destroyed_) return ROUTE_NOT_HANDLED;
  if (msg == WM_RELEASE_CAPTURE_ALL) {
    // Cleared without telling the host or the window; children reached by the broadcast clear
    // their own.
    capture_ = nullptr;
    return Broadcast(msg, wParam, lParam);
  }
  if (IsMouseMessage(msg)) return RouteMouse(msg, wParam, lParam);
  if (IsKeyboardMessage(msg) && focus_ && Contains(focus_)) {
    HRESULT r = E_FAIL;
    // The returned alive flag can be ignored because no member is touched afterwards. Siblings do
    // not get the key even if the focused child refuses it.
    SendTo(focus_, msg, wParam, lParam, &r);
    return r;
  }
  return Broadcast(msg, wParam, lParam);
}

HRESULT ControlContainer::RouteMouse(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
  if (msg == WM_MOUSEHOVER || msg == WM_MOUSELEAVE) {
    // Hover and leave reach the children as a move to where the mouse is now,
    // so each level works out its own hover and leave.
    POINT p = GetCursorPos();
    // The mouse left the window while a child holds the capture: the child
    // keeps it and hears of the mouse again when it moves.
    if (p.x == CURSOR_OUTSIDE.x && p.y == CURSOR_OUTSIDE.y && capture_ && Contains(capture_)) return ROUTE_NOT_HANDLED;
    msg = WM_MOUSEMOVE;
    lParam = MakePointParam(p.x, p.y);
  }
  // While a child holds the capture there is no hit test, and hover_ stays as it was.
  if (capture_ && Contains(capture_)) {
    HRESULT r = E_FAIL;
    SendTo(capture_, msg, wParam, lParam, &r);
    return r;
  }
  const POINT p{PointParamX(lParam), PointParamY(lParam)};
  IControl* target = nullptr;
  // From the top down, so an overlapping child wins over those beneath. One that answers -1, such
  // as a disabled control, lets the search go on below it. The loop walks the live list, so
  // HitTest must not change the list.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    IControl* child = *it;
    const RECT* cr = child->GetRect();
    POINT a{cr->left, cr->top}, b{cr->right, cr->bottom};
    LocalToWindow(&a);
    LocalToWindow(&b);
    // The :: picks the free function above, which the member of the same name would otherwise
    // hide.
    if (::Contains(RECT{a.x, a.y, b.x, b.y}, p) && child->HitTest(p) != -1) {
      target = child;
      break;
    }
  }
  if (target != hover_) {
    IControl* old = hover_;
    // Recorded before the messages go out, so a handler that destroys the new target clears hover_
    // through Forget.
    hover_ = target;
    if (old && !SendTo(old, WM_MOUSELEAVE, wParam, lParam, nullptr)) return ROUTE_HANDLED;
    if (target && !SendTo(target, WM_MOUSEHOVER, wParam, lParam, nullptr)) return ROUTE_HANDLED;
  }
  if (msg == WM_LBUTTONDOWN) {
    // A repeated click on the same child sends no focus messages. This record is separate from
    // focus_, which decides where keys go.
    if (target && target != clickFocus_) {
      IControl* old = clickFocus_;
      clickFocus_ = target;
      if (old && !SendTo(old, WM_KILLFOCUS, 0, 0, nullptr)) return ROUTE_HANDLED;
      if (!SendTo(target, WM_SETFOCUS, 0, 0, nullptr)) return ROUTE_HANDLED;
    } else if (!target && clickFocus_) {
      IControl* old = clickFocus_;
      clickFocus_ = nullptr;
      if (!SendTo(old, WM_KILLFOCUS, 0, 0, nullptr)) return ROUTE_HANDLED;
    }
  }
  // The handlers above may have removed or destroyed the target.
  if (!target || !Contains(target)) return ROUTE_NOT_HANDLED;
  HRESULT r = E_FAIL;
  SendTo(target, msg, wParam, lParam, &r);
  return r;
}

// Goes from top to bottom and does not stop at a child that handled the message; one result of
// zero or more makes the whole count as handled.
HRESULT ControlContainer::Broadcast(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
  // A copy, so handlers may add, remove or destroy children meanwhile.
  std::vector<IControl*> children(children_.rbegin(), children_.rend());
  const uint64_t seen = unlinks_;
  bool handled = false;
  for (IControl* child : children) {
    if (!StillLinked(child, seen)) continue;
    HRESULT r = E_FAIL;
    if (!SendTo(child, msg, wParam, lParam, &r, false)) return ROUTE_HANDLED;
    if (r >= 0) handled = true;
  }
  return handled ? ROUTE_HANDLED : ROUTE_NOT_HANDLED;
}

// Runs bottom to top so later children cover earlier ones, and also without a canvas, so that
// queued removals are still carried out. A child that throws ends the pass for those above it, but
// not the removals.
void ControlContainer::PaintChildren() {
  ICanvas* canvas = nullptr;
  GetCanvas(&canvas);
  std::vector<IControl*> children = children_;
  std::shared_ptr<bool> alive = alive_;
  const uint64_t seen = unlinks_;
  try {
    for (IControl* child : children) {
      if (!*alive) return;
      if (StillLinked(child, seen)) child->Paint(canvas);
    }
  } catch (...) {
  }
  if (*alive) FlushRemovals();
}
