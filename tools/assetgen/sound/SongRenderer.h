#pragma once
// Renders a Song to stereo audio through FluidSynth and a General MIDI
// soundfont, as a seamless loop: what still sounds after the loop length
// (releases, reverb) is added onto the start, where it would be heard when
// the track repeats.
#include <string>

#include "Signal.h"
#include "Song.h"

// The soundfont the pack is rendered with: TimGM6mb from Debian's
// timgm6mb-soundfont, the General MIDI set the game's MIDI player plays
// with on a standard install.
// Empty when it is not installed.
std::string PackSoundfont();

// Interleaved stereo at kSampleRate, exactly the song's loop length.
// Throws std::runtime_error when the synthesiser or soundfont cannot be
// loaded.
Signal RenderSongLoop(const Song& song, const std::string& soundfont);
