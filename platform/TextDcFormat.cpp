// TextDc::DrawText: line splitting, word wrapping, ellipsis and alignment.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/GbkChar.h"
#include "platform/TextDc.h"

namespace {

struct Line {
  std::string text;
  int32_t width = 0;
  int64_t underlineAt = -1;  // byte offset in text, or -1
};

// The text after tab expansion and '&' prefix handling, with the byte offset
// of the character to underline (or -1).
struct Prepared {
  std::string text;
  int64_t underlineAt = -1;
};

// Drops each single '&', which shifts the text after it, so underlineAt counts bytes of the
// output: "A&bc" gives "Abc" with underlineAt 1. With several prefixes the last one wins, and an
// '&' at the very end just disappears.
Prepared Prepare(const char* text, size_t length, uint32_t format) {
  Prepared out;
  out.text.reserve(length);
  size_t column = 0;  // characters since the last line end, for tab stops
  bool prefixNext = false;
  for (size_t pos = 0; pos < length;) {
    const GbkChar ch = ReadGbkChar(text, length, pos);
    const char* bytes = text + pos;
    pos += ch.length;
    if (ch.length == 1 && !(format & DT_NOPREFIX) && *bytes == '&' && !prefixNext) {
      prefixNext = true;  // "&&" gives one '&'; "&x" underlines x
      continue;
    }
    if (prefixNext && !(ch.length == 1 && *bytes == '&')) out.underlineAt = int64_t(out.text.size());
    prefixNext = false;
    if (ch.length == 1 && *bytes == '\t' && (format & DT_EXPANDTABS)) {
      // Fills up to the next multiple of 8: 6 spaces at column 2, a full 8 at column 8. A two-byte
      // character counts as one column.
      const size_t spaces = 8 - column % 8;
      out.text.append(spaces, ' ');
      column += spaces;
      continue;
    }
    if (ch.length == 1 && (*bytes == '\n' || *bytes == '\r')) column = 0;
    else ++column;
    out.text.append(bytes, ch.length);
  }
  return out;
}

// Turns the prepared text into measured lines. It keeps references to dc and p, so both must
// outlive it, and Lines() moves its result out, so one Layout serves one call.
class Layout {
 public:
  Layout(TextDc& dc, const Prepared& p, int32_t maxWidth, uint32_t format)
      : dc_(dc), p_(p), maxWidth_(maxWidth), format_(format) {}

  std::vector<Line> Lines() {
    const std::string& t = p_.text;
    if (format_ & DT_SINGLELINE) {
      // One line; line ends take no room.
      std::string line;
      int64_t underline = -1;
      for (size_t i = 0; i < t.size(); ++i) {
        if (int64_t(i) == p_.underlineAt) underline = int64_t(line.size());
        if (t[i] != '\r' && t[i] != '\n') line.push_back(t[i]);
      }
      Add(line, underline);
      return std::move(lines_);
    }
    size_t start = 0;
    while (start <= t.size()) {
      // A byte search is enough here: GBK trail bytes start at 0x40 and cannot match CR or LF.
      size_t end = t.find_first_of("\r\n", start);
      if (end == std::string::npos) end = t.size();
      Paragraph(start, end);
      if (end >= t.size()) break;
      // CR LF is one line end, and so is a CR or LF alone. Two line ends in a row leave an empty
      // range for Paragraph, which keeps the blank line.
      start = end + ((t[end] == '\r' && end + 1 < t.size() && t[end + 1] == '\n') ? 2 : 1);
      if (start == t.size()) break;  // a final line end adds no empty line
    }
    return std::move(lines_);
  }

 private:
  // Rebases the underline to a line covering [from, to): offset 5 in a line of bytes 4 to 7
  // becomes 1.
  int64_t UnderlineIn(size_t from, size_t to) const {
    const int64_t u = p_.underlineAt;
    return u >= int64_t(from) && u < int64_t(to) ? u - int64_t(from) : -1;
  }

