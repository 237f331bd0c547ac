#pragma once
// The figure of a side when a game ends: a sparkling gold cup for the
// winner (7 frames, 50 ms) or a dimmed one for the loser (2 frames, 200 ms),
// looping until the result screen closes. The result panel draws the current
// frame inside itself (Picture); the figure only keeps the time. The frames
// are loaded once and shared by both sides.
#include <memory>
#include <string>

#include "client/tableview/FrameAnimation.h"

struct ResultFigureFrames {
  std::shared_ptr<AnimationFrames> win, loss;
  // "movie\Emotions\win\01..07.png" and "movie\Emotions\loss\01..02.png".
  void Load(const std::string& programDir);
};

class ResultFigure {
 public:
  void SetFrames(std::shared_ptr<ResultFigureFrames> frames) { frames_ = std::move(frames); }
  void SetRect(const RECT& r) { animation_.SetRect(r); }
  void SetCanvas(ICanvas* canvas) { animation_.SetCanvas(canvas); }

  // Starts the win or the loss figure from its first frame.
  void Play(bool won, uint32_t now);
  void Stop() { animation_.Finish(); }
  void Tick(uint32_t now) { animation_.Tick(now); }
  void Paint(ICanvas* canvas) { animation_.Paint(canvas); }

  bool Running() const { return animation_.Running(); }
  // The frame to show now; null while stopped or without pictures.
  IAlphaSurface* Picture() const;
  bool Won() const { return won_; }
  const FrameAnimation& Animation() const { return animation_; }

 private:
  std::shared_ptr<ResultFigureFrames> frames_;
  FrameAnimation animation_;
  bool won_ = false;
};
