// assetgen: draws the client's picture pack (and, when the sound side is
// built in, its sounds) into a program directory.
//
//   assetgen DIR [--only PREFIX]...        write the pack below DIR
//   assetgen --contact-sheet FILE.png [--only PREFIX]...
//                                          draw every picture on review sheets
//                                          (FILE.png, FILE-2.png, ...)
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/assetgen/ContactSheet.h"
#include "tools/assetgen/PackWriter.h"

#ifdef CUEVORA_ASSETGEN_SOUND
#include "tools/assetgen/sound/SoundPack.h"
#endif

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: assetgen DIR [--only PREFIX]...\n"
               "       assetgen --contact-sheet FILE.png [--only PREFIX]...\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir;
  std::string sheet;
  std::vector<std::string> only;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--only" || arg == "--contact-sheet") && i + 1 >= argc) return Usage();
    if (arg == "--only") {
      only.emplace_back(argv[++i]);
    } else if (arg == "--contact-sheet") {
      sheet = argv[++i];
    } else if (!arg.empty() && arg[0] != '-' && dir.empty()) {
      dir = arg;
    } else {
      return Usage();
    }
  }
  if (dir.empty() == sheet.empty()) return Usage();
  try {
    const std::vector<AssetFile> files = SelectPictures(only);
    if (files.empty()) {
      std::fprintf(stderr, "assetgen: no picture matches\n");
      return 1;
    }
    if (!sheet.empty()) {
      const int sheets = WriteContactSheets(files, sheet);
      std::printf("assetgen: %zu pictures on %d sheets\n", files.size(), sheets);
      return 0;
    }
    for (const AssetFile& f : files) WritePackFile(f, dir);
#ifdef CUEVORA_ASSETGEN_SOUND
    if (only.empty()) WriteSoundPack(dir);
#endif
    std::printf("assetgen: %zu pictures written to %s\n", files.size(), dir.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "assetgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
