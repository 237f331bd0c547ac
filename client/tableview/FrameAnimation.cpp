/*
 * Plays a shared picture sequence against ticks supplied by the caller. Tick turns them into time
 * since Start, OnTick moves on by at most one frame per call, and Paint centres the current frame
 * in the rectangle. Start does nothing until SetFrames has supplied at least one frame, and it
 * keeps the current frame number.
 */
#include "client/tableview/FrameAnimation.h"

#include "client/widgets/DrawAlphaImage.h"
#include "platform/Clock.h"

void AnimationFrames::LoadPng(const std::string& prefix, const std::string& suffix, int count) {
  for (int i = 1; i <= count; ++i) {
    // The entry is added whether or not its file loads, so index i - 1 belongs to file i.
    frames.push_back(std::make_unique<XAlphaBitmap>());
    frames.back()->LoadPngFile(prefix + std::to_string(i) + suffix);
  }
}

void FrameAnimation::SetFrames(std::shared_ptr<AnimationFrames> frames, int32_t msPerFrame) {
  frames_ = std::move(frames);
  frameCount_ = frames_ ? int32_t(frames_->frames.size()) : 0;
  msPerFrame_ = msPerFrame;
  if (frame_ >= frameCount_) frame_ = 0;
}

void FrameAnimation::Invalidate() {
  if (canvas_) canvas_->AddDirty(&rect_);
}

void FrameAnimation::Start(bool loop, uint32_t now) {
  if (!frames_ || frameCount_ <= 0) return;
  running_ = true;
  startTime_ = now;
  lastFrameAt_ = 0;
  holding_ = false;
  visible_ = true;
  loop_ = loop;
  Invalidate();
}

void FrameAnimation::Finish() {
  if (!running_) return;
  // Cleared before the callback, so a repeated Finish returns at once and onFinish runs once per
  // run.
  running_ = false;
  visible_ = false;
  Invalidate();
  if (onFinish) onFinish(*this);
}

void FrameAnimation::Tick(uint32_t now) {
  if (!running_ || !TickReached(now, startTime_)) return;
  OnTick(now - startTime_);
}

void FrameAnimation::OnTick(uint32_t t) {
  if (holding_) {
    if (t - holdStart_ >= uint32_t(holdTime)) Finish();
    return;
  }
  // Both times count from Start. A late call still advances one frame only, and the next is due
  // msPerFrame_ after that call.
  if (t - lastFrameAt_ < uint32_t(msPerFrame_)) return;
  frame_ += 1;
  if (frame_ >= frameCount_) {
    if (loop_) {
      frame_ = 0;
    } else {
      if (holdTime != 0) {
        holdStart_ = t;
        holding_ = true;
      } else {
        Finish();
      }
      // This picture also stays on screen during a hold. A finalFrame beyond the sequence falls
      // back to the last frame: with 8 frames, frame_ is 8 here and becomes 7.
      frame_ = finalFrame < frameCount_ ? finalFrame : frame_ - 1;
    }
  }
  lastFrameAt_ = t;
  Invalidate();
}

void FrameAnimation::Paint(ICanvas* canvas) {
  if (!visible_ || !canvas || !frames_ || frame_ < 0 || frame_ >= frameCount_) return;
  IAlphaSurface* image = frames_->frames[size_t(frame_)]->GetSurface();
  if (!image || !image->IsValid()) return;
  const int32_t w = rect_.right - rect_.left, h = rect_.bottom - rect_.top;
  DrawAlphaImage(canvas, rect_.left + (w - image->GetWidth()) / 2, rect_.top + (h - image->GetHeight()) / 2, image, 4);
}
