#include "client/panels/MessageHistory.h"

#include <algorithm>
#include <cmath>

#include "interfaces/CanvasModes.h"
#include "platform/Gbk.h"
#include "platform/Window.h"
#include "platform/WindowMessages.h"

namespace {
uint16_t g_referencePixel = 0;
const DeviceContext g_reference{&g_referencePixel, 1, 1, 2, nullptr, nullptr};

constexpr uint32_t kHintColour = 0x5D7FC7;
constexpr uint16_t kBaseColour = 0x10C4;  // RGB(16, 24, 32)
// Where the start and practice buttons sit, and the table area (the table
// view's rectangle, 0,75-800,519) shrunk by 10 pixels on each side.
constexpr POINT kStartButtonSpot{335, 524};
constexpr POINT kPracticeButtonSpot{540, 524};
constexpr RECT kTableInner{10, 85, 790, 509};
constexpr POINT kOffTable{54, 490};
// Room kept free at the right end of each row.
constexpr int32_t kRightMargin = 4;

// False while the scroll bar holds the mouse (its thumb is being dragged).
bool ThumbIsFree(MessageHistory* panel) { return panel->Children().Capture() != &panel->ScrollBar(); }

bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// The end of the token starting at pos: one two-byte character, one blank,
// or a run of single-byte characters up to a blank or a two-byte character,
// so Latin words wrap whole and Chinese wraps between any two characters.
size_t TokenEnd(const std::string& s, size_t pos) {
  const uint8_t c = uint8_t(s[pos]);
  if (GbkIsLeadByte(c)) return std::min(pos + 2, s.size());
  if (c == ' ' || c == '\r' || c == '\n') return pos + 1;
  size_t end = pos;
  while (end < s.size() && s[end] != ' ' && s[end] != '\r' && s[end] != '\n' && !GbkIsLeadByte(s[end])) ++end;
  return end;
}

size_t CharEnd(const std::string& s, size_t pos) {
  return GbkIsLeadByte(s[pos]) ? std::min(pos + 2, s.size()) : pos + 1;
}
}  // namespace

MessageHistory::MessageHistory(Clock& clock) : clock_(clock) {}

MessageHistory::~MessageHistory() = default;

int MessageHistory::OnCreate() {
  background_.Load("image\\theme\\HistoryMsgBK.png");
  if (background_.IsValid() && background_.Width() > 20 + 32) areaWidth_ = background_.Width() - 20;

  struct ButtonPlace {
    SkinButton& button;
    XBitmap& strip;
    const char* file;
    POINT at;
  };
  const ButtonPlace buttons[] = {
      {close_, closeStrip_, "image\\theme\\btn_close.bmp", {308, 2}},
      {up_, upStrip_, "image\\theme\\btn_historymsg_up.bmp", {308, 16}},
      {down_, downStrip_, "image\\theme\\btn_historymsg_down.bmp", {308, 69}},
      {referee_, refereeOnStrip_, "image\\theme\\btn_disablesystemmsg.bmp", {290, 2}},
      {clear_, clearStrip_, "image\\theme\\btn_clearhistorymsg.bmp", {272, 2}},
  };
  refereeOffStrip_.LoadFile("image\\theme\\btn_enableSystemmsg.bmp");
  for (const ButtonPlace& b : buttons) {
    b.strip.LoadFile(b.file);
    b.button.Create(this, RECT{b.at.x, b.at.y, b.at.x, b.at.y});
    b.button.SetImages(b.strip.GetSurface(), 4);
    b.button.listener = this;
  }
  ShowRefereeLook();

  font_ = TextFont::CreatePoint(90, GbkText("宋体"));
  hint_.Create(this, RECT{160, 3, 270, 20});
  hint_.SetFont(font_);
  hint_.SetColour(kHintColour);
  hint_.SetFlags(TextLabel::ONE_LINE | TextLabel::RIGHT);

  scroll_.Create(this, RECT{308, 32, 322, 68});
  scroll_.owner = [this](float fraction) { ScrollTo(fraction); };

  text_.Create(&g_reference, areaWidth_, kVisibleHeight);
  text_.dc.SelectFont(font_);
  text_.dc.SetBkMode(TEXT_TRANSPARENT);
  TextSize size{0, 0};
  const char* ni = GbkText("你");
  if (text_.dc.GetTextExtent(ni, 2, &size) && size.cy > 0) {
    charHeight_ = size.cy;
    rowStep_ = size.cy + 4;
  }
  // Lines that arrived before the panel existed are laid out now.
  total_ = 0;
  for (Entry& e : lines_) {
    Layout(e);
    total_ += e.height;
  }
  ShowNewest();
  return 1;
}

