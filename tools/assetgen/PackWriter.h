#pragma once
// Writes manifest files into a program directory: paints each one and saves it
// in its format under its path. Folders are stored in lower case (the client
// matches path components without regard to case and writes both
// "image\theme" and "image\Theme"); file names keep their spelling.
#include <filesystem>
#include <string_view>
#include <vector>

#include "client/widgets/AssetManifest.h"

// The native path of a manifest file below dir.
std::filesystem::path PackPath(const std::filesystem::path& dir, std::string_view manifestPath);
// The picture files of the manifest whose path starts with one of the
// prefixes (all of them for an empty list).
std::vector<AssetFile> SelectPictures(const std::vector<std::string>& prefixes);
// Paints and writes one file; throws std::runtime_error on failure.
void WritePackFile(const AssetFile& file, const std::filesystem::path& dir);
