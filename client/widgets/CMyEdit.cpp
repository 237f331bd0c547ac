/*
 * Runs a one-line GBK text box: keys, characters and the mouse edit text_, and Draw renders it
 * through an off-screen strip. OnMessage is the way in; it hands keys to OnKey and bytes to
 * OnChar, which edit the text and then call Changed to scroll, restart the blink and repaint.
 * Positions are byte offsets, turned into pixels by measuring the text before them. The keyboard,
 * the caret and the composition depend on the focus, so Focus and Blur also start and stop text
 * input.
 */
#include "client/widgets/CMyEdit.h"

#include <algorithm>

#include "platform/Clipboard.h"
#include "platform/Gbk.h"
#include "platform/InputFocus.h"
#include "platform/TextInput.h"
#include "platform/Window.h"
#include "platform/WindowMessages.h"

namespace {
// Second bytes overlap ASCII: 'A' (0x41) is a valid one, so only a lead byte before it tells the
// two apart.
bool IsGbkTrail(uint8_t b) { return b >= 0x40 && b != 0x7F && b != 0xFF; }

// The text strip is drawn by the text service and only blitted to the
// canvas; its reference device is never drawn on.
uint16_t g_referencePixel = 0;
const DeviceContext g_reference{&g_referencePixel, 1, 1, 2, nullptr, nullptr};

// Widens RGB 565 to 8 bits per channel by shifting, which leaves the low bits zero: 0x3A7F gives
// 56, 76, 248, and 0xFFFF gives 248, 252, 248.
uint32_t ColourRef(uint16_t c) {
  return TextRgb(uint8_t((c >> 11) << 3), uint8_t(((c >> 5) & 0x3F) << 2), uint8_t((c & 0x1F) << 3));
}
}  // namespace

CMyEdit::CMyEdit() {
  SetFont(TextFont::CreatePoint(100, GbkText("宋体")));
}

void CMyEdit::SetFont(std::shared_ptr<TextFont> font) {
  strip_.dc.SelectFont(std::move(font));
  // Measures with the strip's own font, so widths agree with what TextOut draws. This replaces a
  // function set earlier with SetMeasure; a custom one has to be set after the font.
  measure_ = [this](std::string_view gbk) { return strip_.dc.RunWidth(gbk.data(), gbk.size()); };
  Invalidate();
}

CMyEdit::~CMyEdit() { StopBlink(); }

void CMyEdit::SetText(std::string_view gbk) {
  text_.SetText(gbk);
  Changed();
}

size_t CMyEdit::GetText(char* buffer, size_t maxBytes) const { return GbkCopyCut(buffer, maxBytes, text_.Text()); }

void CMyEdit::SetColours(uint16_t text, uint16_t background, uint16_t selection) {
  textColour_ = text;
  backColour_ = background;
  selectionColour_ = selection;
  Invalidate();
}

bool CMyEdit::HasFocus() { return Site() && Site()->HasFocus(this) == S_OK; }

void CMyEdit::Focus() {
  if (!Site()) return;
  // The focus is taken before Changed runs, because Changed starts the blink and reports the caret
  // rectangle only when HasFocus is true.
  Site()->SetFocus(this, 1);
  StartTextInput();
  Changed();
}

void CMyEdit::Blur() {
  if (Site()) Site()->SetFocus(this, 0);
  // A drag in progress ends here with its capture given back, and a waiting lead byte is forgotten
  // so that it can't pair with a byte typed after the focus returns.
  if (selecting_ && Site()) Site()->SetCapture(this, 0);
  selecting_ = false;
  pendingLead_ = 0;
  StopTextInput();
  StopBlink();
  Invalidate();
}

void CMyEdit::OnVisibleChanged(int visible) {
  // blinking_ is tested too, because the focus may have moved elsewhere while the timer runs on
  // until its next tick.
  if (!visible && (HasFocus() || blinking_)) Blur();
}

int32_t CMyEdit::CaretX() {
  return kPaddingX + Width(std::string_view(text_.Text()).substr(0, text_.Caret())) - scrollX_;
}

// Walks whole characters and stops at the first whose middle lies right of the point. With two
// one-byte characters 10 pixels wide and no scroll, localX 6 gives x = 4, below 5, so position 0;
// localX 7 gives x = 5, so position 1. A point past the end yields the text size.
size_t CMyEdit::PositionAt(int32_t localX) {
  const std::string& t = text_.Text();
  int32_t x = localX - kPaddingX + scrollX_;
  size_t pos = 0;
  while (pos < t.size()) {
    size_t next = text_.NextBoundary(pos);
    int32_t left = Width(std::string_view(t).substr(0, pos));
    int32_t right = Width(std::string_view(t).substr(0, next));
    if (x < (left + right) / 2) return pos;
    pos = next;
  }
  return pos;
}

void CMyEdit::StartBlink() {
  caretOn_ = true;
  blinkPhases_ = 0;
  HWND hwnd = GetHwnd();
  // Restarting the timer keeps the caret visible for a full phase after
  // every key, as a text box does.
  if (hwnd && ::SetTimer(hwnd, kCaretTimerId, kCaretBlinkMs)) blinking_ = true;
}

