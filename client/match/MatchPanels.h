#pragma once
// The panels of the game window that sit over the table: settings (with the
// background music), the emotion picker, the two player cards with the
// players' custom faces, and the end-of-game result panel. The game creates
// them once its controls exist and drives them; every settings change is
// stored in the game's options and written to the settings file at once, so
// a crash or a killed process never loses it.
#include <functional>
#include <string>

#include "client/match/AimAidSettings.h"
#include "client/match/GameOptions.h"
#include "client/panels/BackgroundMusic.h"
#include "client/panels/CustomFace.h"
#include "client/panels/EmotionPictures.h"
#include "client/panels/EmotionPicker.h"
#include "client/panels/PlayerCard.h"
#include "client/panels/SettingsPanel.h"
#include "client/replay/ResultPanel.h"

// The panel's values from the options record, and back into it.
SettingsValues SettingsOf(const GameOptions& options);
void StoreSettings(GameOptions& options, const SettingsValues& values);

class MatchPanels {
 public:
  // Creates the panels as children of root (all hidden), with the pictures
  // below programDirGbk; options is the game's record, written to optionsPath
  // whenever the player changes a setting. Starts the background music when
  // the options say so.
  void Create(Control& root, GameOptions& options, const std::string& programDirGbk,
              std::string optionsPath = GameOptionsPath(),
              std::string clientSettingsPath = ClientSettings::DefaultPath());

  // Takes the panels out of the control tree; called before the tree's
  // canvas goes away (the panels keep no pointer to it afterwards).
  void Destroy();

  // The emotion pictures to offer, shared with the message history (set
  // before Create; without it the panels keep their own).
  void ShareEmotions(EmotionPictures* pictures) { sharedEmotions_ = pictures; }

  // The settings button: shows or hides the settings (hiding the picker).
  void ToggleSettings();
  // The emotion button: shows or hides the picker.
  void ToggleEmotions();
  // Sends a chosen emotion as a chat line (the game's MatchChat::SendPhrase).
  std::function<void(const std::string&)> sendPhrase;
  // Told after a settings change was stored (and saved).
  std::function<void()> onOptionsChanged;
  // The aiming aids as read from the client's settings file at creation and
  // as the player changes them (each change is saved, then told).
  const AimAids& Aids() const { return aids_; }
  std::function<void(const AimAids&)> onAimAidsChanged;

  // A custom face name from the lobby for one side; false when it is refused
  // or cannot be read (the built-in face stays). Reset on leaving.
  bool SetCustomFace(bool ownSide, const char* fileName);
  void ResetCustomFace(bool ownSide);
  // The side's custom face at the built-in faces' 32 x 32 (the top bar), or
  // null without one.
  ISurface* SmallFace(bool ownSide);

  // Fills the result panel, centred in the window, and fades it in.
  void ShowResult(const ResultBlock& block);

  SettingsPanel& Settings() { return settings_; }
  EmotionPicker& Picker() { return picker_; }
  // The emotion pictures the picker offers.
  EmotionPictures& Emotions() { return sharedEmotions_ ? *sharedEmotions_ : emotions_; }
  PlayerCard& Card(bool left) { return left ? leftCard_ : rightCard_; }
  CustomFaces& Faces() { return faces_; }
  ResultPanel& Result() { return result_; }
  BackgroundMusic& Music() { return music_; }

 private:
  GameOptions* options_ = nullptr;
  std::string optionsPath_;
  std::string clientSettingsPath_;
  AimAids aids_;
  std::string programDir_ = ".";
  BackgroundMusic music_;
  EmotionPictures emotions_;  // "emotions" of the program directory (the current one)
  EmotionPictures* sharedEmotions_ = nullptr;
  CustomFaces faces_;
  XBitmap smallFaces_[2];  // own, other
  PlayerCard leftCard_, rightCard_;
  EmotionPicker picker_;
  ResultPanel result_;
  SettingsPanel settings_;
};
