#include "client/widgets/EditText.h"

#include "platform/Gbk.h"

namespace {
// Width of the character starting at text[i]: a lead byte with nothing after
// it counts as one byte, so a damaged tail never reads past the end.
size_t CharWidth(std::string_view text, size_t i) {
  return GbkIsLeadByte(text[i]) && i + 1 < text.size() ? 2 : 1;
}
}  // namespace

void EditText::SetText(std::string_view gbk) {
  text_.clear();
  caret_ = anchor_ = 0;
  Insert(gbk);
}

std::string EditText::SelectedText() const { return text_.substr(SelectionStart(), SelectionEnd() - SelectionStart()); }

size_t EditText::BoundaryAtOrBefore(size_t pos) const {
  if (pos >= text_.size()) return text_.size();
  // GBK second bytes overlap the lead-byte range, so boundaries are only
  // known by walking from the start.
  size_t i = 0;
  while (i < text_.size()) {
    size_t next = i + CharWidth(text_, i);
    if (next > pos) return i;
    i = next;
  }
  return i;
}

size_t EditText::PreviousBoundary(size_t pos) const {
  pos = BoundaryAtOrBefore(pos);
  if (pos == 0) return 0;
  return BoundaryAtOrBefore(pos - 1);
}

size_t EditText::NextBoundary(size_t pos) const {
  pos = BoundaryAtOrBefore(pos);
  if (pos >= text_.size()) return text_.size();
  return pos + CharWidth(text_, pos);
}

size_t EditText::Insert(std::string_view gbk) {
  // Keep whole characters of the first line, without control characters.
  std::string clean;
  for (size_t i = 0; i < gbk.size();) {
    uint8_t b = uint8_t(gbk[i]);
    if (b == '\r' || b == '\n' || b == 0) break;
    if (GbkIsLeadByte(b)) {
      if (i + 1 >= gbk.size()) break;  // half a character at the end
      uint8_t t = uint8_t(gbk[i + 1]);
      if (t >= 0x40 && t != 0x7F && t != 0xFF) {
        clean.append(gbk.substr(i, 2));
        i += 2;
      } else {
        ++i;  // a stray lead byte: dropped, the next byte is read on its own
      }
      continue;
    }
    if (b >= 0x20 && b != 0x7F) clean.push_back(char(b));
    ++i;
  }
  DeleteSelection();
  size_t room = limit_ > text_.size() ? limit_ - text_.size() : 0;
  size_t n = GbkCutLength(clean, room);
  text_.insert(caret_, clean, 0, n);
  caret_ += n;
  anchor_ = caret_;
  return n;
}

bool EditText::DeleteSelection() {
  if (!HasSelection()) return false;
  size_t start = SelectionStart();
  text_.erase(start, SelectionEnd() - start);
  caret_ = anchor_ = start;
  return true;
}

bool EditText::Backspace() {
  if (DeleteSelection()) return true;
  if (caret_ == 0) return false;
  size_t start = PreviousBoundary(caret_);
  text_.erase(start, caret_ - start);
  caret_ = anchor_ = start;
  return true;
}

bool EditText::Delete() {
  if (DeleteSelection()) return true;
  if (caret_ >= text_.size()) return false;
  text_.erase(caret_, NextBoundary(caret_) - caret_);
  anchor_ = caret_;
  return true;
}

void EditText::MoveLeft(bool extend) {
  // Without extend, a selection collapses to its start.
  if (!extend && HasSelection()) caret_ = SelectionStart();
  else caret_ = PreviousBoundary(caret_);
  if (!extend) anchor_ = caret_;
}

void EditText::MoveRight(bool extend) {
  if (!extend && HasSelection()) caret_ = SelectionEnd();
  else caret_ = NextBoundary(caret_);
  if (!extend) anchor_ = caret_;
}

void EditText::Home(bool extend) { SetCaret(0, extend); }

void EditText::End(bool extend) { SetCaret(text_.size(), extend); }

void EditText::SelectAll() {
  anchor_ = 0;
  caret_ = text_.size();
}

void EditText::SetCaret(size_t pos, bool extend) {
  caret_ = BoundaryAtOrBefore(pos);
  if (!extend) anchor_ = caret_;
}
