// The control tree: routing of mouse and keyboard messages, capture, focus,
// hover and leave, click focus, painting through the dirty rectangles, and
// controls leaving the tree while messages are being dispatched.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>

#include "TreeHost.h"

namespace {

std::string Name(uint32_t msg) {
  switch (msg) {
    case WM_MOUSEMOVE: return "move";
    case WM_LBUTTONDOWN: return "down";
    case WM_LBUTTONUP: return "up";
    case WM_MOUSEHOVER: return "hover";
    case WM_MOUSELEAVE: return "leave";
    case WM_SETFOCUS: return "clickfocus";
    case WM_KILLFOCUS: return "clickblur";
    case WM_KEYDOWN: return "key";
    case WM_CHAR: return "char";
    case WM_TIMER: return "timer";
    default: return std::to_string(msg);
  }
}

// A control that writes every message it gets into a shared log and paints
// its area in one colour. `onMessage` lets a case act inside the dispatch.
class Probe : public Control {
 public:
  Probe(std::string name, std::vector<std::string>& log, uint16_t colour = 0)
      : name_(std::move(name)), log_(log), colour_(colour) {}
  ~Probe() override = default;
  bool handles = true;
  bool captureOnPress = false;
  int draws = 0;
  std::function<void(uint32_t)> onMessage;

 protected:
  int32_t OnMessage(uint32_t msg, uintptr_t, intptr_t lParam, int* handled) override {
    std::string entry = name_ + ":" + Name(msg);
    if (msg >= WM_MOUSEMOVE && msg <= WM_LBUTTONUP)
      entry += "@" + std::to_string(PointParamX(lParam)) + "," + std::to_string(PointParamY(lParam));
    log_.push_back(entry);
    if (captureOnPress && msg == WM_LBUTTONDOWN) Site()->SetCapture(this, 1);
    if (captureOnPress && msg == WM_LBUTTONUP) Site()->SetCapture(this, 0);
    *handled = handles;
    if (onMessage) onMessage(msg);
    return 0;
  }
  int32_t Draw(ICanvas* canvas) override {
    ++draws;
    RECT r = WindowRect();
    canvas->Fill(colour_, &r);
    return 0;
  }

