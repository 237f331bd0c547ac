/*
 * Appends each file-effect or background-music request as text to one of two lists, in call order,
 * and answers the other calls with fixed values. Nothing here clears the lists, so a test that
 * wants only new entries has to empty them itself. The order between an effect and a music call is
 * not kept.
 */
#pragma once
// A sound player that only notes the requests it gets, so the tests can see
// what the settings and the match's events ask of the sound library.
#include <string>
#include <vector>

#include "interfaces/ISoundPlayer.h"

struct MusicRecorder final : ISoundPlayer {
  std::vector<std::string> calls;    // music: "play <file>", "stop", "volume <n>"
  std::vector<std::string> effects;  // effects: "<file>", or "<file> @<volume>" for PlayFileEx

  HRESULT QueryInterface(const GUID&, void**) override { return E_NOINTERFACE; }
  int32_t AddRef() override { return 1; }
  // The count is constant and nothing is deleted, so the recorder can be a plain member of a
  // fixture.
  int32_t Release() override { return 1; }
  BOOL Init(HWND) override { return 1; }
  // Reads the request at once, so it and its name must not be null; win.ogg at volume 50 becomes
  // "win.ogg @50".
  int32_t PlayFileEx(const PlayRequest* request, BOOL) override {
    effects.push_back(std::string(request->name) + " @" + std::to_string(request->volume));
    return 1;
  }
  int32_t PlayFile(const char* name, int32_t, BOOL) override {
    effects.push_back(name);
    return 1;
  }
  int32_t StopSound(int32_t, BOOL, BOOL) override { return 0; }
  int32_t PlayFileAfterEx(const AfterRequest*, BOOL) override { return -1; }
  int32_t PlayFileAfter(const char*, int32_t, int32_t) override { return -1; }
  // A looping request gains a " loop" suffix, which an exact comparison must include.
  int32_t PlayBkMusic(const char* name, BOOL loop, BOOL) override {
    calls.push_back(std::string("play ") + name + (loop ? " loop" : ""));
    return 1;
  }
  int32_t StopBkMusic() override {
    calls.push_back("stop");
    return 1;
  }
  // Leaves no entry, unlike the music volume below.
  int32_t SetMasterVolume(int32_t) override { return 1; }
  int32_t SetBkMusicVolume(int32_t volume) override {
    calls.push_back("volume " + std::to_string(volume));
    return 1;
  }
  int32_t SetSoundVolume(int32_t, int32_t) override { return 1; }
  int32_t GetQueuedCount() override { return 0; }
  int32_t GetPlayingCount() override { return 0; }
  int32_t IsPlaying(int32_t) override { return 0; }
  int32_t IsQueued(int32_t) override { return 0; }
  int32_t StopAll(BOOL) override { return 1; }
  // Writes just a terminator, and only if the buffer has room for it.
  void GetSupportedFormats(char* buffer, int32_t size) override {
    if (buffer && size > 0) buffer[0] = 0;
  }
  const char* GetLastErrorString() override { return ""; }
  BOOL InitEx(HWND, BOOL) override { return 1; }
  int32_t LoadMemoryFile(const char*) override { return 0; }
  int32_t UnloadMemoryFile(int32_t) override { return 0; }
  int32_t PlayMemoryFileEx(const MemoryPlayRequest*, BOOL, int32_t) override { return -1; }
  int32_t PlayMemoryFile(int32_t, BOOL, int32_t) override { return -1; }
  int32_t Reserved26(int32_t, int32_t, int32_t) override { return -1; }
  int32_t Reserved27(int32_t, int32_t) override { return -1; }
  int32_t Reserved28(int32_t) override { return -1; }
};
