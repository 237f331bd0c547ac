#pragma once
// The picture shown at the end of a game: both players with faces and names,
// "VS" between them, a win, loss or escape badge each, every player's score
// of the game and total score, and the continue and exit buttons. The local
// player is always on the left. The player can drag it within the window.
//
// Fill composes the picture once; FadeIn shows it and raises its opacity by
// 10 per frame tick, FadeOut lowers it and hides the panel at the end. The
// buttons report through onContinue and onExit; the game decides what they do.
#include <cstdint>
#include <functional>

#include "client/panels/CustomFace.h"
#include "client/replay/ResultBlock.h"
#include "client/widgets/MovablePanel.h"
#include "client/widgets/SkinButton.h"
#include "client/widgets/XAlphaBitmap.h"
#include "client/widgets/XBitmap.h"

class ResultPanel : public MovablePanel {
 public:
  static constexpr int32_t kFadeStep = 10;
  static constexpr POINT kContinueAt{120, 262};
  static constexpr POINT kExitAt{300, 262};

  // Composes the picture from the block; the custom faces (either may be
  // null or empty) choose the layout with the larger face boxes.
  void Fill(const ResultBlock& block, UiImage* leftCustomFace = nullptr, UiImage* rightCustomFace = nullptr);
  void FadeIn();
  void FadeOut();

  std::function<void()> onContinue;
  std::function<void()> onExit;
  // The current frame of the left (true) or right side's figure, drawn in
  // the panel beside that side's badge once the panel has faded in; null
  // draws none.
  std::function<IAlphaSurface*(bool left)> figure;
  static constexpr int32_t kFigureSize = 64;
  static constexpr POINT kLeftFigureAt{172, 36};
  // The right one mirrors it: panel width - 172 - kFigureSize.

  // What the panel was last filled with.
  const ResultBlock& Block() const { return block_; }
  bool Fading() const { return fading_; }
  bool FadingIn() const { return fadeIn_; }
  int32_t Alpha() const { return alpha_; }
  // The composed picture (null before the pictures are loaded).
  IAlphaSurface* Picture() const { return picture_.GetSurface(); }
  SkinButton& ContinueButton() { return continue_; }
  SkinButton& ExitButton() { return exit_; }

 protected:
  int OnCreate() override;
  int32_t OnMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam, int* handled) override;
  int32_t Draw(ICanvas* canvas) override;

 private:
  void SetAlpha(int32_t alpha);
  RECT FigureRect(bool left) const;
  void DrawNumber(const RECT& box, int32_t value);
  void DrawName(const std::string& name, int32_t x, int32_t y, bool rightAligned);
  // One line of text centred in the panel's middle column.
  void DrawCaption(const std::string& text, int32_t y, uint32_t colour);

  SkinButton continue_, exit_;
  XAlphaBitmap background_, vs_, win_, loss_, flee_, digits_, scoreLabel_, totalLabel_;
  XBitmap continueStrip_, exitStrip_;
  XAlphaBitmap picture_;
  ResultBlock block_;
  bool fading_ = false;
  bool fadeIn_ = true;
  int32_t alpha_ = 0;
};