void MessageHistory::ShowRefereeLook() {
  XBitmap& strip = RefereeOn() ? refereeOnStrip_ : refereeOffStrip_;
  referee_.SetImages(strip.GetSurface(), 4);
}

// Layout ----------------------------------------------------------------------

void MessageHistory::Layout(Entry& e) {
  e.pieces.clear();
  const int32_t maxX = std::max<int32_t>(areaWidth_ - kRightMargin, 16);
  std::vector<int32_t> rowHeights{rowStep_};
  std::vector<size_t> rowOf;  // row of each piece
  int32_t x = 0;
  auto newRow = [&] {
    rowHeights.push_back(rowStep_);
    x = 0;
  };
  auto width = [&](const std::string& s, size_t from, size_t to) {
    return text_.dc.RunWidth(s.data() + from, to - from);
  };
  auto addRun = [&](bool prefix, size_t start, size_t end, int32_t w) {
    const size_t row = rowHeights.size() - 1;
    if (!e.pieces.empty() && rowOf.back() == row && e.pieces.back().prefix == prefix && !e.pieces.back().picture &&
        e.pieces.back().start + e.pieces.back().length == start) {
      e.pieces.back().length += uint32_t(end - start);
    } else {
      Piece p;
      p.x = x;
      p.start = uint32_t(start);
      p.length = uint32_t(end - start);
      p.prefix = prefix;
      e.pieces.push_back(p);
      rowOf.push_back(row);
    }
    x += w;
  };
  // breaks: a CR LF or a lone LF starts a new row (unless it ends the text)
  // and is not drawn; a lone CR is dropped.
  auto flow = [&](const std::string& s, bool prefix, bool breaks) {
    size_t pos = 0;
    while (pos < s.size()) {
      if (breaks && (s[pos] == '\r' || s[pos] == '\n')) {
        const bool lineBreak = s[pos] == '\n' || (pos + 1 < s.size() && s[pos + 1] == '\n');
        pos += s[pos] == '\r' && lineBreak ? 2 : 1;
        if (lineBreak && pos < s.size()) newRow();
        continue;
      }
      size_t end = TokenEnd(s, pos);
      int32_t w = width(s, pos, end);
      if (x + w > maxX && x > 0) {
        newRow();
        if (s[pos] == ' ') {  // a blank that ends a row is not carried over
          pos = end;
          continue;
        }
      }
      if (x + w > maxX) {
        // A word longer than a whole row: as many characters as fit (at
        // least one, so the layout always moves on).
        size_t cut = CharEnd(s, pos);
        while (cut < end && width(s, pos, CharEnd(s, cut)) <= maxX) cut = CharEnd(s, cut);
        end = cut;
        w = width(s, pos, end);
      }
      addRun(prefix, pos, end, w);
      pos = end;
    }
  };

  flow(e.line.prefix, true, false);
  if (e.picture) {
    const int32_t pw = e.picture->GetWidth(), ph = e.picture->GetHeight();
    if (x + pw > maxX && x > 0) newRow();
    Piece p;
    p.x = x + 1;
    p.picture = true;
    e.pieces.push_back(p);
    rowOf.push_back(rowHeights.size() - 1);
    rowHeights.back() = std::max(rowHeights.back(), ph + 2);
    x += pw + 2;
  } else {
    flow(e.line.text, false, e.line.lineBreaksStartRows);
  }

  std::vector<int32_t> rowTops(rowHeights.size(), 0);
  int32_t top = 0;
  for (size_t r = 0; r < rowHeights.size(); ++r) {
    rowTops[r] = top;
    top += rowHeights[r];
  }
  for (size_t i = 0; i < e.pieces.size(); ++i) {
    const int32_t h = e.pieces[i].picture ? e.picture->GetHeight() : charHeight_;
    e.pieces[i].y = rowTops[rowOf[i]] + (rowHeights[rowOf[i]] - h) / 2;
  }
  e.height = top;
}

// Lines -----------------------------------------------------------------------

