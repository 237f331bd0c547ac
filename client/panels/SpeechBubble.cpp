#include "client/panels/SpeechBubble.h"

#include <algorithm>
#include <vector>

#include "client/widgets/DialogFrame.h"
#include "client/widgets/DrawAlphaImage.h"
#include "interfaces/CanvasModes.h"
#include "platform/Gbk.h"
#include "platform/Window.h"
#include "platform/WindowMessages.h"

namespace {
uint16_t g_referencePixel = 0;
const DeviceContext g_reference{&g_referencePixel, 1, 1, 2, nullptr, nullptr};
constexpr uint32_t kWhite = 0xFFFFFF;
}  // namespace

SpeechBubble::~SpeechBubble() {
  if (timerRunning_)
    if (HWND hwnd = GetHwnd()) KillTimer(hwnd, timerId_);
}

int SpeechBubble::OnCreate() {
  const RECT r = GetLocalRect();
  BuildDialogFrame(frame_, r.right, r.bottom);
  font_ = TextFont::CreatePoint(90, GbkText("宋体"));
  surface_.Create(&g_reference, r.right - kTextInset.left - kTextInset.right,
                  r.bottom - kTextInset.top - kTextInset.bottom);
  surface_.dc.SelectFont(font_);
  surface_.dc.SetBkMode(TEXT_TRANSPARENT);
  surface_.dc.SetTextColor(kWhite);
  SetVisible(0);
  return 1;
}

void SpeechBubble::Show(const std::string& gbkText) {
  text_ = gbkText;
  Render();
  SetVisible(1);
  Invalidate();
  if (HWND hwnd = GetHwnd()) {
    // Setting the timer again restarts its 4000 ms.
    SetTimer(hwnd, timerId_, kShowMs);
    timerRunning_ = true;
  }
}

void SpeechBubble::Render() {
  truncated_ = false;
  if (!surface_.IsValid()) return;
  surface_.FillColour(COLOUR_KEY);
  TextDc& dc = surface_.dc;
  const int32_t areaW = surface_.Width(), areaH = surface_.Height();
  TextSize size{0, 0};
  dc.GetTextExtent(GbkText("你"), 2, &size);
  const int32_t charH = std::max(size.cy, 1);
  const int32_t rowStep = charH + 2;

  // Lay the text out into rows of pieces, then draw the rows that fit.
  struct Piece {
    int32_t x;
    size_t start, length;
    ISurface* picture;
  };
  struct Row {
    std::vector<Piece> pieces;
    int32_t height;
    int32_t width;
  };
  std::vector<Row> rows{Row{{}, rowStep, 0}};
  auto place = [&](int32_t w, Piece p, int32_t h) {
    if (rows.back().width + w > areaW && rows.back().width > 0) rows.push_back(Row{{}, rowStep, 0});
    Row& row = rows.back();
    p.x = row.width;
    if (!p.picture && !row.pieces.empty() && !row.pieces.back().picture &&
        row.pieces.back().start + row.pieces.back().length == p.start)
      row.pieces.back().length += p.length;
    else row.pieces.push_back(p);
    row.width += w;
    row.height = std::max(row.height, h);
  };
  const std::string& s = text_;
  for (size_t pos = 0; pos < s.size();) {
    if (s[pos] == '\\') {
      const size_t close = s.find('\\', pos + 1);
      if (close != std::string::npos) {
        // A picture token: shown when it names one of the game emotions,
        // skipped otherwise.
        ISurface* pic = emotions_ ? emotions_->Find(std::string_view(s).substr(pos, close - pos + 1)) : nullptr;
        if (pic) place(pic->GetWidth(), Piece{0, 0, 0, pic}, pic->GetHeight() + 2);
        pos = close + 1;
        continue;
      }
    }
    size_t end = GbkIsLeadByte(s[pos]) ? std::min(pos + 2, s.size()) : pos + 1;
    if (!GbkIsLeadByte(s[pos]) && s[pos] != ' ') {
      // A Latin word moves to the next row whole, unless it is wider than a
      // row, when it is broken where the row ends.
      size_t word = pos;
      while (word < s.size() && s[word] != ' ' && s[word] != '\\' && !GbkIsLeadByte(s[word])) ++word;
      if (dc.RunWidth(s.data() + pos, word - pos) <= areaW) end = word;
    }
    place(dc.RunWidth(s.data() + pos, end - pos), Piece{0, pos, end - pos, nullptr}, rowStep);
    pos = end;
  }

  int32_t y = 0;
  for (size_t r = 0; r < rows.size(); ++r) {
    const Row& row = rows[r];
    const bool lastFitting = r + 1 < rows.size() && y + row.height + rows[r + 1].height > areaH;
    if (y + row.height > areaH) {
      truncated_ = true;
      break;
    }
    for (const Piece& p : row.pieces) {
      if (p.picture) surface_.GetSurface()->Blit(p.x, y + (row.height - p.picture->GetHeight()) / 2, p.picture, BLIT_KEYED);
      else dc.TextOut(p.x, y + (row.height - charH) / 2, s.data() + p.start, int32_t(p.length));
    }
    if (lastFitting) {
      // The rest does not fit: the last row that does ends in "...".
      truncated_ = true;
      const int32_t dotsW = dc.RunWidth("...", 3);
      RECT tail{std::max(0, areaW - dotsW), y, areaW, y + row.height};
      surface_.GetSurface()->Fill(COLOUR_KEY, &tail);
      dc.TextOut(tail.left, y + (row.height - charH) / 2, "...", 3);
      break;
    }
    y += row.height;
  }
  Invalidate();
}

int32_t SpeechBubble::OnMessage(uint32_t msg, uintptr_t wParam, intptr_t, int* handled) {
  if (msg == WM_TIMER && wParam == timerId_) {
    SetVisible(0);
    *handled = 1;
  }
  return 0;
}

void SpeechBubble::OnVisibleChanged(int visible) {
  if (visible || !timerRunning_) return;
  timerRunning_ = false;
  if (HWND hwnd = GetHwnd()) KillTimer(hwnd, timerId_);
}

int32_t SpeechBubble::Draw(ICanvas* canvas) {
  const RECT w = WindowRect();
  if (IAlphaSurface* f = frame_.GetSurface()) DrawAlphaImage(canvas, w.left, w.top, f, 0);
  if (ISurface* s = surface_.GetSurface())
    canvas->Blit(w.left + kTextInset.left, w.top + kTextInset.top, s, BLIT_KEYED);
  return 0;
}
