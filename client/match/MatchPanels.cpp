/*
 * Connects the panels over the table to the options record and the settings files. Create loads
 * the aiming aids, builds the panels and seeds the settings panel; from then on that panel's
 * change callback copies the values into the caller's record, saves them and reports the change.
 * The custom faces are kept here, and ShowResult passes pointers to them to the result panel.
 */
#include "client/match/MatchPanels.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

SettingsValues SettingsOf(const GameOptions& o) {
  SettingsValues v;
  v.wallpaper = o.wallpaper;
  v.bkMusicVolume = o.bkMusicVolume;
  v.soundEffectsOn = o.soundEffectsOn != 0;
  v.bkMusicOn = o.bkMusicOn != 0;
  v.ballHaloOn = o.ballHaloOn != 0;
  return v;
}

void StoreSettings(GameOptions& o, const SettingsValues& v) {
  // Out-of-range numbers are pulled to the nearest limit: a volume of 130 is stored as 100, one of
  // -5 as 0. The aiming aids in v are not copied.
  o.wallpaper = std::clamp(v.wallpaper, 0, GameOptions::kWallpaperCount - 1);
  o.bkMusicVolume = std::clamp(v.bkMusicVolume, 0, 100);
  o.soundEffectsOn = v.soundEffectsOn ? 1 : 0;
  o.bkMusicOn = v.bkMusicOn ? 1 : 0;
  o.ballHaloOn = v.ballHaloOn ? 1 : 0;
}

namespace {
AimAids AidsOf(const SettingsValues& v) {
  AimAids a;
  a.guide = AimGuide(v.aimGuide >= 0 && v.aimGuide < kAimGuideCount ? v.aimGuide : int32_t(AimGuide::Line));
  a.dimBallsNotOn = v.dimBallsNotOn;
  a.ballLabels = v.ballLabels;
  return a;
}
}  // namespace

void MatchPanels::Create(Control& root, GameOptions& options, const std::string& programDirGbk,
                         std::string optionsPath, std::string clientSettingsPath) {
  options_ = &options;
  optionsPath_ = std::move(optionsPath);
  clientSettingsPath_ = std::move(clientSettingsPath);
  aids_ = LoadAimAids(ClientSettings::Load(clientSettingsPath_));
  programDir_ = programDirGbk;
  music_.SetProgramDir(programDirGbk);

  leftCard_.Create(&root, PlayerCard::kLeftRect);
  rightCard_.Create(&root, PlayerCard::kRightRect);

  picker_.SetEmotions(&Emotions());
  // sendPhrase is looked up at each choice, so it may be set after Create; while it is unset a
  // choice sends nothing.
  picker_.onSend = [this](const std::string& name) {
    if (sendPhrase) sendPhrase(name);
  };
  const POINT corner = EmotionPicker::kBottomLeft;
  picker_.Create(&root, RECT{corner.x, corner.y, corner.x, corner.y});

  result_.Create(&root, RECT{0, 0, 0, 0});

  // SettingsOf knows nothing of the aids, so they are added from aids_. Without this the first
  // change of any setting would save the panel's defaults over the player's aids.
  SettingsValues values = SettingsOf(options);
  values.aimGuide = int32_t(aids_.guide);
  values.dimBallsNotOn = aids_.dimBallsNotOn;
  values.ballLabels = aids_.ballLabels;
  settings_.SetValues(values);
  settings_.SetMusic(&music_);
  // Captures this and uses options_ later, so this object must stay at its address and the options
  // record must outlive the panel's use.
  settings_.onChanged = [this](const SettingsValues& values) {
    StoreSettings(*options_, values);
    SaveOptions(*options_, optionsPath_);
    // The aids live in the client's own file; GameOption.op keeps its 24 bytes.
    const AimAids aids = AidsOf(values);
    if (!(aids == aids_)) {
      aids_ = aids;
      SaveAimAids(aids_, clientSettingsPath_);
      if (onAimAidsChanged) onAimAidsChanged(aids_);
    }
    if (onOptionsChanged) onOptionsChanged();
  };
  settings_.Create(&root, SettingsPanel::kRect);
}

void MatchPanels::Destroy() {
  for (Control* panel : std::initializer_list<Control*>{&settings_, &result_, &picker_, &rightCard_, &leftCard_})
    panel->Reset();
}

void MatchPanels::ToggleSettings() {
  const bool show = !settings_.IsVisible();
  if (show) picker_.SetVisible(0);
  settings_.SetVisible(show ? 1 : 0);
}

void MatchPanels::ToggleEmotions() { picker_.Toggle(); }

bool MatchPanels::SetCustomFace(bool ownSide, const char* fileName) {
  UiImage& face = faces_.ForSide(ownSide);
  if (!fileName) {
    face.Reset();
    return false;
  }
  // Counting stops one byte past the limit, so an overlong name arrives with a length that still
  // shows it is too long.
  const size_t length = strnlen(fileName, kMaxFaceNameBytes + 1);
  const bool loaded = LoadCustomFace(face, programDir_, std::string_view(fileName, length), kCustomFaceSize);
  // Laid over the dark blue of the top bar's face frames.
  MakeFaceThumbnail(face, smallFaces_[ownSide ? 0 : 1], 32, 0x1926);
  return loaded;
}

void MatchPanels::ResetCustomFace(bool ownSide) {
  faces_.ForSide(ownSide).Reset();
  smallFaces_[ownSide ? 0 : 1].Reset();
}

ISurface* MatchPanels::SmallFace(bool ownSide) {
  XBitmap& small = smallFaces_[ownSide ? 0 : 1];
  // A null name resets only the large face, so the small one alone may be left over from an
  // earlier face.
  return faces_.ForSide(ownSide).IsValid() && small.IsValid() ? small.GetSurface() : nullptr;
}

void MatchPanels::ShowResult(const ResultBlock& block) {
  // Centred in the window above the message bar.
  const RECT* r = result_.GetRect();
  const int32_t w = r->right - r->left, h = r->bottom - r->top;
  // A 400 x 300 panel lands at (200, 128); one taller than 556 stays at y 0.
  result_.MoveTo(POINT{(800 - w) / 2, std::max(0, (516 - h) / 2 + 20)});
  result_.Fill(block, &faces_.own, &faces_.other);
  result_.FadeIn();
}
