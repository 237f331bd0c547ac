#pragma once
// The game's sound pack, made entirely by this code: the effects (WAV, one
// MP3, two Ogg jingles) and the background music (a MIDI file and two Ogg
// tracks rendered from our own compositions). Paths below the program
// directory are spelled as the client names them ("sound/Warn.wav",
// "pool2/sound/combo.wav", ...). The output is the same, byte for byte, on
// every run with the same libraries and soundfont.
//
// Each function throws std::runtime_error naming the file when something
// cannot be made or written; files already written stay complete (every file
// is written to a temporary name and renamed).
#include <filesystem>

void WriteSoundPack(const std::filesystem::path& programDir);

// The two halves of the pack, for callers that need only one.
void WriteSoundEffects(const std::filesystem::path& programDir);
void WriteBackgroundMusic(const std::filesystem::path& programDir);
