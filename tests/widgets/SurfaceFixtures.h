#pragma once
// Small pictures the widget tests make themselves, through the same library
// binding the client's pictures come from.
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include <unistd.h>

#include "client/widgets/CanvasLoader.h"

struct SurfaceDeleter {
  void operator()(ISurface* s) const {
    if (s) s->Release();
  }
};
using OwnedSurface = std::unique_ptr<ISurface, SurfaceDeleter>;

// A strip of equal frames side by side, each filled with its colour.
inline OwnedSurface MakeStrip(int frameWidth, int height, std::initializer_list<uint16_t> colours) {
  ISurface* s = nullptr;
  if (!CanvasLoader::ForImages().CreateSurface(&s)) return nullptr;
  s->Create(frameWidth * int(colours.size()), height);
  int k = 0;
  for (uint16_t c : colours) {
    RECT r{k * frameWidth, 0, (k + 1) * frameWidth, height};
    s->Fill(c, &r);
    ++k;
  }
  return OwnedSurface(s);
}

// A surface of w x h in one colour (null without the library).
inline OwnedSurface MakeSolid(int w, int h, uint16_t colour) { return MakeStrip(w, h, {colour}); }

// Small theme pictures written as BMP files into <folder>/image/theme, with
// the folder as the current directory while this object lives (the client
// runs in its program directory and names its pictures relative to it). The
// folder name carries the process id: the test runner starts cases of one
// suite side by side in the same working directory.
class ThemeFolder {
 public:
  explicit ThemeFolder(const std::string& name)
      : dir_(std::filesystem::absolute(name + "." + std::to_string(getpid()))),
        previous_(std::filesystem::current_path()) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "image" / "theme");
    std::filesystem::current_path(dir_);
  }
  ~ThemeFolder() {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  // Saves a picture as image/theme/<file>.
  bool Save(const char* file, ISurface* s) const {
    return s && s->SaveBmp((dir_ / "image" / "theme" / file).c_str());
  }

 private:
  std::filesystem::path dir_;
  std::filesystem::path previous_;
};
