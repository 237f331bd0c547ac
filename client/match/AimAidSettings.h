#pragma once
// The aiming aids in the client's settings file:
//   aim.guide   none | line | ghost   (default line)
//   aim.dim     0 | 1                 balls not on drawn dimmer (default 1)
//   aim.labels  0 | 1                 values on the balls (default 0)
// A missing or unreadable value keeps its default.
#include "client/match/ClientSettings.h"
#include "client/tableview/AimAids.h"

AimAids LoadAimAids(const ClientSettings& settings);
void StoreAimAids(ClientSettings& settings, const AimAids& aids);

// Writes the aids into the settings file at path, keeping every other key
// the file holds (other parts of the client keep theirs in it too). False
// when the file could not be written.
bool SaveAimAids(const AimAids& aids, const std::string& pathGbk = ClientSettings::DefaultPath());