void CMyEdit::StopBlink() {
  caretOn_ = false;
  if (blinking_) ::KillTimer(GetHwnd(), kCaretTimerId);
  blinking_ = false;
}

void CMyEdit::Changed() {
  const int32_t width = GetLocalRect().right - 2 * kPaddingX;
  const int32_t caret = Width(std::string_view(text_.Text()).substr(0, text_.Caret()));
  // Past the right edge the text scrolls just far enough: with 96 pixels of room, a caret at 120
  // gives scrollX_ 24. Past the left edge it goes a third of the width further, so some text
  // before the caret shows: scroll 200 and caret 150 give 118.
  if (caret - scrollX_ > width) scrollX_ = caret - width;
  if (caret < scrollX_) scrollX_ = std::max(0, caret - width / 3);
  if (HasFocus()) {
    StartBlink();
    RECT w = WindowRect();
    int32_t x = w.left + CaretX();
    SetTextInputRect(RECT{x, w.top, x + 1, w.bottom});
  }
  Invalidate();
}

void CMyEdit::Copy() {
  if (text_.HasSelection()) SetClipboardGbk(text_.SelectedText());
}

void CMyEdit::Paste() {
  std::string clip = GetClipboardGbk();
  if (!clip.empty() || text_.HasSelection()) text_.Insert(clip);
}

// Returns true when the key was used, which OnMessage reports as handled. Enter and Escape return
// at once; other used keys reach the end, where a waiting lead byte is dropped and Changed runs.
bool CMyEdit::OnKey(uintptr_t key) {
  const bool shift = IsShiftKeyDown();
  const bool ctrl = IsControlKeyDown();
  switch (key) {
    case VK_RETURN:
      if (HWND hwnd = GetHwnd()) ::PostMessage(hwnd, WM_SEND_CHAT_LINE, 0, 0);
      return true;
    case VK_ESCAPE: return true;
    case VK_LEFT: text_.MoveLeft(shift); break;
    case VK_RIGHT: text_.MoveRight(shift); break;
    case VK_HOME: text_.Home(shift); break;
    case VK_END: text_.End(shift); break;
    case VK_BACK: text_.Backspace(); break;
    case VK_DELETE:
      if (shift) {  // Shift+Delete cuts, as in every text box
        Copy();
        text_.DeleteSelection();
      } else {
        text_.Delete();
      }
      break;
    case VK_INSERT:
      if (ctrl) Copy();
      else if (shift) Paste();
      else return false;
      break;
    default:
      if (!ctrl) return false;
      if (key == 'A') text_.SelectAll();
      else if (key == 'C') Copy();
      else if (key == 'X') {
        // Copy has to come first, since deleting the selection removes the text it reads.
        Copy();
        text_.DeleteSelection();
      } else if (key == 'V') Paste();
      else return false;
      break;
  }
  pendingLead_ = 0;
  Changed();
  return true;
}

void CMyEdit::OnChar(uint8_t byte) {
  // Tested before the lead byte check, because a second byte may itself lie in the lead range. A
  // lead byte inserts nothing until its partner arrives.
  if (pendingLead_) {
    const char pair[2] = {char(pendingLead_), char(byte)};
    pendingLead_ = 0;
    if (IsGbkTrail(byte)) {
      text_.Insert(std::string_view(pair, 2));
      Changed();
      return;
    }
    // A lead byte without its second byte is dropped; this byte stands alone.
  }
  if (GbkIsLeadByte(byte)) {
    pendingLead_ = byte;
    return;
  }
  if (byte < 0x20 || byte == 0x7F) return;  // Enter, Escape, Backspace come as keys
  const char c = char(byte);
  text_.Insert(std::string_view(&c, 1));
  Changed();
}

int32_t CMyEdit::OnMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam, int* handled) {
  if (*handled) return 0;
  const RECT w = WindowRect();
  const int32_t localX = PointParamX(lParam) - w.left;
  switch (msg) {
    case WM_SETFOCUS:  // clicked: the click focus came here
      if (!HasFocus()) Focus();
      *handled = 1;
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (!HasFocus()) Focus();
      text_.SetCaret(PositionAt(localX), IsShiftKeyDown());
      selecting_ = true;
      // The capture is requested so that a drag past the edge still delivers its moves and the
      // release that clears selecting_.
      if (Site()) Site()->SetCapture(this, 1);
      Changed();
      *handled = 1;
      break;
    case WM_MOUSEMOVE:
      if (selecting_) {
        text_.SetCaret(PositionAt(localX), true);
        Changed();
        *handled = 1;
      }
      break;
    case WM_LBUTTONUP:
      if (selecting_) {
        selecting_ = false;
        if (Site()) Site()->SetCapture(this, 0);
        *handled = 1;
      }
      break;
    case WM_KEYDOWN:
      // Keys reach every control when nothing has the focus; only the
      // focused box takes them.
      if (HasFocus() && OnKey(wParam)) *handled = 1;
      break;
    case WM_CHAR:
      if (HasFocus()) {
        OnChar(uint8_t(wParam));
        *handled = 1;
      }
      break;
    case WM_IME_COMPOSITION:
      if (HasFocus()) {
        Invalidate();
        *handled = 1;
      }
      break;
    case WM_TIMER:
      if (wParam != kCaretTimerId) break;
      if (!HasFocus()) {
        // The focus moved elsewhere in the tree: no caret, no blinking.
        StopBlink();
      } else if (++blinkPhases_ * kCaretBlinkMs >= kCaretRestAfterMs) {
        // Idle long enough: the caret rests, shown, until the next change.
        if (blinking_) ::KillTimer(GetHwnd(), kCaretTimerId);
        // Reached on the nineteenth tick after a restart: 18 * 530 = 9540 is below 10000, 19 * 530
        // = 10070 is not.
        blinking_ = false;
        caretOn_ = true;
      } else {
        caretOn_ = !caretOn_;
      }
      Invalidate();
      *handled = 1;
      break;
    default: break;
  }
  return 0;
}

