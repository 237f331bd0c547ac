#pragma once
// The text of `cuevora-replay info`: the header, then one line per record.
#include <ostream>

#include "client/replay/ReplayReader.h"

// Prints a loaded file (UTF-8). Nothing is printed for a file with an error.
void PrintReplayInfo(std::ostream& out, const ReplayFile& file);
