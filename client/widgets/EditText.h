#pragma once
// The text of a one-line edit box: GBK bytes with a caret and a selection,
// edited so that a two-byte character is never split and the text never
// grows past its byte limit. Positions are byte offsets that always lie on a
// character boundary.
#include <cstddef>
#include <string>
#include <string_view>

class EditText {
 public:
  static constexpr size_t kDefaultLimit = 1024;

  explicit EditText(size_t limitBytes = kDefaultLimit) : limit_(limitBytes) {}

  const std::string& Text() const { return text_; }
  size_t Limit() const { return limit_; }
  // Replaces the whole text (cut to the limit on a character boundary);
  // the caret goes to the end.
  void SetText(std::string_view gbk);
  void Clear() { SetText({}); }

  size_t Caret() const { return caret_; }
  size_t Anchor() const { return anchor_; }
  bool HasSelection() const { return caret_ != anchor_; }
  size_t SelectionStart() const { return caret_ < anchor_ ? caret_ : anchor_; }
  size_t SelectionEnd() const { return caret_ < anchor_ ? anchor_ : caret_; }
  std::string SelectedText() const;

  // Types or pastes text over the selection. Only the first line is taken and
  // control characters are left out; what does not fit under the limit is
  // cut on a character boundary. Returns the bytes inserted.
  size_t Insert(std::string_view gbk);
  // Deletes the selection, or the character before (Backspace) or after
  // (Delete) the caret. False when there was nothing to delete.
  bool Backspace();
  bool Delete();
  bool DeleteSelection();

  // Caret moves; with extend the anchor stays, growing the selection.
  void MoveLeft(bool extend);
  void MoveRight(bool extend);
  void Home(bool extend);
  void End(bool extend);
  void SelectAll();
  // Puts the caret at pos, moved back to the start of the character it falls in.
  void SetCaret(size_t pos, bool extend);

  // Character boundaries around pos.
  size_t PreviousBoundary(size_t pos) const;
  size_t NextBoundary(size_t pos) const;
  // pos itself when it is a boundary, else the start of its character.
  size_t BoundaryAtOrBefore(size_t pos) const;

 private:
  std::string text_;
  size_t limit_;
  size_t caret_ = 0;
  size_t anchor_ = 0;
};
