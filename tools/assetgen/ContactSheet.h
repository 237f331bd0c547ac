#pragma once
// Review sheets: every picture of a selection drawn on labelled tiles over a
// checkerboard (so transparency shows), several PNG sheets when one is full.
#include <filesystem>
#include <vector>

#include "client/widgets/AssetManifest.h"

// Writes FILE.png, FILE-2.png, ...; returns the number of sheets.
int WriteContactSheets(const std::vector<AssetFile>& files, const std::filesystem::path& first);
