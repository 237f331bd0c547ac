/*
 * Draws a chat line by cutting it at its backslashes into text runs and picture tokens, handled in
 * the order they come. Both move one shared pen, measured from the rectangle's corner. Pictures
 * are blitted to the target at once, while text collects on a temporary bitmap that is laid over
 * the target at the end, so text lies above a picture where they meet.
 */
#include "client/panels/EmotionText.h"

#include "platform/Gbk.h"

#include <cstring>
#include <filesystem>
#include <string_view>

#include "client/panels/CustomFace.h"
#include "client/widgets/GdiBitmap.h"
#include "client/widgets/ImageFile.h"
#include "interfaces/CanvasModes.h"
#include "platform/FilePath.h"
#include "platform/TextFont.h"

namespace {

constexpr uint16_t kGameEmotionKey = 0x619C;
constexpr int32_t kBottomReserve = 13;

// Loads the game emotion a token names; false for anything but a plain
// ".bmp" file name inside the folder.
bool LoadGameEmotion(XBitmap& picture, std::string_view token, const std::string& programDirGbk) {
  // More than four bytes are needed, so a bare ".bmp" with no name before it is refused before a
  // path is built.
  if (token.size() <= 4 || token.size() > kMaxEmotionTokenBytes || !ExtensionIs(token, "bmp")) return false;
  if (!IsAcceptableFaceName(token)) return false;
  std::filesystem::path path;
  if (!JoinInFolder(ResolvePath(programDirGbk + "\\res\\gameemotions"), token, &path)) return false;
  if (!picture.LoadFile(NativeToGbk(path)) || !picture.IsValid()) return false;
  picture.ReplaceColourRange(kGameEmotionKey, 20, 20, 20);
  return true;
}

}  // namespace

void DrawEmotionText(XBitmap& target, const char* text, int32_t length, const RECT* rect, COLORREF colour,
                     int32_t pointSize, const char* fontNameGbk, const std::string& programDirGbk) {
  if (!text || !target.IsValid()) return;
  // A negative length reads to the terminating zero; otherwise length is an upper limit and an
  // earlier zero still ends the text.
  const size_t size = length < 0 ? std::strlen(text) : strnlen(text, size_t(length));
  if (size == 0) return;
  const RECT area = rect ? *rect : RECT{0, 0, target.GetWidth(), target.GetHeight()};
  const int32_t W = area.right - area.left, H = area.bottom - area.top;
  GdiBitmap gdi;
  TextDc* dc = gdi.Create(nullptr, W, H);
  if (!dc) return;
  dc->SelectFont(TextFont::CreatePoint(pointSize, fontNameGbk ? fontNameGbk : ""));
  dc->SetTextColor(colour);
  dc->SetBkMode(TEXT_TRANSPARENT);
  TextMetrics metrics{};
  dc->GetTextMetrics(&metrics);
  const int32_t rowHeight = metrics.tmHeight + 2;

  const std::string_view all(text, size);
  // The next "\" from `from`, stepping over two-byte characters: a GBK
  // character may end in the byte 0x5C.
  const auto nextBackslash = [&all](size_t from) {
    // A lead byte that is the last byte steps by one, so the index never runs past the end.
    for (size_t i = from; i < all.size(); i += GbkIsLeadByte(all[i]) && i + 1 < all.size() ? 2 : 1)
      if (all[i] == '\\') return i;
    return std::string_view::npos;
  };
  int32_t penX = 0, penY = 0;
  size_t at = 0;
  while (at < all.size() && penY < H - kBottomReserve) {
    if (all[at] == '\\') {
      // In "hi\a.bmp\yo" the token starts at 3 and ends before the backslash at 8, and reading
      // resumes at 9. Without a closing backslash the rest of the line is the token.
      const size_t end = nextBackslash(at + 1);
      const std::string_view token = all.substr(at + 1, end == std::string_view::npos ? std::string_view::npos : end - at - 1);
      at = end == std::string_view::npos ? all.size() : end + 1;
      XBitmap picture;
      // A refused token leaves the pen alone, so the text on both sides of it joins up.
      if (!LoadGameEmotion(picture, token, programDirGbk)) continue;
      const int32_t pw = picture.GetWidth(), ph = picture.GetHeight();
      // At penX 0 a picture wider than the area is drawn anyway, as a new row would give it no
      // more room.
      if (penX > 0 && penX + pw > W) {
        penX = 0;
        penY += ph;
        if (penY >= H - kBottomReserve) break;
      }
      target.Blit(area.left + penX, area.top + penY, picture.GetSurface(), BLIT_KEYED);
      penX += pw;
      continue;
    }
    const size_t end = nextBackslash(at);
    const std::string_view run = all.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    at = end == std::string_view::npos ? all.size() : end;
    TextSize extent{0, 0};
    dc->GetTextExtent(run.data(), int32_t(run.size()), &extent);
    if (penX + extent.cx <= W) {
      dc->TextOut(penX, penY, run.data(), int32_t(run.size()));
      penX += extent.cx;
      continue;
    }
    // Too long for the rest of the row: wrapped across the whole width, the
    // pen then continuing below its last row. A row already begun is left
    // as it is (the wrapped text starts on the next one, never over it).
    if (penX > 0) {
      penY += rowHeight;
      penX = 0;
      if (penY >= H - kBottomReserve) break;
    }
    RECT box{0, penY, W, H};
    // DT_CALCRECT overwrites the rectangle it is given, so a copy is measured and box keeps the
    // full remaining height for drawing.
    RECT measure = box;
    dc->DrawText(run.data(), int32_t(run.size()), &measure, DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    dc->DrawText(run.data(), int32_t(run.size()), &box, DT_WORDBREAK | DT_NOPREFIX | DT_WORD_ELLIPSIS | DT_END_ELLIPSIS);
    // Rounds up to whole rows: 30 pixels measured with a 16-pixel font give (30 + 15) / 16 = 2
    // rows.
    const int32_t rows = std::max<int32_t>(1, (measure.bottom - measure.top + metrics.tmHeight - 1) / std::max(1, metrics.tmHeight));
    penY += rows * rowHeight;
    penX = 0;
  }
  target.BlitRect(area.left, area.top, W, H, gdi.GetSurface(), 0, 0, BLIT_KEYED);
}
