#pragma once
// The client's side of the sound library: loading "Sonavel.dll" by name, the
// one ISoundPlayer, and the small call functions the rest of the client uses.
// Without the library (or when it cannot start) every call is a silent no-op.
// Window thread only.
#include <string>

#include "interfaces/HResult.h"
#include "interfaces/ISoundPlayer.h"
#include "interfaces/WindowHandle.h"

// Loads the library from directory (or by its bare name when directory is
// null or empty) and starts its player for window. TRUE when sound is on.
BOOL OpenSoundPlayer(HWND window, const char* directory);

// The player, or null when there is no sound. Callers that build their own
// PlayFileEx requests (impact sounds, the cue hit) check for null first.
ISoundPlayer* GetSoundPlayer();

// PlayFile(name, 0, FALSE) when there is a player and a name.
void PlaySoundFile(const char* name);
void PlaySoundFile(const std::string& name);

// PlayBkMusic(name, TRUE, FALSE) when there is a player and a name.
void PlayBackgroundMusic(const char* name);
void StopBackgroundMusic();

// Releases the player and unloads the library.
void CloseSoundPlayer();

// A random file (not a directory) of the folder named by a wildcard pattern
// such as "sound\\hurry\\*.*", as the pattern's folder joined with the file's
// name; empty when the folder has no files or cannot be listed.
std::string RandomFileOf(const char* pattern);
