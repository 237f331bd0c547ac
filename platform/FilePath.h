#pragma once
// The program's file names meet the file system here. The program writes
// paths as GBK text with '\' (and sometimes '/') as separator and does not
// keep to one spelling of upper and lower case ("image\theme" and
// "image\Theme"). ResolvePath turns such a name into a native path: GBK to
// UTF-8, '\' to '/', and each component that exists matched without regard to
// ASCII case.
#include <filesystem>
#include <string>
#include <string_view>

// The native path for a program path (absolute or relative to the current
// directory). Components that do not exist (yet) are kept as written.
std::filesystem::path ResolvePath(std::string_view pathGbk);

// Joins a folder and a single file name that came from outside (the network,
// a dropped file, a listing) so that the result stays inside the folder.
// Refuses (false) an empty name, ".", "..", a name holding '/', '\' or ':',
// or a control character. The name is matched case-insensitively like the
// components of ResolvePath.
bool JoinInFolder(const std::filesystem::path& folder, std::string_view nameGbk, std::filesystem::path* out);

// A native path (UTF-8) as GBK text for the program, and back.
std::string NativeToGbk(const std::filesystem::path& path);
std::filesystem::path GbkToNative(std::string_view pathGbk);

// Case-insensitive (ASCII) wildcard match of a GBK name: '*' any run of
// characters, '?' one character.
bool WildcardMatch(std::string_view patternGbk, std::string_view nameGbk);
