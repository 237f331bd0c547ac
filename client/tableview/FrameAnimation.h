#pragma once
// A picture sequence played in a rectangle of the window: the pot bursts at
// the pockets and the break burst. Started by the match flow, ticked with the
// milliseconds since its start on every scene frame, finished by itself.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "client/widgets/XAlphaBitmap.h"
#include "interfaces/ICanvas.h"

// Frames shared by every instance of one animation.
struct AnimationFrames {
  std::vector<std::unique_ptr<XAlphaBitmap>> frames;
  // Loads pattern with 1..count put in for %d (PNG files); missing ones stay null.
  void LoadPng(const std::string& prefix, const std::string& suffix, int count);
};

class FrameAnimation {
 public:
  void SetFrames(std::shared_ptr<AnimationFrames> frames, int32_t msPerFrame);
  void SetRect(const RECT& r) { rect_ = r; }
  const RECT& Rect() const { return rect_; }
  void SetCanvas(ICanvas* canvas) { canvas_ = canvas; }
  // Called once when a run ends by itself.
  std::function<void(FrameAnimation&)> onFinish;

  void Start(bool loop, uint32_t now);
  void Finish();
  // One scene frame at tick `now`.
  void Tick(uint32_t now);
  void Paint(ICanvas* canvas);

  // Puts the run at frame f (0..frameCount-1); others are ignored.
  void SetFrame(int32_t f) {
    if (f >= 0 && f < frameCount_) frame_ = f;
  }
  bool Running() const { return running_; }
  bool Visible() const { return visible_; }
  int32_t Frame() const { return frame_; }
  int32_t FrameCount() const { return frameCount_; }
  int32_t holdTime = 0;     // keep the last frame this long before finishing
  int32_t finalFrame = 0;   // frame shown after a normal end

 private:
  void OnTick(uint32_t t);
  void Invalidate();

  std::shared_ptr<AnimationFrames> frames_;
  ICanvas* canvas_ = nullptr;
  RECT rect_{0, 0, 0, 0};
  uint32_t startTime_ = 0;
  bool running_ = false;
  bool visible_ = false;
  int32_t frameCount_ = 0;
  int32_t msPerFrame_ = 50;
  int32_t frame_ = 0;
  uint32_t lastFrameAt_ = 0;
  uint32_t holdStart_ = 0;
  bool loop_ = false;
  bool holding_ = false;
};