  // Greedy wrapping. With every character 10 pixels wide and maxWidth_ 50, "abc def" reaches 50 at
  // 'd'; 'e' would make 60, so the line ends at breakAt 4 as "abc", and "d" is carried over with
  // width 10.
  void Paragraph(size_t from, size_t to) {
    const std::string& t = p_.text;
    if (!(format_ & DT_WORDBREAK)) {
      Add(t.substr(from, to - from), UnderlineIn(from, to));
      return;
    }
    TextFont& font = dc_.Font();
    size_t lineStart = from;
    int64_t width = 0;
    size_t breakAt = 0;  // byte offset after which the line may end, 0 = none yet
    for (size_t pos = from; pos < to;) {
      const GbkChar ch = ReadGbkChar(t.data(), to, pos);
      const bool wide = ch.length == 2;
      const bool space = ch.length == 1 && t[pos] == ' ';
      if (wide && pos > lineStart) breakAt = pos;  // a Chinese character may start a line
      const int32_t advance = font.Advance(ch.unicode);
      // A blank never starts a new line; it may hang past the edge and is trimmed. The pos >
      // lineStart test puts at least one character on each line, so the loop advances even when
      // maxWidth_ is 0.
      if (!space && width + advance > maxWidth_ && pos > lineStart) {
        // Without a break point on this line, a long word is split before the current character.
        size_t end = breakAt > lineStart ? breakAt : pos;
        Add(Trim(lineStart, end), UnderlineIn(lineStart, end));
        lineStart = end;
        while (lineStart < to && t[lineStart] == ' ') ++lineStart;
        breakAt = 0;
        // Characters between the break and pos were already counted on the old line, so the new
        // width starts with them.
        width = dc_.RunWidth(t.data() + lineStart, pos - lineStart);
      }
      width += advance;
      pos += ch.length;
      if (space || wide) breakAt = pos;
    }
    // The second condition lets an empty paragraph still add its line.
    if (lineStart < to || lineStart == from) Add(Trim(lineStart, to), UnderlineIn(lineStart, to));
  }

  // A wrapped line without the blanks it ends with.
  std::string Trim(size_t from, size_t to) const {
    while (to > from && p_.text[to - 1] == ' ') --to;
    return p_.text.substr(from, to - from);
  }

  // Every line passes through here, so each one is measured and, if too wide, shortened on its
  // own.
  void Add(std::string text, int64_t underline) {
    Line line{std::move(text), 0, underline};
    line.width = dc_.RunWidth(line.text.data(), line.text.size());
    if ((format_ & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS)) && line.width > maxWidth_) Ellipsize(line);
    lines_.push_back(std::move(line));
  }

  // Cuts the line so that it and "..." fit the width: after the last whole
  // character (end ellipsis) or the last whole word (word ellipsis, falling
  // back to characters when the first word alone is too wide).
  void Ellipsize(Line& line) {
    // With 10-pixel characters and maxWidth_ 100, "hello world" has 70 pixels left beside the
    // dots. That fits "hello w", so fitChars is 7 and fitWord 5: end ellipsis gives "hello w...",
    // word ellipsis "hello...". If not even one character fits, only the dots remain.
    static const char kDots[] = "...";
    const int32_t dots = dc_.RunWidth(kDots, 3);
    TextFont& font = dc_.Font();
    size_t fitChars = 0, fitWord = 0;
    int64_t width = 0;
    for (size_t pos = 0; pos < line.text.size();) {
      const GbkChar ch = ReadGbkChar(line.text.data(), line.text.size(), pos);
      width += font.Advance(ch.unicode);
      if (width + dots > maxWidth_) break;
      const bool wide = ch.length == 2;
      const bool space = ch.length == 1 && line.text[pos] == ' ';
      if (space) fitWord = pos;
      pos += ch.length;
      fitChars = pos;
      if (wide || (pos < line.text.size() && line.text[pos] == ' ')) fitWord = pos;
    }
    size_t keep = fitChars;
    if ((format_ & DT_WORD_ELLIPSIS) && fitWord > 0) keep = fitWord;
    while (keep > 0 && line.text[keep - 1] == ' ') --keep;
    line.text = line.text.substr(0, keep) + kDots;
    // Bytes from keep onwards are now dots, which must not take the underline of a character that
    // was cut.
    if (line.underlineAt >= int64_t(keep)) line.underlineAt = -1;
    line.width = dc_.RunWidth(line.text.data(), line.text.size());
  }

