/*
 * Stands in for the real player so that a test can check which effects were started. PlayFileEx
 * appends each request to a list, and Calls hands back a copy; both hold the same mutex, so
 * effects may be played on one thread while another looks. The remaining methods keep no record:
 * the other play calls refuse, and the stops and queries return constants.
 */
#pragma once
// An ISoundPlayer that records the effects it is asked to play.
#include <mutex>
#include <string>
#include <vector>

#include "interfaces/ISoundPlayer.h"

class RecordingSoundPlayer final : public ISoundPlayer {
 public:
  struct Played {
    // A string of its own, so the entry stays readable after the caller's request is gone.
    std::string name;
    int32_t volume;
    int32_t repeat;
    int32_t notify;
    BOOL wait;
  };

  std::vector<Played> Calls() {
    std::lock_guard lock(mutex_);
    return played_;
  }

  // Writes through out without a check, so callers must pass a valid pointer.
  HRESULT QueryInterface(const GUID&, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // The count is a constant and Release never deletes: whoever created the object must also end
  // its life.
  int32_t AddRef() override { return 1; }
  int32_t Release() override { return 1; }
  BOOL Init(HWND) override { return 1; }
  int32_t PlayFileEx(const PlayRequest* request, BOOL wait) override {
    std::lock_guard lock(mutex_);
    played_.push_back({request->name, request->volume, request->repeat, request->notify, wait});
    // Runs after the push, hence the minus one: the first call returns SOUND_FIRST_ID, the third
    // SOUND_FIRST_ID + 2.
    return SOUND_FIRST_ID + int32_t(played_.size()) - 1;
  }
  int32_t PlayFile(const char*, int32_t, BOOL) override { return SOUND_REFUSED; }
  int32_t StopSound(int32_t, BOOL, BOOL) override { return 0; }
  int32_t PlayFileAfterEx(const AfterRequest*, BOOL) override { return SOUND_REFUSED; }
  int32_t PlayFileAfter(const char*, int32_t, int32_t) override { return SOUND_REFUSED; }
  int32_t PlayBkMusic(const char*, BOOL, BOOL) override { return 0; }
  int32_t StopBkMusic() override { return 0; }
  int32_t SetMasterVolume(int32_t) override { return 0; }
  int32_t SetBkMusicVolume(int32_t) override { return 0; }
  int32_t SetSoundVolume(int32_t, int32_t) override { return 0; }
  int32_t GetQueuedCount() override { return 0; }
  int32_t GetPlayingCount() override { return 0; }
  int32_t IsPlaying(int32_t) override { return 0; }
  int32_t IsQueued(int32_t) override { return 0; }
  int32_t StopAll(BOOL) override { return 0; }
  void GetSupportedFormats(char* buffer, int32_t size) override {
    if (buffer != nullptr && size > 0) buffer[0] = 0;
  }
  const char* GetLastErrorString() override { return ""; }
  BOOL InitEx(HWND, BOOL) override { return 1; }
  int32_t LoadMemoryFile(const char*) override { return 0; }
  int32_t UnloadMemoryFile(int32_t) override { return 0; }
  int32_t PlayMemoryFileEx(const MemoryPlayRequest*, BOOL, int32_t) override { return SOUND_REFUSED; }
  int32_t PlayMemoryFile(int32_t, BOOL, int32_t) override { return SOUND_REFUSED; }
  int32_t Reserved26(int32_t, int32_t, int32_t) override { return -1; }
  int32_t Reserved27(int32_t, int32_t) override { return -1; }
  int32_t Reserved28(int32_t) override { return -1; }

 private:
  std::mutex mutex_;
  std::vector<Played> played_;
};
