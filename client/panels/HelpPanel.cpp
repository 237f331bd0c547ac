/*
 * Shows a list of questions and the chosen one's answer, painted on an off-screen text layer.
 * OnCreate measures one rectangle per question, and those same rectangles place the text and catch
 * the mouse. Mouse messages change the hovered or selected index and call Render, which repaints
 * the whole layer and asks for a redraw. Draw then only stacks background, text layer and tick.
 */
#include "client/panels/HelpPanel.h"

#include <cstring>

#include "client/panels/HelpTexts.h"
#include "interfaces/CanvasModes.h"
#include "platform/Gbk.h"
#include "platform/TextDc.h"
#include "platform/WindowMessages.h"

namespace {
uint16_t g_referencePixel = 0;
const DeviceContext g_reference{&g_referencePixel, 1, 1, 2, nullptr, nullptr};

constexpr uint32_t kHoverColour = TextRgb(0, 240, 0);
constexpr uint32_t kSelectedColour = TextRgb(255, 204, 0);
constexpr uint32_t kQuestionColour = TextRgb(255, 255, 255);
// Size used when the picture is missing, so the panel still works.
constexpr int32_t kDefaultWidth = 640;
constexpr int32_t kDefaultHeight = 380;

bool Inside(const RECT& r, int32_t x, int32_t y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }
}  // namespace

// The order matters: the picture decides the panel's size, the size decides the text layer's, and
// the font must be selected in that layer before the questions are measured. Render comes last
// because it needs the finished rectangles.
int HelpPanel::OnCreate() {
  background_.Load("image\\Theme\\helpbk.png");
  closeStrip_.LoadFile("image\\Theme\\btn_closehelp.bmp");
  tick_.LoadFile("image\\theme\\gou.bmp");
  const int32_t w = background_.IsValid() ? background_.Width() : kDefaultWidth;
  const int32_t h = background_.IsValid() ? background_.Height() : kDefaultHeight;
  const RECT* r = GetRect();
  SetRectResize(RECT{r->left, r->top, r->left + w, r->top + h});

  close_.Create(this, RECT{kCloseAt.x, kCloseAt.y, kCloseAt.x, kCloseAt.y});
  close_.SetImages(closeStrip_.GetSurface(), 4);

  font_ = TextFont::CreatePoint(100, GbkText("宋体"));
  text_.Create(&g_reference, w - 21, h - 40);
  text_.dc.SelectFont(font_);
  text_.dc.SetBkMode(TEXT_TRANSPARENT);
  int32_t top = 40;
  for (int i = 0; i < kHelpQuestionCount; ++i) {
    const char* q = HelpQuestion(i);
    TextSize size{0, 0};
    text_.dc.GetTextExtent(q, int32_t(std::strlen(q)), &size);
    // Each rectangle is as wide as its own text, and 8 pixels separate the rows: a 13-pixel-high
    // first question spans 40 to 53 and the next starts at 61.
    questions_[size_t(i)] = RECT{20, top, 20 + size.cx, top + size.cy};
    top += size.cy + 8;
  }
  Render();
  return 1;
}

void HelpPanel::Render() {
  if (!text_.IsValid()) return;
  // Wipes the previous answer and colours; what stays in the key colour lets the background
  // through when Draw blits the layer.
  text_.FillColour(COLOUR_KEY);
  for (int i = 0; i < kHelpQuestionCount; ++i) {
    const char* q = HelpQuestion(i);
    // Hover is tested first, so the selected question also turns green under the pointer.
    text_.dc.SetTextColor(i == hovered_ ? kHoverColour : i == selected_ ? kSelectedColour : kQuestionColour);
    text_.dc.TextOut(questions_[size_t(i)].left, questions_[size_t(i)].top, q, int32_t(std::strlen(q)));
  }
  const char* answer = HelpAnswer(selected_);
  text_.dc.SetTextColor(kSelectedColour);
  text_.DrawWrapped(answer, int32_t(std::strlen(answer)), &kAnswerBox, 0, 8);
  Invalidate();
}

// Returns -1 in the gaps between rows and beyond a question's text, which OnMessage takes as no
// question.
int HelpPanel::QuestionAt(int32_t x, int32_t y) const {
  for (int i = 0; i < kHelpQuestionCount; ++i)
    if (Inside(questions_[size_t(i)], x, y)) return i;
  return -1;
}

void HelpPanel::Toggle() { SetVisible(!IsVisible()); }

void HelpPanel::OnVisibleChanged(int visible) {
  MovablePanel::OnVisibleChanged(visible);
  if (!visible || !Parent()) return;
  const RECT p = Parent()->GetLocalRect();
  const RECT r = GetLocalRect();
  // Both local rectangles serve as sizes here: in a parent 800 wide, a 640-wide panel lands at x =
  // 80.
  MoveTo(POINT{(p.right - r.right) / 2, (p.bottom - r.bottom) / 2});
}

int32_t HelpPanel::OnMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam, int* handled) {
  // The mouse position is made relative to the panel, because the question rectangles and the
  // check box are stored that way.
  const RECT w = WindowRect();
  const int32_t x = PointParamX(lParam) - w.left, y = PointParamY(lParam) - w.top;
  switch (msg) {
    case WM_MOUSEMOVE:
      // While the panel is being dragged the hover colour stays as it was.
      if (!Dragging()) {
        const int q = QuestionAt(x, y);
        if (q != hovered_) {
          hovered_ = q;
          Render();
        }
      }
      break;
    case WM_MOUSELEAVE:
      if (hovered_ != -1) {
        hovered_ = -1;
        Render();
      }
      break;
    case WM_LBUTTONDOWN: {
      const int q = QuestionAt(x, y);
      // A click beside the questions keeps the current answer, and a click on the selected one
      // costs no repaint.
      if (q >= 0 && q != selected_) {
        selected_ = q;
        Render();
      }
      if (Inside(kCheckBox, x, y)) {
        // The panel keeps no copy of the setting; Draw asks for it again, so the tick follows what
        // the callback stored.
        if (setShowAtStart) setShowAtStart(!ShowAtStart());
        // The tick starts 2 pixels above the box, so the redrawn area runs from (263, 347) to
        // (278, 363) and not just over the box.
        RECT tick{kTickAt.x, kTickAt.y, kCheckBox.right + 2, kCheckBox.bottom + 2};
        Invalidate(&tick);
        *handled = 1;
        return 0;  // a click on the box does not start a drag
      }
      break;
    }
    case WM_CONTROL_CLICKED:
      if (reinterpret_cast<Control*>(wParam) == &close_) {
        SetVisible(0);
        *handled = 1;
      }
      return 0;
    default: break;
  }
  return MovablePanel::OnMessage(msg, wParam, lParam, handled);
}

int32_t HelpPanel::Draw(ICanvas* canvas) {
  const RECT w = WindowRect();
  background_.Draw(canvas, w.left, w.top, 0);
  if (ISurface* s = text_.GetSurface()) canvas->Blit(w.left, w.top, s, BLIT_KEYED);
  if (!ShowAtStart())
    if (ISurface* t = tick_.GetSurface(); t && t->IsValid())
      canvas->Blit(w.left + kTickAt.x, w.top + kTickAt.y, t, BLIT_KEYED);
  return 0;
}
