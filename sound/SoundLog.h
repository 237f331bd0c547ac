#pragma once
// "sound.log": opened (emptied) in the current directory when the library is
// loaded, closed when it is unloaded; each line is written whole and
// flushed. Nothing is logged when the file cannot be opened.
#include <string_view>

void SoundLog(std::string_view line);
