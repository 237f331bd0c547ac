/*
 * Checks the bridge between SDL and the program's own windows: SDL events become Windows-style
 * messages, and the 16-bit back buffer is presented and saved as a picture. Most input tests build
 * an SDL_Event by hand and pass it to Translate(), which returns the messages without any pumping.
 * The close and wake-up tests go through the real queues instead. The last test uses a BackBuffer
 * alone, with no window.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <thread>

#include <unistd.h>

#include "platform/Gbk.h"
#include "platform/ManualClock.h"
#include "platform/OsWindow.h"
#include "platform/PngWriter.h"

namespace {

// Records what reaches it, apart from its own creation and destruction. It never calls the default
// procedure, so WM_CLOSE leaves it alive and a second one would be recorded too.
class InputWindow : public Window {
 public:
  using Window::Window;
  ~InputWindow() override { Destroy(); }
  std::vector<Message> seen;

 protected:
  intptr_t WindowProc(uint32_t m, uintptr_t w, intptr_t l) override {
    if (m != WM_CREATE && m != WM_DESTROY && m != WM_NCDESTROY) seen.push_back(Message{this, m, w, l});
    return 0;  // WM_CLOSE is only recorded here
  }
};

class OsWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(input.Create());
    ASSERT_TRUE(os.Open(GbkText("斯诺克"))) << SDL_GetError();
    os.SetInputTarget(&input);
  }
  std::vector<Message> Translate(const SDL_Event& e) {
    std::vector<Message> out;
    os.Translate(e, out);
    return out;
  }
  // The order of these members matters: the queue needs the clock, and both windows need the
  // queue. Destruction runs in reverse, so os goes before the input window it points to.
  ManualClock clock;
  MessageQueue queue{clock};
  InputWindow input{queue};
  OsWindow os{queue};
};

TEST_F(OsWindowTest, OpensHeadlessWithItsGbkTitle) {
  EXPECT_TRUE(os.IsOpen());
  EXPECT_EQ(os.TitleGbk(), GbkText("斯诺克"));
  os.Show();
  os.Minimize();
  os.SetTitle(GbkText("回放"));
  EXPECT_EQ(os.TitleGbk(), GbkText("回放"));
}

TEST_F(OsWindowTest, MouseEventsBecomeWindowsMessagesWithPackedPoints) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.clicks = 1;
  e.button.x = 600;
  e.button.y = 10;
  auto out = Translate(e);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].message, WM_LBUTTONDOWN);
  EXPECT_EQ(out[0].lParam, MakePointParam(600, 10));
  // A second click arrives as the double-click message in place of another button-down.
  e.button.clicks = 2;
  EXPECT_EQ(Translate(e)[0].message, WM_LBUTTONDBLCLK);
  e.type = SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_RIGHT;
  EXPECT_EQ(Translate(e)[0].message, WM_RBUTTONUP);
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 12;
  move.motion.y = 599;
  out = Translate(move);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].message, WM_MOUSEMOVE);
  EXPECT_EQ(PointParamX(out[0].lParam), 12);
  EXPECT_EQ(PointParamY(out[0].lParam), 599);
}

TEST_F(OsWindowTest, KeysGetVirtualKeyCodesAndPassTheFilter) {
  std::vector<uintptr_t> filtered;
  // The filter sees each message before it is handed on; returning true removes that message only.
  os.SetKeyFilter([&](const Message& m) {
    if (m.message != WM_KEYDOWN) return false;
    filtered.push_back(m.wParam);
    return m.wParam == VK_ESCAPE;  // swallowed
  });
  struct Case {
    // SDL names letter keys in lower case, while virtual key codes use the capital, so SDLK_a must
    // give 'A'.
    SDL_Keycode key;
    uintptr_t vk;
  } cases[] = {{SDLK_ESCAPE, VK_ESCAPE}, {SDLK_RETURN, VK_RETURN}, {SDLK_F5, VK_F5}, {SDLK_a, 'A'}, {SDLK_7, '7'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vk);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = c.key;
    auto out = Translate(e);
    if (c.vk == VK_ESCAPE) {
      // The key down is swallowed; its character still comes.
      ASSERT_EQ(out.size(), 1u);
      EXPECT_EQ(out[0].message, WM_CHAR);
      continue;
    }
    // At least one, because a character message may follow the key down.
    ASSERT_GE(out.size(), 1u);
    EXPECT_EQ(out[0].message, WM_KEYDOWN);
    EXPECT_EQ(out[0].wParam, c.vk);
  }
  // Escape counts as well: the filter recorded it before swallowing it.
  EXPECT_EQ(filtered.size(), 5u);
}

TEST_F(OsWindowTest, TypedTextArrivesAsGbkBytes) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // Four bytes of UTF-8 become three of GBK, and each byte travels in a message of its own.
  std::strcpy(e.text.text, "a斯");
  auto out = Translate(e);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].wParam, uintptr_t('a'));
  EXPECT_EQ(out[1].wParam, 0xCBu);
  EXPECT_EQ(out[2].wParam, 0xB9u);
}

TEST_F(OsWindowTest, ClosingTheWindowSendsOneWmClose) {
  InputWindow shell(queue);
  ASSERT_TRUE(shell.Create());
  os.SetCloseTarget(&shell);
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  // SDL reports the closing of the last window as both a window event and a quit. Both are queued
  // here, and together they may produce only one WM_CLOSE.
  SDL_PushEvent(&e);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  queue.PumpOnce(0);
  queue.PumpOnce(0);
  int closes = 0;
  for (auto& m : shell.seen) closes += m.message == WM_CLOSE;
  EXPECT_EQ(closes, 1);
}

TEST_F(OsWindowTest, PostFromAnotherThreadWakesTheSdlWait) {
  bool got = false;
  class Target : public Window {
   public:
    Target(MessageQueue& q, bool& flag) : Window(q), flag_(flag) {}
    ~Target() override { Destroy(); }

   protected:
    intptr_t WindowProc(uint32_t m, uintptr_t w, intptr_t l) override {
      // Runs on the thread inside RunUntil(), so the plain bool needs no lock.
      if (m == WM_USER) flag_ = true;
      return DefaultProc(m, w, l);
    }

   private:
    bool& flag_;
  } target(queue, got);
  ASSERT_TRUE(target.Create());
  std::thread poster([&] { target.PostMessage(WM_USER, 0, 0); });
  EXPECT_TRUE(queue.RunUntil([&] { return got; }));
  poster.join();
}

TEST_F(OsWindowTest, BackBufferIsBlackUntilDrawnAndScreenshotsIt) {
  BackBuffer& b = os.Buffer();
  DeviceContext* dc = os.Dc();
  ASSERT_EQ(dc->width, 800);
  ASSERT_EQ(dc->height, 600);
  EXPECT_EQ(dc->pitchBytes, 1600);
  EXPECT_EQ(b.Pixels()[0], 0);
  // Draw a red square the way the drawing library does, then present.
  for (int y = 10; y < 20; ++y)
    for (int x = 30; x < 40; ++x) dc->pixels[y * 800 + x] = 0xF800;
  // Writing to the pixels leaves no trace by itself; the drawer has to report the area, as x, y,
  // width and height.
  dc->markDirty(dc->owner, 30, 10, 10, 10);
  EXPECT_TRUE(b.HasDirty());
  os.Present();
  EXPECT_FALSE(b.HasDirty());
  auto path = std::filesystem::temp_directory_path() / ("cuevora-shot-" + std::to_string(getpid()) + ".png");
  ASSERT_TRUE(os.SaveScreenshot(path));
  std::vector<uint16_t> pixels;
  int w = 0, h = 0;
  ASSERT_TRUE(ReadPngRgb565(path, pixels, &w, &h));
  std::filesystem::remove(path);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  // Column 35, row 15 lies inside the square.
  EXPECT_EQ(pixels[15 * 800 + 35], 0xF800);
  EXPECT_EQ(pixels[0], 0);
}

TEST(BackBuffer, DirtyRectanglesAreClippedAndMerged) {
  BackBuffer b(800, 600);
  // Covers -10 to 10 on both axes, so clipping leaves 0 to 10.
  b.MarkDirty(-10, -10, 20, 20);
  b.MarkDirty(2, 2, 5, 5);        // inside the first: dropped
  b.MarkDirty(790, 590, 100, 100);
  b.MarkDirty(900, 0, 10, 10);    // outside: dropped
  b.MarkDirty(0, 0, 0, 50);       // empty: dropped
  // Adding x and width here exceeds a 32-bit int, so the clipping must not depend on that plain
  // sum.
  b.MarkDirty(0x7FFFFFF0, 0x7FFFFFF0, 0x7FFFFFF0, 0x7FFFFFF0);  // no overflow
  auto rects = b.TakeDirty();
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[0].x, 0);
  EXPECT_EQ(rects[0].w, 10);
  EXPECT_EQ(rects[1].x, 790);
  EXPECT_EQ(rects[1].w, 10);
  EXPECT_EQ(rects[1].h, 10);
  // However many rectangles come, the list stays short and covers them all.
  for (int i = 0; i < 100; ++i) b.MarkDirty(i * 8, 0, 4, 4);
  // The hundred squares are 4 wide with gaps of 4, so none touch. Staying within 64 entries means
  // joining some of them, gaps included.
  auto many = b.TakeDirty();
  EXPECT_LE(many.size(), 64u);
  for (int i = 0; i < 100; ++i) {
    bool covered = false;
    // One rectangle has to hold the whole square; parts spread over several do not count.
    for (auto& r : many) covered = covered || (r.x <= i * 8 && r.x + r.w >= i * 8 + 4 && r.y == 0 && r.h >= 4);
    EXPECT_TRUE(covered) << i;
  }
  b.MarkDirty(10, 10, 5, 5);
  // Replaces the smaller rectangle marked just before, leaving a single one for the whole buffer.
  b.MarkAllDirty();
  auto all = b.TakeDirty();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].w * all[0].h, 800 * 600);
}

}  // namespace
