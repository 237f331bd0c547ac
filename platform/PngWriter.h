#pragma once
// Writes RGB565 pixels as an 8-bit RGB PNG (screenshots of the back buffer).
#include <cstdint>
#include <filesystem>
#include <vector>

bool WritePngRgb565(const std::filesystem::path& path, const uint16_t* pixels, int width, int height,
                    int pitchBytes);

// Reads a PNG back as RGB565 (alpha dropped), for comparing screenshots.
bool ReadPngRgb565(const std::filesystem::path& path, std::vector<uint16_t>& pixels, int* width, int* height);