void MessageHistory::AddLine(const HistoryLine& line) {
  Entry e;
  e.line = line;
  if (line.isPicture && findEmotion) {
    // The emotion list reads every '*' of the name as '.'.
    ISurface* picture = findEmotion(line.text);
    e.picture = picture && picture->IsValid() ? picture : nullptr;
  }
  // A picture that is not one of ours is shown as its text.
  e.line.isPicture = e.picture != nullptr;
  Layout(e);
  total_ += e.height;
  lines_.push_back(std::move(e));
  while (lines_.size() > kMaxLines) {
    total_ -= lines_.front().height;
    lines_.pop_front();
  }
  ShowNewest();
}

void MessageHistory::ShowNewest() {
  offset_ = total_ > kVisibleHeight ? kVisibleHeight - total_ : 0;
  Render();
  UpdateScrollBar();
}

void MessageHistory::Clear() {
  lines_.clear();
  total_ = 0;
  offset_ = 0;
  Render();
  UpdateScrollBar();
  hint_.SetText("");
}

void MessageHistory::UpdateScrollBar() {
  scroll_.SetScrollInfo(total_, kVisibleHeight, -offset_);
  const int scrollable = total_ >= kVisibleHeight;
  up_.SetControlEnabled(scrollable);
  down_.SetControlEnabled(scrollable);
  clear_.SetControlEnabled(!lines_.empty());
}

void MessageHistory::Render() {
  if (!text_.IsValid()) return;
  text_.FillColour(COLOUR_KEY);
  ISurface* target = text_.GetSurface();
  // The first line that reaches into view, found from the nearer end: the
  // newest lines are shown most of the time, and the list may be long.
  size_t first = 0;
  int32_t y = offset_;
  if (-offset_ > total_ / 2) {
    first = lines_.size();
    y = offset_ + total_;
    while (first > 0 && y > 0) y -= lines_[--first].height;
  }
  for (size_t i = first; i < lines_.size(); ++i) {
    const Entry& e = lines_[i];
    if (y >= kVisibleHeight) break;
    if (y + e.height > 0) {
      for (const Piece& p : e.pieces) {
        // A row scrolled partly above the area is left out: a sliver of cut
        // glyphs under the title reads as noise.
        if (y + p.y < 0) continue;
        if (p.picture) {
          target->Blit(p.x, y + p.y, e.picture, BLIT_KEYED);
          continue;
        }
        const std::string& s = p.prefix ? e.line.prefix : e.line.text;
        text_.dc.SetTextColor(p.prefix ? e.line.prefixColour : e.line.textColour);
        text_.dc.TextOut(p.x, y + p.y, s.data() + p.start, int32_t(p.length));
      }
    }
    y += e.height;
  }
  RECT area{kTextLeft, kTextTop, kTextLeft + areaWidth_, kTextTop + kVisibleHeight};
  Invalidate(&area);
}

// Scrolling -------------------------------------------------------------------

void MessageHistory::ScrollUp() {
  if (total_ < kVisibleHeight || offset_ == 0) return;
  offset_ = std::min(0, offset_ + rowStep_);
  Render();
  UpdateScrollBar();
}

void MessageHistory::ScrollDown() {
  const int32_t bottom = kVisibleHeight - total_;
  if (total_ < kVisibleHeight || offset_ == bottom) return;
  offset_ = std::max(bottom, offset_ - rowStep_);
  Render();
  UpdateScrollBar();
}

void MessageHistory::ScrollTo(float fraction) {
  if (total_ < kVisibleHeight) return;
  if (!(fraction >= 0.0f)) fraction = 0.0f;  // NaN too
  if (fraction > 1.0f) fraction = 1.0f;
  const int32_t range = total_ - kVisibleHeight;
  const int32_t a = int32_t(float(range) * fraction);
  // Whole rows from the top, except at the very end: the thumb at the bottom
  // shows the newest line, not the row grid's last full step before it.
  offset_ = a >= range ? -range : std::min(0, -(a - a % rowStep_));
  Render();
  // While the thumb is dragged it is where the mouse put it.
  if (ThumbIsFree(this)) UpdateScrollBar();
}

// Messages --------------------------------------------------------------------

