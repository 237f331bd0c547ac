#pragma once
// What the replay list shows for a recording: when it was made, who played
// and how many shots it holds, read from the file itself rather than from
// its name (a name made of the clock says nothing about the frame).
#include <string>

#include "client/replay/ReplayReader.h"

// "12月17日 13:55  小明 对 王大锤  23杆" (GBK). A practice recording (no
// second name) reads "练习"; a header without a date falls back to the file
// name's own text; a file that cannot be read shows its name and why.
std::string ReplayLabel(const ReplayFile& file, const std::string& fileNameGbk);
