// soundgen DIR: writes the game's sound pack below the program directory DIR.
#include <cstdio>
#include <exception>

#include "SoundPack.h"

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '\0') {
    std::fprintf(stderr, "usage: soundgen PROGRAM_DIR\n");
    return 2;
  }
  try {
    WriteSoundPack(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "soundgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
