// Text from outside (chat lines, names) through every layout path: the first
// four bytes choose the format flags and the rectangle, the rest is the GBK
// text. Drawn into a small 565 target, wrapped into a text-sized area, and
// measured by the glyph font; nothing may be read or written out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "canvas/GlyphFont.h"
#include "canvas/GlyphText.h"
#include "platform/Gbk.h"
#include "platform/TextDc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4 || size > 4096) return 0;
  static std::shared_ptr<TextFont> font = TextFont::CreatePoint(90, GbkText("宋体"));
  static GlyphFont glyphs;
  static bool opened = glyphs.Open(nullptr, 1, 16) != 0;
  const uint32_t format = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2] & 0x07) << 16;
  const auto* text = reinterpret_cast<const char*>(data + 4);
  const size_t length = size - 4;

  std::vector<uint16_t> pixels(64 * 32, 0);
  TextDc dc;
  dc.SelectFont(font);
  dc.SetTarget({pixels.data(), 64, 32, 128, 16});
  dc.SetSmoothing(data[3] & 1);
  dc.SetBkMode((data[3] & 2) ? TEXT_OPAQUE : TEXT_TRANSPARENT);
  RECT r{int8_t(data[3]) / 4, int8_t(data[2]) / 8, 60 - (data[3] >> 4), 30};
  dc.DrawText(text, int32_t(length), &r, format);
  dc.TextOut(int8_t(data[0]), int8_t(data[1]) / 4, text, int32_t(length));

  if (opened) {
    const std::string zeroEnded(text, length);
    SurfaceDesc d{0, 0, 64, 32, 128, pixels.data(), 0, 1};
    draw::DrawGlyphText(d, glyphs, int8_t(data[0]), int8_t(data[1]), zeroEnded.c_str(), 0xFFFF, data[3] & 1);
    volatile int32_t w = glyphs.TextWidth(zeroEnded.c_str());
    (void)w;
  }
  return 0;
}
