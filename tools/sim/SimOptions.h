#pragma once
// Command line and layout file of cuevora-sim, parsed strictly: every number
// must be a whole int32, a layout has exactly 22 balls.
#include <array>
#include <string>
#include <vector>

#include "client/table/BallPlacement.h"
#include "client/table/ShotParams.h"

struct SimOptions {
  bool help = false;              // --help was given: print the usage and stop
  bool hasLayout = false;         // a layout file was given; otherwise the racked table
  std::string layoutPath;         // --layout FILE
  std::array<BallPlacement, 22> layout{};  // the layout read from layoutPath
  ShotParams shot;                // the six --shot numbers
};

// Fills options from argv (without the program name). On a bad command line
// returns false and puts the reason in error.
bool ParseSimArguments(const std::vector<std::string>& args, SimOptions& options, std::string& error);

// Parses a layout: 22 lines "x y onTable" in ball-index order; blank lines and
// lines starting with '#' are skipped. onTable must be 0 or 1.
bool ParseLayout(const std::string& text, std::array<BallPlacement, 22>& layout, std::string& error);

extern const char* const kSimUsage;
