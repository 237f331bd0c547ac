// The start panel and its two dialogs: panel bodies with their titles,
// labels and fields, the five choice buttons, the four skill buttons and the
// copy button, in the pack's one style.
#include <string>

#include "client/panels/StartLayout.h"
#include "tools/assetgen/Painters.h"
#include "tools/assetgen/UiKit.h"

namespace {

TextStyle TitleStyle() {
  TextStyle s;
  s.px = 18;
  s.fill = pal::kGoldPale;
  s.fillBottom = pal::kGold;
  s.outline = Rgb(30, 20, 10);
  s.outlineWidth = 1;
  return s;
}

// The fill is not set here, so labels keep TextStyle's default colour, unlike the gold titles.
TextStyle LabelStyle() {
  TextStyle s;
  s.px = 13;
  s.bold = false;
  return s;
}

// The panel body with its title and the rule below it.
void Body(cairo_t* cr, const AssetFile& f, const char* title) {
  // The panel goes down first because the title and the rule are painted over it.
  DrawPanel(cr, 0, 0, f.width, f.height, 10, 0.96);
  DrawTextCentred(cr, title, f.width / 2.0, 20, TitleStyle());
  // The rule keeps 16 pixels clear at both ends: on a panel 300 wide it runs from x 16 to 284,
  // filling pixel row 39 exactly.
  cairo_rectangle(cr, 16, 39, f.width - 32, 1);
  SetColour(cr, WithAlpha(pal::kGold, 0.6));
  cairo_fill(cr);
}

// A recessed field for an edit box.
void Field(cairo_t* cr, double x, double y, double w, double h) {
  // The half-pixel inset centres the 1-wide stroke on whole pixels: with x = 20 and w = 100 the
  // path runs from 20.5 to 119.5 and the stroke covers 20 to 120, so the border stays sharp and
  // inside the given box.
  RoundedRect(cr, x + 0.5, y + 0.5, w - 1, h - 1, 3);
  SourceVertical(cr, y, y + h, Rgb(8, 12, 18, 0.9), Rgb(24, 32, 44, 0.9));
  // The path must survive the fill, since the border below strokes the same outline.
  cairo_fill_preserve(cr);
  cairo_set_line_width(cr, 1);
  // Dark at the top and light at the bottom makes the field look sunk into the panel.
  SourceVertical(cr, y, y + h, Rgb(0, 0, 0, 0.6), Rgb(150, 170, 196, 0.5));
  cairo_stroke(cr);
}

Painted StartBackground(const AssetFile& f) {
  Picture p(f.width, f.height);
  Pen pen(p);
  Body(pen, f, "开始游戏");
  // The skill row's label, left of its four buttons.
  DrawTextLeft(pen, "电脑水平", 24, kStartSkillRowY + 11, LabelStyle());
  return {std::move(p)};
}

Painted JoinBackground(const AssetFile& f) {
  Picture p(f.width, f.height);
  Pen pen(p);
  Body(pen, f, "加入对局");
  const char* labels[3] = {"地址", "端口", "名字"};
  for (int i = 0; i < 3; ++i) {
    const double y = kDialogFieldTop + i * kDialogFieldStep;
    DrawTextLeft(pen, labels[i], 24, y + kDialogFieldHeight / 2.0, LabelStyle());
    // The frame reaches 3 pixels past the field's layout box at the left and right and 2 above and
    // below, so a 100 by 20 box gets a 106 by 24 frame.
    Field(pen, kDialogFieldLeft - 3, y - 2, kDialogFieldWidth + 6, kDialogFieldHeight + 4);
  }
  return {std::move(p)};
}

Painted HostBackground(const AssetFile& f) {
  Picture p(f.width, f.height);
  Pen pen(p);
  Body(pen, f, "创建对局");
  DrawTextLeft(pen, "端口", 24, kDialogFieldTop + kDialogFieldHeight / 2.0, LabelStyle());
  Field(pen, kDialogFieldLeft - 3, kDialogFieldTop - 2, 80, kDialogFieldHeight + 4);
  DrawTextLeft(pen, "朋友可用的地址与链接", 24, kDialogFieldTop + kDialogFieldStep + 8, LabelStyle());
  Field(pen, 20, kDialogFieldTop + kDialogFieldStep + 20, f.width - 40, 96);
  return {std::move(p)};
}

Painted ChoiceButton(const AssetFile& f) {
  static const char* const labels[5] = {"练习", "人机对战", "创建对局", "加入对局", "录像"};
  // An index outside 0 to 4 draws "?" instead of reading past the labels.
  const char* label = f.index >= 0 && f.index < 5 ? labels[f.index] : "?";
  return ButtonStrip(f, f.index == 4 ? ButtonLook::Quiet : ButtonLook::Action, TextContent(label, 16));
}

Painted SkillButton(const AssetFile& f) {
  static const char* const labels[4] = {"入门", "业余", "高手", "大师"};
  return ButtonStrip(f, ButtonLook::Bar, TextContent(f.index >= 0 && f.index < 4 ? labels[f.index] : "?", 12));
}

Painted CopyButton(const AssetFile& f) { return ButtonStrip(f, ButtonLook::Bar, TextContent("复制链接", 12)); }

}  // namespace

// Matching is case-sensitive and expects backslashes. The button families match by prefix alone,
// so the rest of the name is ignored here and the label comes from the file's index. A path that
// matches nothing gives a null painter, which the caller has to test for before calling it.
Painter FindStartPainter(const AssetFile& file) {
  const std::string& p = file.path;
  if (p == "image\\theme\\startbk.png") return StartBackground;
  if (p == "image\\theme\\joinbk.png") return JoinBackground;
  if (p == "image\\theme\\hostbk.png") return HostBackground;
  if (p == "image\\theme\\btn_copylink.bmp") return CopyButton;
  if (p.starts_with("image\\theme\\btn_choice_")) return ChoiceButton;
  if (p.starts_with("image\\theme\\btn_skill_")) return SkillButton;
  return nullptr;
}