 private:
  std::string name_;
  std::vector<std::string>& log_;
  uint16_t colour_;
};

struct Step {
  uint32_t msg;
  int x, y;
  std::vector<std::string> expected;  // what the probes log for this step, in order
};

std::string Describe(const Step& s) {
  std::ostringstream o;
  o << Name(s.msg) << " at (" << s.x << ", " << s.y << ")";
  return o.str();
}

class ControlTreeTest : public testing::Test {
 protected:
  void Run(const std::vector<Step>& steps) {
    for (const Step& s : steps) {
      log.clear();
      if (s.msg == WM_MOUSELEAVE) host.Leave();
      else host.Mouse(s.msg, s.x, s.y);
      EXPECT_EQ(log, s.expected) << Describe(s);
    }
  }
  std::vector<std::string> log;
  TreeHost host;
};

// Two overlapping children: b was added later, so it is on top.
TEST_F(ControlTreeTest, MouseRoutingHoverAndClickFocus) {
  Probe a("a", log), b("b", log);
  a.Create(&host.root, RECT{10, 10, 60, 60});
  b.Create(&host.root, RECT{40, 40, 100, 100});
  Run({
      {WM_MOUSEMOVE, 20, 20, {"a:hover", "a:move@20,20"}},
      {WM_MOUSEMOVE, 25, 20, {"a:move@25,20"}},
      // In the overlap the top child wins; the old hover leaves first.
      {WM_MOUSEMOVE, 50, 50, {"a:leave", "b:hover", "b:move@50,50"}},
      {WM_LBUTTONDOWN, 50, 50, {"b:clickfocus", "b:down@50,50"}},
      {WM_LBUTTONUP, 50, 50, {"b:up@50,50"}},
      {WM_LBUTTONDOWN, 20, 20, {"b:leave", "a:hover", "b:clickblur", "a:clickfocus", "a:down@20,20"}},
      // A press on empty space takes the click focus away.
      {WM_LBUTTONDOWN, 150, 20, {"a:leave", "a:clickblur"}},
      {WM_MOUSEMOVE, 55, 55, {"b:hover", "b:move@55,55"}},
      // Leaving the window is a move to outside: the hover child leaves.
      {WM_MOUSELEAVE, 0, 0, {"b:leave"}},
  });
  EXPECT_EQ(host.root.Children().Hover(), nullptr);
  EXPECT_EQ(host.root.Children().ClickFocus(), nullptr);
}

TEST_F(ControlTreeTest, CaptureKeepsTheMouseUntilReleased) {
  Probe a("a", log), b("b", log);
  a.Create(&host.root, RECT{10, 10, 60, 60});
  b.Create(&host.root, RECT{100, 10, 150, 60});
  a.captureOnPress = true;
  Run({
      {WM_LBUTTONDOWN, 20, 20, {"a:hover", "a:clickfocus", "a:down@20,20"}},
      // Over b and outside the window: still a's, and no hover change.
      {WM_MOUSEMOVE, 120, 20, {"a:move@120,20"}},
      {WM_MOUSEMOVE, -30, 500, {"a:move@-30,500"}},
      {WM_LBUTTONUP, 120, 20, {"a:up@120,20"}},
      // Released: the next move goes to the child under the mouse.
      {WM_MOUSEMOVE, 121, 20, {"a:leave", "b:hover", "b:move@121,20"}},
  });
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ControlTreeTest, CaptureAndFocusAreHeldByTheWholePath) {
  Probe panel("panel", log), inner("inner", log), other("other", log);
  panel.Create(&host.root, RECT{20, 20, 120, 120});
  inner.Create(&panel, RECT{10, 10, 40, 40});  // window (30, 30) - (60, 60)
  other.Create(&host.root, RECT{130, 20, 180, 70});
  inner.captureOnPress = true;

  host.Mouse(WM_LBUTTONDOWN, 35, 35);
  EXPECT_EQ(host.root.Children().Capture(), &panel);
  EXPECT_EQ(panel.Children().Capture(), &inner);
  EXPECT_EQ(GetCapture(), &host.window);
  EXPECT_EQ(panel.Children().HasCapture(&inner), S_OK);
  log.clear();
  host.Mouse(WM_MOUSEMOVE, 150, 30);  // over `other`
  EXPECT_EQ(log, (std::vector<std::string>{"inner:move@150,30"}));  // handled there
  host.Mouse(WM_LBUTTONUP, 150, 30);
  EXPECT_EQ(host.root.Children().Capture(), nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(panel.Children().HasCapture(&inner), E_FAIL);

  // Keys go down the focus path; without a focus they reach everyone.
  log.clear();
  host.Key('A');
  EXPECT_EQ(log, (std::vector<std::string>{"other:key", "inner:key"}));
  ASSERT_EQ(panel.Children().SetFocus(&inner, 1), S_OK);
  EXPECT_EQ(host.root.Children().Focus(), &panel);
  EXPECT_EQ(panel.Children().HasFocus(&inner), S_OK);
  log.clear();
  host.Key('A');
  EXPECT_EQ(log, (std::vector<std::string>{"inner:key"}));
  // Another branch taking the focus leaves inner without it.
  ASSERT_EQ(host.root.Children().SetFocus(&other, 1), S_OK);
  EXPECT_EQ(panel.Children().HasFocus(&inner), E_FAIL);

  // Argument checks.
  EXPECT_EQ(panel.Children().SetCapture(nullptr, 1), E_INVALIDARG);
  EXPECT_EQ(panel.Children().SetCapture(&other, 1), E_FAIL);  // not its child
  EXPECT_EQ(panel.Children().SetCapture(&inner, 0), E_FAIL);  // does not hold it
}

TEST_F(ControlTreeTest, DisabledAndHiddenControls) {
  Probe a("a", log);
  a.Create(&host.root, RECT{10, 10, 60, 60});
  host.Mouse(WM_MOUSEMOVE, 20, 20);
  a.SetControlEnabled(0);
  log.clear();
  // Not hit any more, but the leave still reaches it.
  host.Mouse(WM_MOUSEMOVE, 21, 20);
  EXPECT_EQ(log, (std::vector<std::string>{"a:leave"}));
  log.clear();
  host.Mouse(WM_LBUTTONDOWN, 21, 20);
  host.Key('A');
  EXPECT_TRUE(log.empty());
  a.SetControlEnabled(1);
  a.SetVisible(0);
  EXPECT_EQ(a.HitTest(POINT{20, 20}), -1);
  host.Paint();
  a.draws = 0;
  host.root.Invalidate();
  host.Paint();
  EXPECT_EQ(a.draws, 0);
  EXPECT_EQ(a.Paint(host.root.GetCanvas()), E_FAIL);
}

TEST_F(ControlTreeTest, HidingACapturingControlGivesTheMouseBack) {
  Probe a("a", log), b("b", log);
  a.Create(&host.root, RECT{10, 10, 60, 60});
  b.Create(&host.root, RECT{100, 10, 150, 60});
  a.captureOnPress = true;
  host.Mouse(WM_LBUTTONDOWN, 20, 20);
  a.SetVisible(0);
  EXPECT_EQ(GetCapture(), nullptr);
  log.clear();
  host.Mouse(WM_MOUSEMOVE, 110, 20);
  EXPECT_EQ(log, (std::vector<std::string>{"a:leave", "b:hover", "b:move@110,20"}));
}

// Controls leaving the tree in the middle of a dispatch: removed while they
// hold the capture, removed by their own handler, destroyed by a handler,
// and a parent destroyed by its child's handler.
TEST_F(ControlTreeTest, RemovalDuringDispatch) {
  Probe a("a", log), b("b", log);
  a.Create(&host.root, RECT{10, 10, 60, 60});
  b.Create(&host.root, RECT{100, 10, 150, 60});
  a.captureOnPress = true;
  host.Mouse(WM_LBUTTONDOWN, 20, 20);
  // a removes itself while it holds the capture and is being dispatched to.
  a.onMessage = [&](uint32_t msg) {
    if (msg == WM_MOUSEMOVE) host.root.Children().RemoveChild(&a);
  };
  host.Mouse(WM_MOUSEMOVE, 30, 30);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(host.root.Children().Capture(), nullptr);
  EXPECT_EQ(host.root.Children().IndexOf(&a), 0);  // unlinked by the next paint
  log.clear();
  host.Mouse(WM_MOUSEMOVE, 110, 20);
  EXPECT_EQ(log, (std::vector<std::string>{"b:hover", "b:move@110,20"}));
  host.Paint();
  EXPECT_EQ(host.root.Children().IndexOf(&a), -1);
  EXPECT_EQ(host.root.Children().GetChildCount(), 1);
  EXPECT_EQ(host.root.Children().GetChild(5), nullptr);

  // A control destroyed by a sibling's handler while holding the capture.
  auto c = std::make_unique<Probe>("c", log);
  c->Create(&host.root, RECT{10, 80, 60, 130});
  c->captureOnPress = true;
  host.Mouse(WM_LBUTTONDOWN, 20, 90);
  ASSERT_EQ(GetCapture(), &host.window);
  c->onMessage = [&](uint32_t msg) {
    if (msg == WM_MOUSEMOVE) c.reset();
  };
  host.Mouse(WM_MOUSEMOVE, 25, 95);
  EXPECT_EQ(c, nullptr);
  EXPECT_EQ(GetCapture(), nullptr);
  host.Mouse(WM_MOUSEMOVE, 110, 20);  // no dangling capture or hover
  host.Mouse(WM_LBUTTONDOWN, 25, 95);
  host.Paint();

  // A panel destroyed by its own child's click handler (closing a dialog).
  auto panel = std::make_unique<Probe>("panel", log);
  panel->Create(&host.root, RECT{60, 60, 160, 140});
  Probe close("close", log);
  close.Create(panel.get(), RECT{0, 0, 20, 20});
  close.onMessage = [&](uint32_t msg) {
    if (msg == WM_LBUTTONDOWN) panel.reset();
  };
  host.Mouse(WM_LBUTTONDOWN, 65, 65);
  EXPECT_EQ(panel, nullptr);
  EXPECT_EQ(close.Parent(), nullptr);
  EXPECT_EQ(close.Site(), nullptr);
  host.Mouse(WM_MOUSEMOVE, 65, 65);
  host.Paint();
}

TEST_F(ControlTreeTest, PaintsOnlyWhatIsDirtyInListOrder) {
  Probe a("a", log, 0xF800), b("b", log, 0x001F), child("child", log, 0x07E0);
  a.Create(&host.root, RECT{10, 10, 60, 60});
  b.Create(&host.root, RECT{40, 40, 100, 100});
  child.Create(&a, RECT{0, 0, 10, 10});  // window (10, 10) - (20, 20)
  host.Paint();
  EXPECT_EQ(host.Pixel(45, 45), 0x001F);  // b, added later, painted over a
  EXPECT_EQ(host.Pixel(15, 15), 0x07E0);
  EXPECT_EQ(host.Pixel(150, 120), 0x0000);

  a.draws = b.draws = child.draws = 0;
  b.Invalidate();
  host.Paint();
  EXPECT_EQ(b.draws, 1);
  EXPECT_EQ(a.draws, 1);  // overlaps b's area
  EXPECT_EQ(child.draws, 0);  // outside the dirty area

  a.draws = b.draws = child.draws = 0;
  RECT corner{150, 120, 160, 130};
  host.root.Invalidate(&corner);
  host.Paint();
  EXPECT_EQ(a.draws + b.draws + child.draws, 0);

  // F5 marks every control it reaches dirty: at the root, the whole window.
  host.Key(VK_F5);
  host.Paint();
  EXPECT_EQ(a.draws, 1);
  EXPECT_EQ(b.draws, 1);
  EXPECT_EQ(child.draws, 1);

  // Bring to top changes the overlap.
  host.root.Children().BringToTop(&a);
  host.Paint();
  EXPECT_EQ(host.Pixel(45, 45), 0xF800);
}

TEST_F(ControlTreeTest, PaintPresentsToTheWindowsDc) {
  // A device context of the window's size, registered the way the OS window
  // registers its back buffer.
  std::vector<uint16_t> pixels(200 * 150, 0x1234);
  std::vector<RECT> marked;
  DeviceContext dc{pixels.data(), 200, 150, 400,
                   [](void* owner, int x, int y, int w, int h) {
                     static_cast<std::vector<RECT>*>(owner)->push_back(RECT{x, y, x + w, y + h});
                   },
                   &marked};
  SetWindowDc(&host.window, &dc);
  Probe a("a", log, 0xF800);
  a.Create(&host.root, RECT{10, 10, 60, 60});
  host.Paint();
  EXPECT_EQ(pixels[20 * 200 + 20], 0xF800);
  EXPECT_EQ(pixels[100 * 200 + 150], 0x0000);
  marked.clear();
  pixels.assign(pixels.size(), 0x1234);
  a.Invalidate();
  host.Paint();
  EXPECT_EQ(pixels[20 * 200 + 20], 0xF800);
  EXPECT_EQ(pixels[100 * 200 + 150], 0x1234);  // only the dirty area was copied
  SetWindowDc(&host.window, nullptr);
}

TEST_F(ControlTreeTest, NothingIsRoutedAfterNcDestroy) {
  Probe a("a", log);
  a.Create(&host.root, RECT{10, 10, 60, 60});
  host.root.Children().RouteMessage(WM_NCDESTROY, 0, 0);
  log.clear();
  EXPECT_EQ(host.root.Children().RouteMessage(WM_MOUSEMOVE, 0, MakePointParam(20, 20)),
            ControlContainer::ROUTE_NOT_HANDLED);
  EXPECT_EQ(host.root.Children().RouteMessage(WM_TIMER, 1, 0), ControlContainer::ROUTE_NOT_HANDLED);
  EXPECT_TRUE(log.empty());
}

TEST_F(ControlTreeTest, InterfacesAndListManagement) {
  Probe a("a", log), b("b", log), c("c", log);
  a.Create(&host.root, RECT{0, 0, 10, 10});
  b.Create(&host.root, RECT{0, 0, 10, 10});
  void* out = nullptr;
  EXPECT_EQ(a.QueryInterface(IID_IControl, &out), S_OK);
  EXPECT_EQ(out, static_cast<IControl*>(&a));
  EXPECT_EQ(a.QueryInterface(IID_IControlAlias, &out), S_OK);
  EXPECT_EQ(a.QueryInterface(IID_IControlSite, &out), S_OK);
  EXPECT_EQ(out, static_cast<IControlSite*>(&a.Children()));
  EXPECT_EQ(a.QueryInterface(IID_IControlList, &out), E_NOTIMPL);
  EXPECT_EQ(a.QueryInterface(IID_IControl, nullptr), E_INVALIDARG);
  EXPECT_EQ(a.Children().QueryInterface(IID_IControlList, &out), S_OK);
  EXPECT_EQ(a.Notify(1), E_NOTIMPL);

  ControlContainer& list = host.root.Children();
  EXPECT_EQ(list.InsertChildBefore(&c, nullptr), S_OK);
  EXPECT_EQ(list.IndexOf(&c), 0);
  EXPECT_EQ(list.InsertChildAfter(&c, &a), S_OK);  // moved, not duplicated
  EXPECT_EQ(list.IndexOf(&c), 1);
  EXPECT_EQ(list.GetChildCount(), 3);
  EXPECT_EQ(list.InsertChildAfter(&c, &host.root), E_FAIL);
  EXPECT_EQ(list.GetChild(-1), nullptr);
  list.RemoveAllChildren();
  host.Paint();
  EXPECT_EQ(list.GetChildCount(), 0);
}

}  // namespace
