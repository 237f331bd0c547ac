// cuevora-sim: plays one shot from a layout with the client's own simulation
// and prints where the balls stopped, the shot's outcome and every pot.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/sim/SimOptions.h"
#include "tools/sim/SimReport.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  SimOptions options;
  std::string error;
  if (!ParseSimArguments(args, options, error)) {
    std::fprintf(stderr, "cuevora-sim: %s\n\n%s", error.c_str(), kSimUsage);
    return 2;
  }
  if (options.help) {
    std::fputs(kSimUsage, stdout);
    return 0;
  }

  BallPlacement layout[22];
  if (options.hasLayout) {
    std::ifstream file(options.layoutPath, std::ios::binary);
    if (!file) {
      std::fprintf(stderr, "cuevora-sim: cannot open layout file '%s'\n", options.layoutPath.c_str());
      return 2;
    }
    // A layout is 22 short lines; anything much longer is not one.
    std::string text(64 * 1024, '\0');
    file.read(text.data(), std::streamsize(text.size()));
    text.resize(size_t(file.gcount()));
    if (!file.eof()) {
      std::fprintf(stderr, "cuevora-sim: %s: too large for a layout file\n", options.layoutPath.c_str());
      return 2;
    }
    if (!ParseLayout(text, options.layout, error)) {
      std::fprintf(stderr, "cuevora-sim: %s: %s\n", options.layoutPath.c_str(), error.c_str());
      return 2;
    }
    for (int i = 0; i < 22; ++i) layout[i] = options.layout[size_t(i)];
  } else {
    RackedLayout(layout);
  }

  const SimResult result = PlayShot(layout, options.shot);
  if (!result.cameToRest) {
    std::fprintf(stderr, "cuevora-sim: the balls did not come to rest within %llu steps\n",
                 static_cast<unsigned long long>(result.steps));
    return 1;
  }
  std::fputs(FormatSimResult(result).c_str(), stdout);
  return 0;
}
