#include "platform/FontResolver.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/Gbk.h"

namespace {

// Song (serif) Chinese faces the program names, mapped to the Ming face that
// Debian ships. Everything else goes to fontconfig as it is.
const char* SongAlias(const std::string& utf8) {
  static const char* const kSong[] = {"宋体", "新宋体", "SimSun", "NSimSun", "MS Song"};
  for (const char* name : kSong) {
    if (strcasecmp(utf8.c_str(), name) == 0) return "AR PL UMing CN";
  }
  return nullptr;
}

constexpr const char* kFallbacks[] = {"AR PL UMing CN", "WenQuanYi Zen Hei", "DejaVu Sans"};

struct PatternDeleter {
  void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// fontconfig's best match for a family; false when it has nothing.
bool Match(const char* family, int weight, FontFile& out) {
  Pattern pattern(FcPatternCreate());
  if (!pattern) return false;
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, weight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
  if (!FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern)) return false;
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  Pattern match(FcFontMatch(nullptr, pattern.get(), &result));
  if (!match || result != FcResultMatch) return false;
  FcChar8* file = nullptr;
  if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || file == nullptr) return false;
  int index = 0;
  FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
  int matchedWeight = FC_WEIGHT_REGULAR;
  FcPatternGetInteger(match.get(), FC_WEIGHT, 0, &matchedWeight);
  out = {reinterpret_cast<const char*>(file), index, matchedWeight >= FC_WEIGHT_DEMIBOLD};
  return true;
}

std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
  size_t start = s.find_first_not_of(" \t");
  return start == std::string::npos ? std::string() : s.substr(start);
}

// fontconfig is set up once; its memory is handed back when the process (or
// the library holding this code) ends, so that leak checks see none. A static
// object rather than atexit, so that an unloaded library's copy runs when it
// is unloaded, not later from code that is gone.
struct FontconfigSession {
  bool ready = FcInit() != FcFalse;
  ~FontconfigSession() {
    if (ready) FcFini();
  }
};

bool InitFontconfig() {
  static FontconfigSession session;
  return session.ready;
}

}  // namespace

std::vector<FontFile> ResolveFontFiles(std::string_view faceGbk, int weight) {
  std::vector<FontFile> files;
  if (!InitFontconfig()) return files;
  auto add = [&](const char* family) {
    FontFile f;
    if (!Match(family, weight, f)) return;
    const bool seen = std::any_of(files.begin(), files.end(),
                                  [&](const FontFile& g) { return g.path == f.path && g.index == f.index; });
    if (!seen) files.push_back(f);
  };
  const std::string face = Trimmed(GbkToUtf8(faceGbk));
  if (!face.empty()) {
    const char* alias = SongAlias(face);
    add(alias ? alias : face.c_str());
  }
  for (const char* family : kFallbacks) add(family);
  return files;
}