// Paints from back to front: background, selection bar, text strip, composition underline, caret.
// A later step covers an earlier one, so the order matters.
int32_t CMyEdit::Draw(ICanvas* canvas) {
  const RECT w = WindowRect();
  const int32_t width = w.right - w.left, height = w.bottom - w.top;
  if (width <= 0 || height <= 0) return 0;
  if (backColour_ != COLOUR_KEY) canvas->Fill(backColour_, &w);
  const bool focused = HasFocus();

  // What is shown: the text with the input method's composition at the caret.
  const std::string& t = text_.Text();
  const std::string& composing = focused ? CompositionText() : std::string();
  std::string shown = t.substr(0, text_.Caret()) + composing + t.substr(text_.Caret());
  auto xOf = [&](size_t shownBytes) {
    return kPaddingX + Width(std::string_view(shown).substr(0, shownBytes)) - scrollX_;
  };
  // Maps an offset in text_ to one in shown, where the composition pushes later text along. With
  // the caret at 3 and 2 composing bytes, 3 stays 3 and 5 becomes 7.
  auto shownPos = [&](size_t textPos) { return textPos <= text_.Caret() ? textPos : textPos + composing.size(); };

  if (text_.HasSelection()) {
    const int32_t x0 = xOf(shownPos(text_.SelectionStart())), x1 = xOf(shownPos(text_.SelectionEnd()));
    // Scrolling can put either end outside the box, so the bar is clamped to it.
    RECT sel{std::max(w.left + x0, w.left), w.top + 1, std::min(w.left + x1, w.right), w.bottom - 1};
    if (sel.right > sel.left) canvas->Fill(selectionColour_, &sel);
  }

  // The strip is kept between draws and created again only when the box changes size.
  if ((strip_.Width() != width || strip_.Height() != height) && !strip_.Create(&g_reference, width, height)) return 0;
  // Pixels left in the key colour are skipped by the keyed blit, so the background and selection
  // bar show between the glyphs.
  strip_.FillColour(COLOUR_KEY);
  strip_.dc.SetBkMode(TEXT_TRANSPARENT);
  TextMetrics m{};
  strip_.dc.GetTextMetrics(&m);
  // Centres the line: height 20 and font height 14 give y = 3. A font taller than the box starts
  // at 0.
  const int32_t y = std::max(0, (height - m.tmHeight) / 2);
  strip_.dc.SetTextColor(ColourRef(textColour_));
  strip_.dc.TextOut(kPaddingX - scrollX_, y, shown.data(), int32_t(shown.size()));
  if (text_.HasSelection()) {
    const size_t a = shownPos(text_.SelectionStart()), b = shownPos(text_.SelectionEnd());
    strip_.dc.SetTextColor(TextRgb(255, 255, 255));
    strip_.dc.TextOut(xOf(a), y, shown.data() + a, int32_t(b - a));
  }
  canvas->Blit(w.left, w.top, strip_.GetSurface(), BLIT_KEYED);

  if (!composing.empty()) {
    // The composition is underlined until the input method commits it.
    const int32_t x0 = w.left + xOf(text_.Caret()), x1 = w.left + xOf(text_.Caret() + composing.size());
    RECT line{std::max(x0, w.left), std::min(w.top + y + m.tmHeight, w.bottom - 1), std::min(x1, w.right), 0};
    line.bottom = line.top + 1;
    if (line.right > line.left) canvas->Fill(textColour_, &line);
  }
  if (caretOn_ && focused) {
    // The factor is 0 without a composition, which puts the caret at the text position itself.
    const int32_t x = w.left + xOf(text_.Caret() + CompositionCursor() * !composing.empty());
    if (x >= w.left && x < w.right) {
      RECT caret{x, w.top + std::max(1, y), x + 1, std::min(w.bottom - 1, w.top + y + std::max(2, m.tmHeight))};
      canvas->Fill(textColour_, &caret);
    }
  }
  return 0;
}
