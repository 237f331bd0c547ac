/*
 * Translates the aiming aids to and from text settings. SaveAimAids reloads the file, lets
 * StoreAimAids replace its three keys and writes everything back.
 */
#include "client/match/AimAidSettings.h"

namespace {
constexpr const char* kGuideKey = "aim.guide";
constexpr const char* kDimKey = "aim.dim";
constexpr const char* kLabelsKey = "aim.labels";
// Indexed by the AimGuide value, so the order must follow that enum.
constexpr const char* kGuideNames[kAimGuideCount] = {"none", "line", "ghost"};
}  // namespace

AimAids LoadAimAids(const ClientSettings& settings) {
  AimAids aids;
  const std::string guide = settings.GetString(kGuideKey, "");
  // The match is exact; unknown text leaves the default guide.
  for (int32_t i = 0; i < kAimGuideCount; ++i)
    if (guide == kGuideNames[i]) aids.guide = AimGuide(i);
  aids.dimBallsNotOn = settings.GetBool(kDimKey, aids.dimBallsNotOn);
  aids.ballLabels = settings.GetBool(kLabelsKey, aids.ballLabels);
  return aids;
}

void StoreAimAids(ClientSettings& settings, const AimAids& aids) {
  const int32_t guide = int32_t(aids.guide);
  // A guide outside the table, such as 7, is stored as "line" instead of reading past its end.
  settings.Set(kGuideKey, kGuideNames[guide >= 0 && guide < kAimGuideCount ? guide : int32_t(AimGuide::Line)]);
  settings.SetBool(kDimKey, aids.dimBallsNotOn);
  settings.SetBool(kLabelsKey, aids.ballLabels);
}

bool SaveAimAids(const AimAids& aids, const std::string& pathGbk) {
  // Read again just before writing: the file is shared with the rest of the
  // client, and what it wrote since must stay.
  ClientSettings settings = ClientSettings::Load(pathGbk);
  StoreAimAids(settings, aids);
  return settings.Save(pathGbk);
}
