#pragma once
// The built-in face (0..999, "faces\<n>.bmp") of a player who chose none:
// fixed by the name, so that a player wears the same one at every table and
// in replays. The player at seat 1 is moved off the face of seat 0's player,
// so that the two sides of a table never look alike.
#include <string_view>

int DefaultFace(std::string_view nameGbk);
int DefaultFaceAtSeat(std::string_view nameGbk, int seat, std::string_view seat0NameGbk);
