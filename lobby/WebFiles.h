#pragma once
// The page's files (lobby/web), built into the program.
#include <string_view>

// The bytes of the named file ("index.html", "lobby.js", ...); empty when unknown.
std::string_view WebFile(std::string_view name);
