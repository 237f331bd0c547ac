#pragma once
// A score that floats up from a player's side and fades: a sign glyph and
// the digits of the value, from the gain strip for gains and the loss strip
// for losses (glyphs 24 x 27: plus, minus, 0..9). Ticked with the
// milliseconds since its start on every scene frame; it adds its old and new
// rectangles to the canvas's dirty list as it moves.
#include <cstdint>
#include <memory>
#include <string>

#include "client/widgets/XAlphaBitmap.h"
#include "interfaces/ICanvas.h"

// The two glyph strips, loaded once and shared by both popups.
struct ScoreGlyphs {
  XAlphaBitmap gain;  // "image\theme\Number_getscore.png"
  XAlphaBitmap loss;  // "image\theme\number_LossScore.png"
  void Load(const std::string& programDir);
};

class ScorePopup {
 public:
  static constexpr int32_t kGlyphW = 24, kGlyphH = 27;

  void SetGlyphs(std::shared_ptr<ScoreGlyphs> glyphs) { glyphs_ = std::move(glyphs); }
  void SetCanvas(ICanvas* canvas) { canvas_ = canvas; }

  // Builds the number picture; its width is 24 x (digits + 1).
  void SetValue(int32_t value);
  // From start to end (top-left corners) over durationMs, starting at now.
  void Start(POINT start, POINT end, uint32_t durationMs, uint32_t now);
  void Finish();
  void Tick(uint32_t now);
  void Paint(ICanvas* canvas);

  bool Running() const { return running_; }
  int32_t Width() const { return width_; }
  int32_t Value() const { return value_; }
  POINT Position() const { return {rect_.left, rect_.top}; }
  int32_t DrawMode() const { return drawMode_; }
  int32_t Alpha() const { return alpha_; }

 private:
  void MoveTo(POINT p);
  void Invalidate();

  std::shared_ptr<ScoreGlyphs> glyphs_;
  ICanvas* canvas_ = nullptr;
  XAlphaBitmap image_;
  int32_t value_ = 0;
  int32_t width_ = 0;
  RECT rect_{0, 0, 0, 0};
  POINT start_{0, 0}, end_{0, 0};
  uint32_t duration_ = 2000;
  uint32_t startTime_ = 0;
  int32_t drawMode_ = 4;
  int32_t alpha_ = 255;  // the constant opacity of the fade
  bool running_ = false;
};
