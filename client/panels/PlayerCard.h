#pragma once
// The card shown while the mouse rests on a player's face in the top bar: a
// 240 x 160 panel with the face (custom or built-in), nickname, score, wins
// and losses, escapes, games, win rate, skill value and the cue it earns.
// The left card belongs to the local seat, the right one to the other seat.
#include <cstdint>
#include <string>

#include "client/widgets/Control.h"
#include "client/widgets/TextBitmap.h"
#include "client/widgets/UiImage.h"
#include "client/widgets/XAlphaBitmap.h"
#include "client/widgets/XBitmap.h"

struct IPlayerInfo;

// What a card shows of one player.
struct PlayerCardInfo {
  std::string name;  // GBK
  int32_t score = 0;
  int32_t wins = 0;
  int32_t losses = 0;
  int32_t draws = 0;
  int32_t escapes = 0;
  int faceId = 0;
};

// The card's values from a player record of the directory.
PlayerCardInfo CardInfoOf(IPlayerInfo* player);

class PlayerCard : public Control {
 public:
  static constexpr int32_t kWidth = 240, kHeight = 160;
  // Window rectangles of the two cards.
  static constexpr RECT kLeftRect{2, 82, 242, 242};
  static constexpr RECT kRightRect{556, 82, 798, 242};

  // Refreshes text and face. customFace: the player's custom face (may be
  // null or empty, then the built-in face of faceId shows); it must live as
  // long as the card shows it.
  void Render(const PlayerCardInfo& info, UiImage* customFace);

  // The face drawn: the custom face, or null when the built-in one is used.
  UiImage* CustomFace() const { return customFace_; }

 protected:
  int OnCreate() override;
  int32_t Draw(ICanvas* canvas) override;

 private:
  XAlphaBitmap background_;
  TextBitmap text_;
  UiImage* customFace_ = nullptr;
  XBitmap face_;  // the built-in face at the card's size
};
