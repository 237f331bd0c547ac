#pragma once
// Finds font files for a face name through fontconfig. The Chinese face names
// the program asks for ("宋体" and its relatives) resolve to the installed
// Song/Ming font; every lookup ends with fallbacks that cover what the
// requested face lacks (a CJK sans font, then DejaVu for Latin and symbols).
#include <string>
#include <string_view>
#include <vector>

struct FontFile {
  std::string path;  // file name as fontconfig reports it
  int index;         // face number inside a collection
  bool bold;         // the face is already bold (no synthetic emboldening)
};

// The files to try, best first, without duplicates; empty when fontconfig
// knows no font at all. faceGbk may be empty (the default font).
std::vector<FontFile> ResolveFontFiles(std::string_view faceGbk, int weight);
