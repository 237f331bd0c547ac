#pragma once
// "sound.log": opened (emptied) in the current directory when the library is
// loaded (the client makes its program directory current), or in the user's
// state folder when that directory cannot be written (see WritableFolder);
// closed when the library is unloaded; each line is written whole and
// flushed. Nothing is logged when the file cannot be opened.
#include <string_view>

void SoundLog(std::string_view line);
