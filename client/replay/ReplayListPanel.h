#pragma once
// The in-game list of recordings: a movable panel with the replay folder's
// ".cvr" files, newest first, in a scrollable list (wheel or scroll bar).
// Each row tells the recording's date, players and shots, read from the file
// when the row first comes into view (a folder may hold thousands). Clicking
// a row asks the owner to play that file; the close button hides the panel. The list holds names only: the owner opens them through the
// folder (ReplayController::OpenInFolder), never as paths.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/widgets/MovablePanel.h"
#include "client/widgets/SkinButton.h"
#include "client/widgets/SkinScrollBar.h"
#include "client/widgets/TextBitmap.h"
#include "client/widgets/XAlphaBitmap.h"
#include "client/widgets/XBitmap.h"

class ReplayListPanel : public MovablePanel {
 public:
  static constexpr int32_t kWidth = 320;
  static constexpr int32_t kHeight = 270;
  static constexpr int32_t kRowHeight = 20;
  static constexpr int32_t kVisibleRows = 10;
  // More files than this are not listed (the oldest are left out).
  static constexpr size_t kMaxEntries = 2000;

  struct Entry {
    std::string nameGbk;  // file name within the folder
    int64_t modified = 0; // seconds, for the order
    std::string labelGbk; // what the row shows; read from the file when first seen
  };

  // Reads the folder again (GBK program path) and shows its newest files
  // from the top of the list.
  void Refresh(const std::string& folderGbk);
  // The same with a list made elsewhere, already newest first (tests).
  void SetEntries(std::vector<Entry> entries);
  const std::vector<Entry>& Entries() const { return entries_; }
  int32_t FirstVisible() const { return first_; }
  void ScrollTo(int32_t firstRow);
  // The entry under a window point, or -1.
  int32_t RowAt(int32_t x, int32_t y);

  // The player chose a file (its name within the folder, GBK).
  std::function<void(const std::string& nameGbk)> onChoose;

  SkinButton& CloseButton() { return close_; }

 protected:
  int OnCreate() override;
  int32_t Draw(ICanvas* canvas) override;
  int32_t OnMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam, int* handled) override;

 private:
  void Assign(std::vector<Entry> entries, const std::string& folderGbk);
  void RedrawList();
  RECT ListRect() const;  // local

  XAlphaBitmap background_;
  TextBitmap title_;
  TextBitmap list_;
  TextBitmap footer_;
  XBitmap closeStrip_;
  SkinButton close_;
  SkinScrollBar scroll_;
  std::vector<Entry> entries_;
  std::string folderGbk_;  // where the rows' files are read from; empty: rows show names
  int32_t first_ = 0;
  int32_t hover_ = -1;
  int32_t pressed_ = -1;
};
