#include "client/panels/ClientSounds.h"

// Placeholder until the library loader lands: no sound.
namespace {
ISoundPlayer* g_player = nullptr;
}

BOOL OpenSoundPlayer(HWND, const char*) { return 0; }
ISoundPlayer* GetSoundPlayer() { return g_player; }
void PlaySoundFile(const char* name) {
  if (g_player && name) g_player->PlayFile(name, 0, 0);
}
void PlaySoundFile(const std::string& name) {
  if (!name.empty()) PlaySoundFile(name.c_str());
}
void PlayBackgroundMusic(const char* name) {
  if (g_player && name) g_player->PlayBkMusic(name, 1, 0);
}
void StopBackgroundMusic() {
  if (g_player) g_player->StopBkMusic();
}
void CloseSoundPlayer() {}
std::string RandomFileOf(const char*) { return {}; }
