#include "client/widgets/CMyEdit.h"

#include <algorithm>

#include "platform/Clipboard.h"
#include "platform/Gbk.h"
#include "platform/InputFocus.h"
#include "platform/TextInput.h"
#include "platform/Window.h"
#include "platform/WindowMessages.h"

namespace {
// Until a font is set: the width of the 9-point Song face, whose half-width
// characters are 6 pixels and full-width ones 12, which is 6 per byte.
int32_t FixedMeasure(std::string_view gbk) { return int32_t(gbk.size()) * 6; }
bool IsGbkTrail(uint8_t b) { return b >= 0x40 && b != 0x7F && b != 0xFF; }
}  // namespace

CMyEdit::CMyEdit() : measure_(FixedMeasure) {}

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
  Site()->SetFocus(this, 1);
  StartTextInput();
  Changed();
}

void CMyEdit::Blur() {
  if (Site()) Site()->SetFocus(this, 0);
  if (selecting_ && Site()) Site()->SetCapture(this, 0);
  selecting_ = false;
  pendingLead_ = 0;
  StopTextInput();
  StopBlink();
  Invalidate();
}

void CMyEdit::OnVisibleChanged(int visible) {
  if (!visible && (HasFocus() || blinking_)) Blur();
}

int32_t CMyEdit::CaretX() {
  return kPaddingX + measure_(std::string_view(text_.Text()).substr(0, text_.Caret())) - scrollX_;
}

size_t CMyEdit::PositionAt(int32_t localX) {
  const std::string& t = text_.Text();
  int32_t x = localX - kPaddingX + scrollX_;
  size_t pos = 0;
  while (pos < t.size()) {
    size_t next = text_.NextBoundary(pos);
    int32_t left = measure_(std::string_view(t).substr(0, pos));
    int32_t right = measure_(std::string_view(t).substr(0, next));
    if (x < (left + right) / 2) return pos;
    pos = next;
  }
  return pos;
}

void CMyEdit::StartBlink() {
  caretOn_ = true;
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
  const int32_t caret = measure_(std::string_view(text_.Text()).substr(0, text_.Caret()));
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

int32_t CMyEdit::Draw(ICanvas* canvas) {
  const RECT w = WindowRect();
  canvas->Fill(backColour_, &w);
  const int32_t height = w.bottom - w.top;
  const std::string& t = text_.Text();
  if (text_.HasSelection()) {
    int32_t x0 = w.left + kPaddingX + measure_(std::string_view(t).substr(0, text_.SelectionStart())) - scrollX_;
    int32_t x1 = w.left + kPaddingX + measure_(std::string_view(t).substr(0, text_.SelectionEnd())) - scrollX_;
    RECT sel{std::max(x0, w.left), w.top + 1, std::min(x1, w.right), w.bottom - 1};
    if (sel.right > sel.left) canvas->Fill(selectionColour_, &sel);
  }
  if (caretOn_ && HasFocus()) {
    const int32_t x = w.left + CaretX() + measure_(CompositionText());
    if (x >= w.left && x < w.right) {
      RECT caret{x, w.top + 1, x + 1, w.top + std::max(2, height - 1)};
      canvas->Fill(textColour_, &caret);
    }
  }
  return 0;
}