int32_t MessageHistory::OnMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam, int* handled) {
  switch (msg) {
    case WM_CONTROL_CLICKED: {
      Control* from = reinterpret_cast<Control*>(wParam);
      if (from == &up_) ScrollUp();
      else if (from == &down_) ScrollDown();
      else if (from == &clear_) Clear();
      else if (from == &close_) SetVisible(0);
      else if (from == &referee_) {
        const bool on = !RefereeOn();
        if (setRefereeLinesOn) setRefereeLinesOn(on);
        ShowRefereeLook();
        hint_.SetText(GbkText(on ? "不允许显示裁判消息" : "允许显示裁判消息"));
      } else {
        return 0;
      }
      *handled = 1;
      return 0;
    }
    case WM_TIMER:
      // The frame tick is everyone's: it is used, never consumed.
      if (wParam == FRAME_TIMER_ID) OnFrame();
      return 0;
    case WM_MOUSEWHEEL: {
      const int16_t delta = int16_t(uint16_t((wParam >> 16) & 0xFFFF));
      if (delta > 0) ScrollUp();
      else if (delta < 0) ScrollDown();
      *handled = 1;
      return 0;
    }
    default: break;
  }
  return MovablePanel::OnMessage(msg, wParam, lParam, handled);
}

void MessageHistory::OnHoverEnter(Control* button) {
  if (button == &referee_) hint_.SetText(GbkText(RefereeOn() ? "不允许显示裁判消息" : "允许显示裁判消息"));
  else if (button == &clear_) hint_.SetText(GbkText("清空信息"));
  if (hoverSound) hoverSound();
}

void MessageHistory::OnHoverLeave(Control*) { hint_.SetText(""); }

int32_t MessageHistory::Draw(ICanvas* canvas) {
  const RECT w = WindowRect();
  // A dark base under the (translucent) background: the buttons and the
  // table beneath must not show through the lines.
  RECT base{w.left + 1, w.top + 1, w.right - 1, w.bottom - 1};
  canvas->Fill(kBaseColour, &base);
  background_.Draw(canvas, w.left, w.top, 0);
  if (ISurface* s = text_.GetSurface()) canvas->Blit(w.left + kTextLeft, w.top + kTextTop, s, BLIT_KEYED);
  return 0;
}

void MessageHistory::OnVisibleChanged(int visible) {
  MovablePanel::OnVisibleChanged(visible);
  if (!visible && sliding_) EndSlide();
}

// Sliding ---------------------------------------------------------------------

void MessageHistory::KeepOffButtons() {
  if (!IsVisible()) return;
  const RECT r = *GetRect();
  if (Inside(r, kStartButtonSpot) || Inside(r, kPracticeButtonSpot)) SlideTo(POINT{kHome.left, kHome.top});
}

void MessageHistory::KeepOffTable() {
  if (!IsVisible()) return;
  const RECT r = *GetRect();
  if (r.left < 220 && r.bottom >= 523) {
    SlideTo(kOffTable);
    return;
  }
  const POINT corners[4] = {{r.left, r.top}, {r.right, r.top}, {r.left, r.bottom}, {r.right, r.bottom}};
  if (r.top < kTableInner.bottom && std::any_of(std::begin(corners), std::end(corners),
                                                [](POINT p) { return Inside(kTableInner, p); }))
    SlideTo(kOffTable);
}

void MessageHistory::SlideTo(POINT target) {
  if (sliding_) EndSlide();
  const RECT* r = GetRect();
  slideFrom_ = POINT{r->left, r->top};
  slideTo_ = target;
  slideStart_ = clock_.TickCount();
  sliding_ = true;
  MoveTo(slideFrom_);
}

void MessageHistory::OnFrame() {
  if (!sliding_) return;
  const int32_t dx = slideTo_.x - slideFrom_.x, dy = slideTo_.y - slideFrom_.y;
  const int32_t distance = std::max(std::abs(dx), std::abs(dy));
  const uint32_t elapsed = clock_.TickCount() - slideStart_;
  // A slide of no distance ends at its first tick.
  if (distance == 0 || kSlideSpeed * elapsed > distance) {
    EndSlide();
    return;
  }
  const double t = kSlideSpeed * elapsed / distance;
  MoveTo(POINT{int32_t(std::trunc(slideFrom_.x + t * dx)), int32_t(std::trunc(slideFrom_.y + t * dy))});
}

void MessageHistory::EndSlide() {
  sliding_ = false;
  MoveTo(slideTo_);
  if (HWND hwnd = GetHwnd()) PostMessage(hwnd, WM_ANIMATION_FINISHED, uintptr_t(this), 0);
}
