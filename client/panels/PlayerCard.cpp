/*
 * Prepares and paints the card for one player. CardInfoOf copies a player record into plain
 * values, Render turns them into text on a colour-keyed bitmap and chooses the face, and Draw only
 * puts the prepared frame, text and face on the canvas. A changed figure therefore shows only
 * after another Render. OnCreate has to come first, since it builds the frame and the text bitmap;
 * it leaves the card hidden.
 */
#include "client/panels/PlayerCard.h"

#include <cstdio>
#include <cstring>

#include "client/net/IPlayerInfo.h"
#include "client/net/PlayerStats.h"
#include "client/panels/CustomFace.h"
#include "client/panels/PlayerFigures.h"
#include "client/widgets/DialogFrame.h"
#include "client/widgets/DrawAlphaImage.h"
#include "interfaces/CanvasModes.h"
#include "platform/FilePath.h"
#include "platform/Files.h"
#include "platform/Gbk.h"
#include "platform/TextFont.h"

namespace {

// The text bitmap is drawn by the text service and only blitted; its
// reference device is never drawn on.
uint16_t g_referencePixel = 0;
const DeviceContext g_reference{&g_referencePixel, 1, 1, 2, nullptr, nullptr};

constexpr uint32_t kFigureColour = 0xFFFFFC;  // COLORREF
constexpr uint32_t kSkillColour = 0x00FFFC;
constexpr uint16_t kDividerColour = 0xAAE0;

void Line(TextDc& dc, int32_t x, int32_t y, const std::string& text) {
  dc.TextOut(x, y, text.c_str(), int32_t(text.size()));
}

// The pattern is converted to GBK before formatting and must hold exactly one %lld, so narrower
// figures widen to long long on the way in. Output beyond 95 bytes is cut.
std::string Format(const char* utf8Pattern, long long a) {
  char text[96];
  std::snprintf(text, sizeof text, GbkText(utf8Pattern), a);
  return text;
}

}  // namespace

PlayerCardInfo CardInfoOf(IPlayerInfo* player) {
  PlayerCardInfo info;
  // No player gives an empty name and zero figures.
  if (!player) return info;
  char name[64] = {};
  player->GetName(name);
  // Ends the name even if GetName filled all 64 bytes, so the string copy stops inside the buffer.
  name[sizeof name - 1] = 0;
  info.name = name;
  PlayerStats stats{};
  player->GetStats(&stats);
  info.score = stats.values[STAT_SCORE];
  info.wins = stats.values[STAT_WINS];
  info.losses = stats.values[STAT_LOSSES];
  info.draws = stats.values[STAT_DRAWS];
  info.escapes = stats.values[STAT_ESCAPES];
  info.faceId = player->GetFaceId();
  return info;
}

int PlayerCard::OnCreate() {
  BuildDialogFrame(background_, kWidth, kHeight);
  background_.DrawLine(POINT{1, 112}, POINT{233, 112}, kDividerColour, 0, 255);
  text_.Create(&g_reference, kWidth, kHeight);
  SetVisible(0);
  return 1;
}

void PlayerCard::Render(const PlayerCardInfo& info, UiImage* customFace) {
  // Wipes the previous player's text; Draw's keyed blit skips whatever keeps this colour.
  text_.FillColour(COLOUR_KEY);
  TextDc& dc = text_.dc;
  dc.SelectFont(TextFont::CreatePoint(90, GbkText("宋体")));
  dc.SetBkMode(TEXT_TRANSPARENT);
  dc.SetTextColor(kFigureColour);

  std::string nick = std::string(GbkText("昵称: ")) + info.name;
  RECT nameBox{108, 10, 250, 27};
  // DT_NOPREFIX keeps an '&' in a nickname from being taken as an underline mark.
  dc.DrawText(nick.c_str(), int32_t(nick.size()), &nameBox,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);

  const PlayerFigures f = FiguresOf(info.wins, info.losses, info.draws, info.escapes);
  Line(dc, 108, 29, Format("分数: %lld", info.score));
  char record[96];
  std::snprintf(record, sizeof record, GbkText("胜:%d 负:%d"), info.wins, info.losses);
  Line(dc, 108, 46, record);
  Line(dc, 108, 63, Format("逃跑:%lld", info.escapes));
  Line(dc, 108, 80, Format("总局数:%lld", f.games));
  Line(dc, 108, 97, WinRateText(f));

  dc.SetTextColor(kSkillColour);
  Line(dc, 6, 118, Format("台球技能值:%lld", f.skill));
  Line(dc, 6, 138, CueText(f.skill));

  // Only the pointer is kept, and an invalid picture counts as none.
  customFace_ = customFace && customFace->IsValid() ? customFace : nullptr;
  face_.Reset();
  if (!customFace_) LoadCardFace(face_, NativeToGbk(CurrentDirectory()), FaceNumber(info.faceId));
  Invalidate();
}

int32_t PlayerCard::Draw(ICanvas* canvas) {
  const RECT w = WindowRect();
  DrawAlphaImage(canvas, w.left, w.top, background_.GetSurface(), 0);
  canvas->Blit(w.left, w.top, text_.GetSurface(), BLIT_KEYED);
  if (customFace_) {
    // Cut to the 100 x 100 box: a larger picture never covers the figures.
    DrawCustomFace(*customFace_, canvas, w.left + 6, w.top + 10);
  } else if (face_.IsValid()) {
    // Centred in the same 100 x 100 box.
    const int32_t x = w.left + 6 + (kCustomFaceSize - face_.GetWidth()) / 2;
    // In the 100-pixel box a face 60 high starts 10 + 20 = 30 pixels below the card's top.
    const int32_t y = w.top + 10 + (kCustomFaceSize - face_.GetHeight()) / 2;
    canvas->Blit(x, y, face_.GetSurface(), BLIT_COPY);
  }
  return 0;
}
