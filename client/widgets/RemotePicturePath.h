#pragma once
// Picture names that others choose become file paths here, and only here: a
// player's custom face (a file name the lobby stored for them) and a game
// emotion named inside a chat line between two backslashes. Such a name is a
// single file name inside its folder or nothing: no separator ('/', '\', ':'),
// no "." or "..", no control character, not over-long, or it is refused and
// the picture stays empty.
#include <cstddef>
#include <filesystem>
#include <string_view>

// Longest custom face name taken, in bytes (the lobby's names are short
// numbers with an extension).
constexpr size_t kMaxCustomFaceName = 64;
// Longest emotion token taken, in bytes: the emotion list keeps names of at
// most 31 characters.
constexpr size_t kMaxEmotionToken = 31;

// programDir\customface\personalface<size>\<name>. Refused: an empty name, one
// without '.', one that is not a single plain file name, one longer than
// kMaxCustomFaceName, a size outside 1..999.
bool CustomFacePath(const std::filesystem::path& programDir, int size, std::string_view nameGbk,
                    std::filesystem::path* out);

// folder\res\gameemotions\<token> for the text between two backslashes of a
// chat line. Refused: a token of 4 characters or fewer, one not ending in
// ".bmp" (any case), one that is not a single plain file name, one longer than
// kMaxEmotionToken.
bool GameEmotionPath(const std::filesystem::path& folder, std::string_view tokenGbk, std::filesystem::path* out);
