// The edit box on GBK text: the byte cap, whole-character caret moves and
// deletes, typing two-byte characters as two WM_CHAR bytes, the clipboard
// with mixed Chinese and Latin text, Enter and Escape, the caret blink on
// the window timer, and mouse selection.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>

#include "TreeHost.h"
#include "client/widgets/CMyEdit.h"
#include "platform/Clipboard.h"
#include "platform/Gbk.h"
#include "platform/OsWindow.h"
#include "platform/TextInput.h"
#include "platform/WindowDc.h"

namespace {

std::string G(const char* utf8) { return Utf8ToGbk(utf8); }

// ---- The text model ----

enum class Op { Left, Right, ShiftLeft, ShiftRight, Home, ShiftEnd, Back, Del, SelectAll };

struct EditCase {
  const char* name;
  const char* startUtf8;   // text; the caret starts at its end
  std::vector<Op> ops;
  const char* textUtf8;    // text afterwards
  const char* selectedUtf8;
};

TEST(EditText, WholeCharacterEditing) {
  // "中" is D6 D0 and "文" C4 CE: second bytes in the lead-byte range, so a
  // byte-wise step back would land inside a character.
  const EditCase cases[] = {
      {"backspace two-byte", "a中文", {Op::Back}, "a中", ""},
      {"backspace twice", "a中文", {Op::Back, Op::Back}, "a", ""},
      {"delete at start", "中a", {Op::Home, Op::Del}, "a", ""},
      {"delete after left", "ab中", {Op::Left, Op::Del}, "ab", ""},
      {"left over two-byte then backspace", "中中", {Op::Left, Op::Back}, "中", ""},
      {"shift-left selects one character", "x中文", {Op::ShiftLeft}, "x中文", "文"},
      {"selection replaced by backspace", "x中文", {Op::ShiftLeft, Op::ShiftLeft, Op::Back}, "x", ""},
      {"left collapses a selection", "x中文", {Op::ShiftLeft, Op::Left, Op::Del}, "x中", ""},
      {"home then shift-end", "a中b", {Op::Home, Op::ShiftEnd}, "a中b", "a中b"},
      {"select all then delete", "中a文", {Op::SelectAll, Op::Del}, "", ""},
      {"backspace at start", "ab", {Op::Home, Op::Back}, "ab", ""},
      {"delete at end", "ab", {Op::Del}, "ab", ""},
      {"right past end", "a", {Op::Right, Op::Right, Op::Back}, "", ""},
  };
  for (const EditCase& c : cases) {
    EditText t;
    t.SetText(G(c.startUtf8));
    for (Op op : c.ops) {
      switch (op) {
        case Op::Left: t.MoveLeft(false); break;
        case Op::Right: t.MoveRight(false); break;
        case Op::ShiftLeft: t.MoveLeft(true); break;
        case Op::ShiftRight: t.MoveRight(true); break;
        case Op::Home: t.Home(false); break;
        case Op::ShiftEnd: t.End(true); break;
        case Op::Back: t.Backspace(); break;
        case Op::Del: t.Delete(); break;
        case Op::SelectAll: t.SelectAll(); break;
      }
    }
    EXPECT_EQ(GbkToUtf8(t.Text()), c.textUtf8) << c.name;
    EXPECT_EQ(GbkToUtf8(t.SelectedText()), c.selectedUtf8) << c.name;
    EXPECT_EQ(t.BoundaryAtOrBefore(t.Caret()), t.Caret()) << c.name;
  }
}

TEST(EditText, CapIsCutOnACharacterBoundary) {
  std::string han;
  for (int i = 0; i < 600; ++i) han += G("中");
  EditText t;
  t.SetText(han);
  EXPECT_EQ(t.Text().size(), 1024u);

  // 1023 Latin bytes leave one byte: a two-byte character does not fit.
  t.SetText(std::string(1023, 'a'));
  EXPECT_EQ(t.Insert(G("中")), 0u);
  EXPECT_EQ(t.Insert("b"), 1u);
  EXPECT_EQ(t.Text().size(), 1024u);
  EXPECT_EQ(t.Insert("c"), 0u);

  // Pasting over a selection frees its bytes first.
  t.SetText(std::string(1020, 'a') + G("中文"));
  t.MoveLeft(true);
  EXPECT_EQ(t.Insert(G("国x")), 2u);
  EXPECT_TRUE(t.Text() == std::string(1020, 'a') + G("中国"));
  t.MoveLeft(false);
  EXPECT_EQ(t.Insert(G("字")), 0u);  // full
}

TEST(EditText, InsertKeepsOneLineOfPrintableWholeCharacters) {
  struct {
    std::string in, out;
  } cases[] = {
      {"ab\r\ncd", "ab"},
      {"a\tb\x01" "c", "abc"},
      {G("中") + "\xD6", G("中")},              // half a character at the end
      {std::string("\x81\x20") + "x", " x"},    // a lead byte before a space stands alone
      {std::string("\x81\x7F") + "y", "y"},     // 0x7F is neither trail nor printable
  };
  for (const auto& c : cases) {
    EditText t;
    t.Insert(c.in);
    EXPECT_EQ(t.Text(), c.out) << GbkToUtf8(c.in);
  }
}

// ---- The control ----

class EditBoxTest : public testing::Test {
 protected:
  void SetUp() override {
    // The clipboard needs the video subsystem, which the OS window opens.
    ASSERT_TRUE(os.Open("edit")) << SDL_GetError();
    edit.Create(&host.root, RECT{20, 20, 120, 36});
    other.Create(&host.root, RECT{20, 60, 120, 80});
  }
  void TearDown() override { SDL_SetModState(KMOD_NONE); }
  void Type(const std::string& gbk) {
    for (char c : gbk) host.Char(uint8_t(c));
  }
  void Ctrl(char key) {
    SDL_SetModState(KMOD_LCTRL);
    host.Key(uintptr_t(key));
    SDL_SetModState(KMOD_NONE);
  }
  TreeHost host;
  OsWindow os{host.queue};
  CMyEdit edit;
  Control other;
};

TEST_F(EditBoxTest, TypesGbkOnlyWhenFocused) {
  Type("ab");
  EXPECT_EQ(edit.GetText(), "");
  host.Mouse(WM_LBUTTONDOWN, 30, 25);
  host.Mouse(WM_LBUTTONUP, 30, 25);
  EXPECT_TRUE(edit.HasFocus());
  Type("a" + G("中文") + "b");
  EXPECT_EQ(GbkToUtf8(edit.GetText()), "a中文b");
  host.Key(VK_LEFT);
  host.Key(VK_LEFT);
  host.Key(VK_BACK);
  EXPECT_EQ(GbkToUtf8(edit.GetText()), "a文b");
  host.Key(VK_DELETE);
  EXPECT_EQ(GbkToUtf8(edit.GetText()), "ab");

  // Enter posts the send request and inserts nothing; Escape does nothing.
  host.Key(VK_RETURN);
  host.Char(0x0D);
  host.Key(VK_ESCAPE);
  host.Char(0x1B);
  host.Pump();
  EXPECT_EQ(edit.GetText(), "ab");
  ASSERT_EQ(host.window.posted.size(), 1u);
  EXPECT_EQ(host.window.posted[0].message, WM_SEND_CHAT_LINE);
  EXPECT_EQ(host.window.posted[0].wParam, 0u);

  char buffer[4];
  EXPECT_EQ(edit.GetText(buffer, sizeof buffer), 2u);
  EXPECT_STREQ(buffer, "ab");
}

TEST_F(EditBoxTest, ClipboardCarriesMixedTextAsUtf8) {
  edit.Focus();
  const std::string mixed = G("斯诺克 snooker 147 满分");
  Type(mixed);
  Ctrl('A');
  Ctrl('X');
  EXPECT_EQ(edit.GetText(), "");
  char* clip = SDL_GetClipboardText();
  EXPECT_STREQ(clip, "斯诺克 snooker 147 满分");
  SDL_free(clip);
  Ctrl('V');
  Ctrl('V');
  EXPECT_EQ(edit.GetText(), mixed + mixed);

  // Copy leaves the text; paste replaces the selection.
  edit.SetText(G("红球ab"));
  host.Key(VK_HOME);
  SDL_SetModState(KMOD_LSHIFT);
  host.Key(VK_RIGHT);
  host.Key(VK_RIGHT);
  SDL_SetModState(KMOD_NONE);
  Ctrl('C');
  EXPECT_EQ(GetClipboardGbk(), G("红球"));
  host.Key(VK_END);
  Ctrl('V');
  EXPECT_EQ(GbkToUtf8(edit.GetText()), "红球ab红球");

  // Characters GBK cannot hold are dropped, and only the first line is taken.
  SDL_SetClipboardText("黑\xF0\x9F\x8E\xB1球\nsecond line");
  edit.Clear();
  Ctrl('V');
  EXPECT_EQ(GbkToUtf8(edit.GetText()), "黑球");

  // A paste into a full box is cut on a character boundary.
  edit.SetText(std::string(1023, 'x'));
  SDL_SetClipboardText("中z");
  Ctrl('V');
  EXPECT_EQ(edit.GetText(), std::string(1023, 'x'));
  EXPECT_EQ(edit.GetText().size(), 1023u);
}

TEST_F(EditBoxTest, CaretBlinksOnTheWindowTimerWhileFocused) {
  host.Pump();
  EXPECT_FALSE(edit.CaretShown());
  edit.Focus();
  EXPECT_TRUE(edit.CaretShown());
  std::vector<bool> phases;
  for (int i = 0; i < 4; ++i) {
    host.clock.Advance(CMyEdit::kCaretBlinkMs);
    host.Pump();
    phases.push_back(edit.CaretShown());
  }
  EXPECT_EQ(phases, (std::vector<bool>{false, true, false, true}));
  // A key shows the caret at once and restarts the phase.
  host.clock.Advance(CMyEdit::kCaretBlinkMs);
  host.Pump();
  Type("a");
  EXPECT_TRUE(edit.CaretShown());
  // Another control takes the focus: the blinking stops with the caret hidden.
  host.root.Children().SetFocus(&other, 1);
  host.clock.Advance(CMyEdit::kCaretBlinkMs);
  host.Pump();
  EXPECT_FALSE(edit.CaretShown());
  host.clock.Advance(CMyEdit::kCaretBlinkMs * 3);
  host.Pump();
  EXPECT_FALSE(edit.CaretShown());
  Type("b");
  EXPECT_EQ(edit.GetText(), "a");
}

TEST_F(EditBoxTest, AnIdleCaretStopsBlinkingShownUntilTheNextKey) {
  host.Pump();
  edit.Focus();
  const auto blinkFor = [&](uint32_t ms) {
    std::vector<bool> phases;
    for (uint32_t t = 0; t < ms; t += CMyEdit::kCaretBlinkMs) {
      host.clock.Advance(CMyEdit::kCaretBlinkMs);
      host.Pump();
      phases.push_back(edit.CaretShown());
    }
    return phases;
  };
  blinkFor(CMyEdit::kCaretRestAfterMs);
  EXPECT_TRUE(edit.CaretShown());
  // At rest: shown, and nothing changes however long the box waits.
  for (bool shown : blinkFor(5000)) EXPECT_TRUE(shown);
  // A key wakes the blink again.
  Type("a");
  const std::vector<bool> phases = blinkFor(2 * CMyEdit::kCaretBlinkMs);
  EXPECT_EQ(phases, (std::vector<bool>{false, true}));
}

TEST_F(EditBoxTest, MouseDragSelectsWholeCharacters) {
  // 6 pixels per byte (the 9-point Song widths); the text starts 2 pixels in.
  edit.SetMeasure([](std::string_view gbk) { return int32_t(gbk.size()) * 6; });
  edit.SetText("ab" + G("中文") + "cd");
  const int x0 = 20 + CMyEdit::kPaddingX;
  host.Mouse(WM_LBUTTONDOWN, x0 + 13, 25);  // nearest boundary: after "ab"
  EXPECT_EQ(edit.Model().Caret(), 2u);
  host.Mouse(WM_MOUSEMOVE, x0 + 27, 25);  // inside "中"'s second half... after it
  EXPECT_EQ(GbkToUtf8(edit.Model().SelectedText()), "中");
  host.Mouse(WM_MOUSEMOVE, 500, 25);  // far outside: still ours, to the end
  EXPECT_EQ(GbkToUtf8(edit.Model().SelectedText()), "中文cd");
  host.Mouse(WM_LBUTTONUP, 500, 25);
  EXPECT_EQ(GetCapture(), nullptr);
  host.Mouse(WM_MOUSEMOVE, x0, 25);
  EXPECT_EQ(GbkToUtf8(edit.Model().SelectedText()), "中文cd");

  // A line wider than the box scrolls so the caret stays in view (the box
  // is 100 wide: 96 pixels of text).
  edit.SetText(std::string(40, 'a'));
  EXPECT_EQ(edit.ScrollX(), 240 - 96);
  host.Key(VK_HOME);
  EXPECT_EQ(edit.ScrollX(), 0);
  host.Key(VK_END);
  EXPECT_EQ(edit.ScrollX(), 240 - 96);
  EXPECT_EQ(edit.PositionAt(CMyEdit::kPaddingX), 24u);  // 144 / 6
}

// Through the OS window: an input method's composition, then the committed
// text, as SDL reports them.
TEST_F(EditBoxTest, CompositionThenCommitThroughTheOsWindow) {
  os.SetInputTarget(&host.window);
  EXPECT_EQ(GetDC(&host.window), os.Dc());
  edit.Focus();
  EXPECT_TRUE(IsTextInputActive());
  auto feed = [&](const SDL_Event& e) {
    std::vector<Message> out;
    os.Translate(e, out);
    for (const Message& m : out) host.window.SendMessage(m.message, m.wParam, m.lParam);
  };
  SDL_Event e{};
  e.type = SDL_TEXTEDITING;
  std::snprintf(e.edit.text, sizeof e.edit.text, "%s", "zhong");
  e.edit.start = 5;
  feed(e);
  EXPECT_EQ(CompositionText(), "zhong");
  std::snprintf(e.edit.text, sizeof e.edit.text, "%s", "中国");
  e.edit.start = 1;
  feed(e);
  EXPECT_EQ(CompositionText(), G("中国"));
  EXPECT_EQ(CompositionCursor(), 2u);
  EXPECT_EQ(edit.GetText(), "");  // not text until committed
  host.Paint();

  SDL_Event commit{};
  commit.type = SDL_TEXTINPUT;
  // The emoji has no GBK form: it is left out, not typed as '?'.
  std::snprintf(commit.text.text, sizeof commit.text.text, "%s", "中国\xF0\x9F\x8E\xB1" "a");
  feed(commit);
  EXPECT_EQ(CompositionText(), "");
  EXPECT_EQ(GbkToUtf8(edit.GetText()), "中国a");

  edit.Blur();
  EXPECT_FALSE(IsTextInputActive());
  os.SetInputTarget(nullptr);
  EXPECT_EQ(GetDC(&host.window), nullptr);
}

}  // namespace
