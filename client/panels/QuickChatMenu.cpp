/*
 * Shows a pop-up list of fixed chat phrases and hands the clicked one to the send callback. Render
 * paints the title and rows into a colour-keyed bitmap on creation, on opening and when the
 * highlight changes; Draw only copies that bitmap over the frame. Open takes the click focus, and
 * losing it closes the menu. Toggle and the focus handler share swallowToggle_, so one click on
 * the opening button cannot close the menu and open it again.
 */
#include "client/panels/QuickChatMenu.h"

#include "client/widgets/DialogFrame.h"
#include "client/widgets/DrawAlphaImage.h"
#include "interfaces/CanvasModes.h"
#include "platform/Gbk.h"
#include "platform/InputFocus.h"
#include "platform/WindowMessages.h"

namespace {
uint16_t g_referencePixel = 0;
const DeviceContext g_reference{&g_referencePixel, 1, 1, 2, nullptr, nullptr};

constexpr const char* kPhrases[QuickChatMenu::kPhraseCount] = {
    "好厉害。",
    "用不用再来一盘？",
    "青山不改绿水长流，咱们后会有期。",
    "如果上天给我机会再来一次的话，我还会和你打。",
    "终于......我要赢了！",
    "晕~~~，这也行。",
    "我本将心照明月，奈何明月照沟渠！",
    "我是球神我怕谁？",
    "看我一杆清台！",
    "输了要给台费哦！",
    "嘿，交个朋友怎么样？",
    "神啊，救救我啊，我都不进。",
    "MM真厉害！",
    "GG真厉害！",
};
constexpr int32_t kTextLeft = 10;
constexpr uint32_t kTitleColour = 0x8CE6FF;   // warm yellow (0x00BBGGRR)
constexpr uint32_t kPhraseColour = 0xFFFFFF;
constexpr uint32_t kHotColour = 0x00F0FF;     // the highlighted phrase, gold
constexpr uint16_t kHotBand = 0x2A8C;         // a blue band behind it (RGB 565)
}  // namespace

std::string QuickChatMenu::Phrase(int index) {
  if (index < 0 || index >= kPhraseCount) return {};
  return GbkText(kPhrases[index]);
}

// Takes coordinates relative to the menu's corner and gives -1 beside, above or below the rows.
int QuickChatMenu::RowAt(int32_t x, int32_t y) {
  // The check against kFirstRowTop has to precede the division, which rounds toward zero and would
  // count points just above the first row as row 0.
  if (x < 0 || x >= kWidth || y < kFirstRowTop) return -1;
  const int row = (y - kFirstRowTop) / kRowHeight;
  return row < kPhraseCount ? row : -1;
}

int QuickChatMenu::OnCreate() {
  const RECT r = GetLocalRect();
  BuildDialogFrame(frame_, r.right, r.bottom);
  font_ = TextFont::CreatePoint(90, GbkText("宋体"));
  text_.Create(&g_reference, r.right, r.bottom);
  text_.dc.SelectFont(font_);
  text_.dc.SetBkMode(TEXT_TRANSPARENT);
  Render();
  SetVisible(0);
  return 1;
}

void QuickChatMenu::Render() {
  if (!text_.IsValid()) return;
  text_.FillColour(COLOUR_KEY);
  TextDc& dc = text_.dc;
  TextSize size{0, 0};
  dc.GetTextExtent(GbkText("你"), 2, &size);
  // One two-byte GBK character gives the glyph height: a row 8 pixels taller than it starts its
  // text 4 pixels down.
  const int32_t dy = (kRowHeight - size.cy) / 2;
  const char* title = GbkText("快捷语");
  dc.SetTextColor(kTitleColour);
  // The length is in bytes: three GBK characters of two bytes each.
  dc.TextOut(kTextLeft, 4, title, 6);
  for (int i = 0; i < kPhraseCount; ++i) {
    const int32_t top = kFirstRowTop + i * kRowHeight;
    // The band is filled before the phrase is drawn, or it would cover the text.
    if (i == highlighted_) {
      RECT band{4, top, text_.Width() - 8, top + kRowHeight};
      text_.GetSurface()->Fill(kHotBand, &band);
    }
    const std::string p = Phrase(i);
    dc.SetTextColor(i == highlighted_ ? kHotColour : kPhraseColour);
    dc.TextOut(kTextLeft, top + dy, p.c_str(), int32_t(p.size()));
  }
  Invalidate();
}

void QuickChatMenu::SetHighlighted(int row) {
  // Mouse moves within one row end here without repainting the bitmap.
  if (row == highlighted_) return;
  highlighted_ = row;
  Render();
}

void QuickChatMenu::Toggle() {
  // The flag is good for one click: the press has already closed the menu through WM_KILLFOCUS.
  if (swallowToggle_) {
    swallowToggle_ = false;
    return;
  }
  if (IsVisible()) Close();
  else Open();
}

void QuickChatMenu::Open() {
  highlighted_ = -1;
  // Hiding resets highlighted_ without repainting, so the bitmap may still hold the old band until
  // this call.
  Render();
  SetVisible(1);
  // The menu holds the click focus, so a press anywhere else closes it.
  if (Site()) {
    Site()->SetClickFocus(this);
    Site()->BringToTop(this);
  }
}

void QuickChatMenu::OnVisibleChanged(int visible) {
  if (!visible) highlighted_ = -1;
}

int32_t QuickChatMenu::OnMessage(uint32_t msg, uintptr_t, intptr_t lParam, int* handled) {
  switch (msg) {
    case WM_MOUSEMOVE: {
      const RECT w = WindowRect();
      SetHighlighted(RowAt(PointParamX(lParam) - w.left, PointParamY(lParam) - w.top));
      *handled = 1;
      break;
    }
    case WM_MOUSELEAVE: SetHighlighted(-1); break;
    case WM_LBUTTONDOWN: *handled = 1; break;
    case WM_LBUTTONUP: {
      const RECT w = WindowRect();
      const int row = RowAt(PointParamX(lParam) - w.left, PointParamY(lParam) - w.top);
      if (row >= 0) {
        const std::string phrase = Phrase(row);
        // Closes before sending, so the callback runs with the menu already dismissed.
        Close();
        if (send) send(phrase);
      }
      *handled = 1;
      break;
    }
    case WM_KILLFOCUS: {
      // Without this check, a focus loss while hidden with the cursor over the button would set
      // swallowToggle_, and the next Toggle would do nothing.
      if (!IsVisible()) break;
      const POINT p = GetCursorPos();
      // A press on the opening button closes the menu here; the click that
      // follows must not open it again.
      swallowToggle_ = p.x >= toggleButton.left && p.x < toggleButton.right && p.y >= toggleButton.top &&
                       p.y < toggleButton.bottom;
      Close();
      break;
    }
    default: break;
  }
  return 0;
}

int32_t QuickChatMenu::Draw(ICanvas* canvas) {
  const RECT w = WindowRect();
  if (IAlphaSurface* f = frame_.GetSurface()) DrawAlphaImage(canvas, w.left, w.top, f, 0);
  if (ISurface* s = text_.GetSurface()) canvas->Blit(w.left, w.top, s, BLIT_KEYED);
  return 0;
}