  TextDc& dc_;
  const Prepared& p_;
  int32_t maxWidth_;
  uint32_t format_;
  std::vector<Line> lines_;
};

}  // namespace

int32_t TextDc::DrawText(const char* text, int32_t length, RECT* rect, uint32_t format) {
  // A length of -1 means NUL-terminated text; null text is accepted only with length 0.
  if (rect == nullptr || length < -1 || (text == nullptr && length != 0)) return 0;
  const size_t size = length == -1 ? std::strlen(text) : size_t(length);
  const bool measureOnly = (format & DT_CALCRECT) != 0;
  if (!measureOnly && !HasTarget()) return 0;
  if (size == 0) {
    if (measureOnly) {
      rect->right = rect->left;
      rect->bottom = rect->top;
    }
    return 0;
  }
  const int64_t rectWidth = int64_t(rect->right) - rect->left;
  // An inverted rectangle lays out as width 0, while rectWidth keeps its sign for centring below.
  const auto maxWidth = int32_t(std::clamp<int64_t>(rectWidth, 0, INT32_MAX));
  const Prepared prepared = Prepare(text, size, format);
  std::vector<Line> lines = Layout(*this, prepared, maxWidth, format).Lines();
  const int32_t lineHeight = Font().Metrics().tmHeight;
  const int64_t total = int64_t(lineHeight) * int64_t(lines.size());

  if (measureOnly) {
    int32_t widest = 0;
    for (const Line& l : lines) widest = std::max(widest, l.width);
    // Only right and bottom change. A line wider than the rectangle widens it, and sums past
    // INT32_MAX are capped.
    rect->right = int32_t(std::min<int64_t>(int64_t(rect->left) + widest, INT32_MAX));
    rect->bottom = int32_t(std::min<int64_t>(int64_t(rect->top) + total, INT32_MAX));
    return int32_t(std::min<int64_t>(total, INT32_MAX));
  }

  int64_t y = rect->top;
  const bool single = (format & DT_SINGLELINE) != 0;
  // For top 10, bottom 50 and line height 16, y is 10 + (40 - 16) / 2 = 22. A line taller than the
  // rectangle starts above its top.
  if (single && (format & DT_VCENTER)) y = rect->top + (int64_t(rect->bottom) - rect->top - lineHeight) / 2;
  else if (single && (format & DT_BOTTOM)) y = int64_t(rect->bottom) - lineHeight;
  const RECT clip = (format & DT_NOCLIP) ? TargetRect() : *rect;
  for (const Line& l : lines) {
    int64_t x = rect->left;
    if (format & DT_CENTER) x = rect->left + (rectWidth - l.width) / 2;
    else if (format & DT_RIGHT) x = int64_t(rect->right) - l.width;
    // A line whose position does not fit 32 bits is skipped, but y still moves on for the next
    // one.
    if (x >= INT32_MIN && x <= INT32_MAX && y >= INT32_MIN && y <= INT32_MAX) {
      DrawRun(int32_t(x), int32_t(y), l.text.data(), l.text.size(), clip, l.underlineAt);
    }
    y += lineHeight;
  }
  // y is now below the line, so this is the distance from the rectangle's top to the text's
  // bottom: 38 - 10 = 28 in the example above.
  const int64_t result = (single && (format & (DT_VCENTER | DT_BOTTOM))) ? y - rect->top : total;
  return int32_t(std::clamp<int64_t>(result, 0, INT32_MAX));
}
