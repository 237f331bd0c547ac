/*
 * Lists a folder's recordings and reports the one clicked. Refresh or SetEntries hands the entries
 * to Assign, which resets scrolling and selection; RedrawList then renders the visible rows into
 * an off-screen bitmap, loading each label on first need. Draw only composes the prepared bitmaps
 * and the highlight. Mouse messages are mapped to entry indices by RowAt, and a press and release
 * on the same entry calls onChoose.
 */
#include "client/replay/ReplayListPanel.h"

#include "client/replay/ReplayFileName.h"
#include "client/replay/ReplayLabel.h"
#include "client/replay/ReplayReader.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "client/widgets/DialogFrame.h"
#include "client/widgets/DrawAlphaImage.h"
#include "platform/FilePath.h"
#include "platform/Files.h"
#include "platform/Gbk.h"
#include "platform/TextFont.h"
#include "platform/WindowMessages.h"

namespace {
uint16_t g_referencePixel = 0;
const DeviceContext g_reference{&g_referencePixel, 1, 1, 2, nullptr, nullptr};

constexpr int32_t kListLeft = 12, kListTop = 34, kScrollWidth = 14;
// 320 - 24 - 14 - 2 gives 280 pixels, which leaves a 2-pixel gap before the scroll bar.
constexpr int32_t kListWidth = ReplayListPanel::kWidth - 2 * kListLeft - kScrollWidth - 2;
constexpr int32_t kListHeight = ReplayListPanel::kRowHeight * ReplayListPanel::kVisibleRows;

// Packs 8-bit channels into 5-6-5 by dropping low bits: (60, 110, 170) becomes 7, 27, 21, or
// 0x3B75.
constexpr uint16_t Rgb(int r, int g, int b) { return uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)); }

void SetUpText(TextBitmap& text, int32_t w, int32_t h, int weight = 400) {
  text.Create(&g_reference, w, h);
  text.dc.SelectFont(TextFont::CreatePoint(90, GbkText("宋体"), weight));
  text.dc.SetBkMode(TEXT_TRANSPARENT);
  text.dc.SetTextColor(TextRgb(255, 255, 231));
}

// A name without its ".cvr", as the list shows it.
std::string Shown(const std::string& nameGbk) {
  // IsReplayFileName guarantees more than four bytes, so the subtraction cannot wrap.
  return IsReplayFileName(nameGbk) ? nameGbk.substr(0, nameGbk.size() - 4) : nameGbk;
}
}  // namespace

RECT ReplayListPanel::ListRect() const { return RECT{kListLeft, kListTop, kListLeft + kListWidth, kListTop + kListHeight}; }

int ReplayListPanel::OnCreate() {
  BuildDialogFrame(background_, kWidth, kHeight);
  SetUpText(title_, kWidth - 60, 20, 700);
  const char* title = GbkText("播放录像");
  RECT tr{0, 0, kWidth - 60, 20};
  title_.FillColour(COLOUR_KEY);
  title_.dc.DrawText(title, int32_t(std::char_traits<char>::length(title)), &tr, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
  SetUpText(list_, kListWidth, kListHeight);
  SetUpText(footer_, kWidth - 24, 20);
  closeStrip_.LoadFile("image\\theme\\video\\btn_exitplayer.bmp");
  close_.Create(this, RECT{kWidth - 44, 7, kWidth - 14, 25});
  if (closeStrip_.GetSurface() && closeStrip_.IsValid()) close_.SetImages(closeStrip_.GetSurface(), 4);
  scroll_.Create(this, RECT{kListLeft + kListWidth + 2, kListTop, kListLeft + kListWidth + 2 + kScrollWidth,
                            kListTop + kListHeight});
  // Turns the bar's fraction into a first row, rounded to the nearest: 25 entries give a range of
  // 15, so 0.5 scrolls to row 8. The range is worked out on each call because the list can change.
  scroll_.owner = [this](float fraction) {
    const int32_t range = std::max<int32_t>(0, int32_t(entries_.size()) - kVisibleRows);
    ScrollTo(int32_t(fraction * float(range) + 0.5f));
  };
  // Entries assigned before creation are drawn now, since RedrawList does nothing until list_ is
  // valid.
  RedrawList();
  return 1;
}

void ReplayListPanel::Refresh(const std::string& folderGbk) {
  std::vector<Entry> found;
  const std::filesystem::path folder = ResolvePath(folderGbk);
  for (const FileEntry& f : ListFiles(folderGbk + "\\*.cvr")) {
    if (f.isDirectory) continue;
    std::filesystem::path path;
    if (!JoinInFolder(folder, f.nameGbk, &path)) continue;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) continue;
    // The seconds count from the file clock's own epoch, so they serve for comparing files, not
    // for showing a date. An unreadable time counts as 0.
    const auto t = std::filesystem::last_write_time(path, ec);
    const int64_t seconds =
        ec ? 0 : std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
    found.push_back({f.nameGbk, seconds, {}});
  }
  // Newest first; files of the same second by name, newest name first.
  std::sort(found.begin(), found.end(), [](const Entry& a, const Entry& b) {
    return a.modified != b.modified ? a.modified > b.modified : a.nameGbk > b.nameGbk;
  });
  Assign(std::move(found), folderGbk);
}

