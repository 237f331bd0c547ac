/*
 * Play fixes which of the two picture sequences is in use and restarts its clock from frame 0, and
 * Picture turns the clock's frame number into a surface.
 */
#include "client/tableview/ResultFigure.h"

void ResultFigureFrames::Load(const std::string& dir) {
  win = std::make_shared<AnimationFrames>();
  win->LoadPng(dir + "\\movie\\Emotions\\win\\0", ".png", 7);
  loss = std::make_shared<AnimationFrames>();
  loss->LoadPng(dir + "\\movie\\Emotions\\loss\\0", ".png", 2);
}

IAlphaSurface* ResultFigure::Picture() const {
  if (!frames_ || !animation_.Running()) return nullptr;
  const std::shared_ptr<AnimationFrames>& frames = won_ ? frames_->win : frames_->loss;
  const int32_t f = animation_.Frame();
  // Checked on each call, because a sequence may hold fewer pictures than the frame number
  // expects.
  if (!frames || f < 0 || size_t(f) >= frames->frames.size() || !frames->frames[size_t(f)]) return nullptr;
  return frames->frames[size_t(f)]->GetSurface();
}

void ResultFigure::Play(bool won, uint32_t now) {
  if (!frames_) return;
  won_ = won;
  animation_.SetFrames(won ? frames_->win : frames_->loss, won ? 50 : 200);
  animation_.SetFrame(0);
  animation_.Start(true, now);
}
