#pragma once
// The children of one control: the list in paint order (first = bottom, last
// = top), the routing of mouse and keyboard messages to them, the child
// holding the capture, the focus, the hover and the last left click, and the
// invalidation of their areas on the tree's canvas.
//
// A container never owns its children: they are members of the panels that
// create them. A child leaving the tree (RemoveChild) stays linked until the
// next painting pass ends, so a message being dispatched to it still finds it;
// a child that is destroyed unlinks itself at once (Forget).
#include <cstdint>
#include <memory>
#include <vector>

#include "client/widgets/IControl.h"
#include "client/widgets/IControlList.h"
#include "client/widgets/IControlSite.h"

class Control;

class ControlContainer final : public IControlSite, public IControlList {
 public:
  // Results of RouteMessage.
  static constexpr HRESULT ROUTE_HANDLED = 0;
  static constexpr HRESULT ROUTE_NOT_HANDLED = 2;

  explicit ControlContainer(Control* hostControl) : hostControl_(hostControl) {}
  ~ControlContainer();
  ControlContainer(const ControlContainer&) = delete;
  ControlContainer& operator=(const ControlContainer&) = delete;

  // The root's container: attached to a window and its canvas.
  void AttachRoot(HWND hwnd, ICanvas* canvas);
  // A child control's container: reached through the parent's site.
  void AttachHosted(IControlSite* hostSite);
  // Leaves the tree: no window, site or canvas any more.
  void Detach();

  // Routes a message to the children; ROUTE_HANDLED when one handled it,
  // ROUTE_NOT_HANDLED when none did, otherwise the failing child's result.
  HRESULT RouteMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam);
  // Paints every child in list order, then unlinks the queued removals.
  void PaintChildren();
  // Unlinks a child at once and forgets every reference to it (the child is
  // being destroyed).
  void Forget(IControl* child);
  bool Contains(IControl* child) const;

  IControl* Capture() const { return capture_; }
  IControl* Focus() const { return focus_; }
  IControl* Hover() const { return hover_; }
  IControl* ClickFocus() const { return clickFocus_; }
  bool Destroyed() const { return destroyed_; }

  // A flag that turns false when this container is destroyed: dispatching
  // code keeps a copy and stops touching the container once it is false.
  std::shared_ptr<bool> AliveToken() const { return alive_; }

  // IControlSite.
  HRESULT QueryInterface(const GUID& id, void** out) override;
  uint32_t AddRef() override { return 0; }
  uint32_t Release() override { return 0; }
  HRESULT InsertChildAfter(IControl* child, IControl* after) override;
  HRESULT InsertChildBefore(IControl* child, IControl* before) override;
  HRESULT AppendChild(IControl* child, uintptr_t unused) override;
  HRESULT BringToTop(IControl* child) override;
  HRESULT RemoveChild(IControl* child) override;
  HRESULT RemoveAllChildren() override;
  HWND GetHwnd() override;
  HRESULT HasCapture(IControl* child) override;
  HRESULT SetCapture(IControl* child, BOOL set) override;
  HRESULT HasFocus(IControl* child) override;
  HRESULT SetFocus(IControl* child, BOOL set) override;
  HRESULT GetCanvas(ICanvas** out) override;
  HRESULT Invalidate(const RECT* rect) override;
  HRESULT LocalToWindow(POINT* point) override;
  HRESULT SetClickFocus(IControl* child) override;
  HRESULT BroadcastNotify(uint32_t word) override;

  // IControlList.
  int32_t GetChildCount() override { return int32_t(children_.size()); }
  IControl* GetChild(int32_t index) override;
  int32_t IndexOf(IControl* child) override;

 private:
  HRESULT Insert(IControl* child, size_t index);
  HRESULT RouteMouse(uint32_t msg, uintptr_t wParam, intptr_t lParam);
  HRESULT Broadcast(uint32_t msg, uintptr_t wParam, intptr_t lParam);
  // Sends a message to a child if it is still linked; false when this
  // container was destroyed meanwhile (the caller must return at once).
  // checkLinked: look the child up first (callers that checked it skip that).
  bool SendTo(IControl* child, uint32_t msg, uintptr_t wParam, intptr_t lParam, HRESULT* result,
              bool checkLinked = true);
  // Whether a child of a snapshot taken when unlinks_ was `seen` is still
  // linked: only an unlink since then makes the search necessary.
  bool StillLinked(IControl* child, uint64_t seen) const { return unlinks_ == seen || Contains(child); }
  void Unlink(IControl* child);
  void FlushRemovals();

  Control* hostControl_;                 // the control that embeds this container
  bool hosted_ = false;                  // true for a child control's container
  IControlSite* hostSite_ = nullptr;     // hosted: the parent's container
  HWND hwnd_ = nullptr;                  // root: the tree's window
  ICanvas* canvas_ = nullptr;            // the root's canvas (a hosted container asks its host)
  IControl* capture_ = nullptr;          // child holding the mouse capture
  IControl* focus_ = nullptr;            // child with the keyboard focus
  IControl* hover_ = nullptr;            // child under the mouse
  IControl* clickFocus_ = nullptr;       // child that got the last left click
  bool destroyed_ = false;               // set by WM_NCDESTROY: nothing is routed any more
  std::vector<IControl*> children_;      // paint order: first = bottom, last = top
  std::vector<IControl*> pendingRemoval_;
  uint64_t unlinks_ = 0;                 // counts children unlinked, for StillLinked
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