// The empty folder makes RedrawList show names for entries without a label instead of opening
// files.
void ReplayListPanel::SetEntries(std::vector<Entry> entries) { Assign(std::move(entries), ""); }

void ReplayListPanel::Assign(std::vector<Entry> entries, const std::string& folderGbk) {
  entries_ = std::move(entries);
  folderGbk_ = folderGbk;
  // The entries are already newest first, so cutting the tail drops the oldest.
  if (entries_.size() > kMaxEntries) entries_.resize(kMaxEntries);
  first_ = 0;
  // Both are indices into the old list; a press kept across a refresh could otherwise choose a
  // different file on release.
  hover_ = pressed_ = -1;
  RedrawList();
}

void ReplayListPanel::ScrollTo(int32_t firstRow) {
  // The lower bound of 0 keeps the clamp limits in order when fewer than ten entries exist.
  const int32_t range = std::max<int32_t>(0, int32_t(entries_.size()) - kVisibleRows);
  firstRow = std::clamp(firstRow, 0, range);
  if (firstRow == first_) return;
  first_ = firstRow;
  RedrawList();
}

void ReplayListPanel::RedrawList() {
  if (!list_.IsValid()) return;
  list_.FillColour(COLOUR_KEY);
  for (int32_t row = 0; row < kVisibleRows; ++row) {
    const size_t i = size_t(first_ + row);
    if (i >= entries_.size()) break;
    Entry& e = entries_[i];
    // The label is stored in the entry, so scrolling back does not read the file again. One redraw
    // opens at most the ten visible files.
    if (e.labelGbk.empty()) {
      std::filesystem::path path;
      if (!folderGbk_.empty() && JoinInFolder(ResolvePath(folderGbk_), e.nameGbk, &path))
        e.labelGbk = ReplayLabel(ReadReplayFile(path), e.nameGbk);
      else
        e.labelGbk = Shown(e.nameGbk);
    }
    const std::string& text = e.labelGbk;
    RECT r{4, row * kRowHeight, kListWidth - 4, (row + 1) * kRowHeight};
    list_.dc.DrawText(text.c_str(), int32_t(text.size()), &r,
                      DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  footer_.FillColour(COLOUR_KEY);
  char text[128];
  if (entries_.empty()) std::snprintf(text, sizeof text, "%s", GbkText("录像文件夹中没有录像文件"));
  else std::snprintf(text, sizeof text, GbkText("共 %d 个录像，点击名称播放"), int(entries_.size()));
  RECT fr{0, 0, kWidth - 24, 20};
  footer_.dc.DrawText(text, int32_t(std::char_traits<char>::length(text)), &fr, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
  scroll_.SetScrollInfo(int32_t(entries_.size()), kVisibleRows, first_);
  Invalidate();
}

int32_t ReplayListPanel::RowAt(int32_t x, int32_t y) {
  const RECT w = WindowRect();
  const RECT l = ListRect();
  const int32_t lx = x - w.left - l.left, ly = y - w.top - l.top;
  // Negative offsets must be rejected before the division, which rounds toward zero: -5 / 20 is 0
  // and would hit the first row.
  if (lx < 0 || ly < 0 || lx >= kListWidth || ly >= kListHeight) return -1;
  // With first_ at 7, a point 45 pixels down is in visible row 2, so entry 9.
  const int32_t i = first_ + ly / kRowHeight;
  return i < int32_t(entries_.size()) ? i : -1;
}

int32_t ReplayListPanel::Draw(ICanvas* canvas) {
  const RECT w = WindowRect();
  DrawAlphaImage(canvas, w.left, w.top, background_.GetSurface(), 4);
  canvas->Blit(w.left + 14, w.top + 8, title_.GetSurface(), BLIT_KEYED);
  const RECT l = ListRect();
  RECT box{w.left + l.left, w.top + l.top, w.left + l.right, w.top + l.bottom};
  canvas->FillRect(&box, Rgb(8, 16, 28), 0, 160);
  // While a row is held down it stays highlighted, even if the pointer moves over another.
  const int32_t highlighted = pressed_ >= 0 ? pressed_ : hover_;
  // The index refers to the whole list, so a row scrolled out of view gets no highlight; -1 fails
  // too, as first_ is never negative.
  if (highlighted >= first_ && highlighted < first_ + kVisibleRows) {
    const int32_t top = box.top + (highlighted - first_) * kRowHeight;
    RECT row{box.left, top, box.right, top + kRowHeight};
    canvas->FillRect(&row, Rgb(60, 110, 170), 0, pressed_ >= 0 ? 220 : 150);
  }
  // Copied after the highlight so that the text lies on top of it.
  canvas->Blit(box.left, box.top, list_.GetSurface(), BLIT_KEYED);
  canvas->Blit(w.left + 14, w.top + l.bottom + 6, footer_.GetSurface(), BLIT_KEYED);
  return 0;
}

int32_t ReplayListPanel::OnMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam, int* handled) {
  switch (msg) {
    case WM_CONTROL_CLICKED:
      // The sender is identified by its address; clicks from other controls go on to the base
      // class.
      if (wParam == uintptr_t(&close_)) {
        *handled = 1;
        SetVisible(0);
        return 0;
      }
      break;
    case WM_MOUSEWHEEL: {
      // wParam's high word: the wheel distance, 120 per notch, up positive.
      const int16_t delta = int16_t((wParam >> 16) & 0xFFFF);
      // Only the direction counts: distances of 120 and 240 both move three rows. ScrollTo clamps
      // at the ends.
      ScrollTo(first_ + (delta > 0 ? -3 : 3));
      *handled = 1;
      return 0;
    }
    case WM_MOUSEMOVE: {
      const int32_t row = RowAt(PointParamX(lParam), PointParamY(lParam));
      if (row != hover_) {
        hover_ = row;
        Invalidate();
      }
      // Left unhandled so that MovablePanel sees the movement too.
      break;
    }
    case WM_MOUSELEAVE:
      if (hover_ != -1) {
        hover_ = -1;
        Invalidate();
      }
      break;
    case WM_LBUTTONDOWN: {
      const int32_t row = RowAt(PointParamX(lParam), PointParamY(lParam));
      // A press on a row is consumed here; one elsewhere, including below the last entry, reaches
      // MovablePanel.
      if (row >= 0) {
        pressed_ = row;
        Invalidate();
        *handled = 1;
        return 0;
      }
      break;
    }
    case WM_LBUTTONUP:
      if (pressed_ >= 0) {
        const int32_t row = RowAt(PointParamX(lParam), PointParamY(lParam));
        const int32_t chosen = pressed_;
        // Cleared before the callback and for every release, so releasing off the row cancels the
        // choice.
        pressed_ = -1;
        Invalidate();
        *handled = 1;
        // Both values are entry indices, so scrolling the list between press and release also
        // cancels when another entry is now under the pointer.
        if (row == chosen && size_t(chosen) < entries_.size()) {
          // Copied because the callback may refresh the list, which would destroy the entry while
          // its name is in use.
          const std::string name = entries_[size_t(chosen)].nameGbk;
          if (onChoose) onChoose(name);
        }
        return 0;
      }
      break;
    default: break;
  }
  return MovablePanel::OnMessage(msg, wParam, lParam, handled);
}
