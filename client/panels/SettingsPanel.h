#pragma once
// The settings panel: one of eight table wallpapers, the sound effects, ball
// halo and background music switches, the background music volume, and the
// aiming aids (the guide, dimming the balls not on, values on the balls). Every
// change takes effect at once: the wallpaper is posted to the window
// (WM_SET_WALLPAPER), the music switch and volume go to the BackgroundMusic,
// and onChanged hands the new values to the game, which keeps and saves them.
// The player can drag the panel within the window; the game's settings button
// shows and hides it, its own close button hides it.
#include <array>
#include <cstdint>
#include <functional>

#include "client/panels/BackgroundMusic.h"
#include "client/widgets/AlphaSkinButton.h"
#include "client/widgets/AssetManifest.h"
#include "client/widgets/ISliderListener.h"
#include "client/widgets/MovablePanel.h"
#include "client/widgets/SkinSlider.h"
#include "client/widgets/XAlphaBitmap.h"
#include "client/widgets/XBitmap.h"

// The settings the panel shows and changes.
struct SettingsValues {
  int32_t wallpaper = 0;       // 0..11; the panel offers 0..7
  int32_t bkMusicVolume = 50;  // 0..100
  bool soundEffectsOn = true;
  bool bkMusicOn = true;
  bool ballHaloOn = true;
  int32_t aimGuide = 1;        // 0 none, 1 the dotted line, 2 the ghost ball
  bool dimBallsNotOn = true;   // balls not on drawn dimmer while the own player aims
  bool ballLabels = false;     // the value on every coloured ball

  friend bool operator==(const SettingsValues&, const SettingsValues&) = default;
};

class SettingsPanel : public MovablePanel, private ISliderListener {
 public:
  // Where the panel sits at first, in window coordinates.
  static constexpr RECT kRect{160, 90, 640, 490};
  static constexpr int kGuideChoices = 3;
  static constexpr int kThumbnails = asset::kDeskThumbCount;

  // The values shown; set them before Create, which applies the music switch
  // and volume as they are.
  void SetValues(const SettingsValues& values);
  const SettingsValues& Values() const { return values_; }
  void SetMusic(BackgroundMusic* music) { music_ = music; }

  // Every change the player makes, after it has taken effect.
  std::function<void(const SettingsValues&)> onChanged;

  // The wallpaper under the mouse (-1 none) and the panel's parts, for tests.
  int32_t HoverWallpaper() const { return hover_; }
  SkinSlider& Slider() { return slider_; }
  AlphaSkinButton& CloseButton() { return close_; }
  // The thumbnail index at a point in panel coordinates (-1 none).
  int32_t WallpaperAt(int32_t dx, int32_t dy) const;

 protected:
  int OnCreate() override;
  int32_t OnMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam, int* handled) override;
  void OnVisibleChanged(int visible) override;
  int32_t Draw(ICanvas* canvas) override;

 private:
  void OnSliderPos(SkinSlider* slider, int32_t pos) override;
  void BuildThumbnails();
  void Changed();
  static POINT MarkPlace(int32_t index);

  AlphaSkinButton close_;
  SkinSlider slider_;
  XAlphaBitmap background_, title_, frame_, closeStrip_, check_;
  XBitmap thumbnails_, selected_, hovered_;
  XBitmap labelWallpaper_, labelEffects_, labelHalo_, labelVolume_, labelMusic_;
  XBitmap labelAim_, labelDim_, labelValues_;
  std::array<XBitmap, kGuideChoices> labelGuides_;
  SettingsValues values_;
  int32_t hover_ = -1;
  bool creating_ = false;
  BackgroundMusic* music_ = nullptr;
  bool volumeUnsaved_ = false;  // moved by a drag that has not ended
};
