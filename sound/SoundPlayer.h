/*
 * Declares a reference-counted player that owns its engine and, through it, the engine thread. The
 * creator holds the first reference, and the Release that drops the last one ends the thread and
 * deletes the object. Init or InitEx starts the engine, after which the play, stop, volume and
 * query calls have a thread to serve them.
 */
#pragma once
// The object behind ISoundPlayer: every operation packages a request for the
// engine thread and, when asked, waits for the answer with a time-out.
#include <atomic>
#include <chrono>
#include <memory>

#include "interfaces/ISoundPlayer.h"
#include "sound/EngineRequest.h"
#include "sound/SoundEngine.h"

class SoundPlayer final : public ISoundPlayer {
 public:
  // Only hands the config to the engine; no thread runs until Init or InitEx.
  explicit SoundPlayer(MixerConfig config = {});

  HRESULT QueryInterface(const GUID& iid, void** out) override;
  int32_t AddRef() override;
  int32_t Release() override;
  BOOL Init(HWND window) override;
  int32_t PlayFileEx(const PlayRequest* request, BOOL wait) override;
  int32_t PlayFile(const char* name, int32_t repeat, BOOL wait) override;
  int32_t StopSound(int32_t id, BOOL startQueued, BOOL wait) override;
  int32_t PlayFileAfterEx(const AfterRequest* request, BOOL wait) override;
  int32_t PlayFileAfter(const char* name, int32_t afterId, int32_t unused) override;
  int32_t PlayBkMusic(const char* name, BOOL loop, BOOL wait) override;
  int32_t StopBkMusic() override;
  int32_t SetMasterVolume(int32_t volume) override;
  int32_t SetBkMusicVolume(int32_t volume) override;
  int32_t SetSoundVolume(int32_t volume, int32_t id) override;
  int32_t GetQueuedCount() override;
  int32_t GetPlayingCount() override;
  int32_t IsPlaying(int32_t id) override;
  int32_t IsQueued(int32_t id) override;
  int32_t StopAll(BOOL withBkMusic) override;
  void GetSupportedFormats(char* buffer, int32_t size) override;
  const char* GetLastErrorString() override;
  BOOL InitEx(HWND window, BOOL globalFocus) override;
  int32_t LoadMemoryFile(const char* name) override;
  int32_t UnloadMemoryFile(int32_t memoryId) override;
  int32_t PlayMemoryFileEx(const MemoryPlayRequest* request, BOOL wait, int32_t unused) override;
  int32_t PlayMemoryFile(int32_t memoryId, BOOL wait, int32_t unused) override;
  // The reserved entries ignore their arguments, post nothing and return -1.
  int32_t Reserved26(int32_t, int32_t, int32_t) override { return -1; }
  int32_t Reserved27(int32_t, int32_t) override { return -1; }
  int32_t Reserved28(int32_t) override { return -1; }

 private:
  // Private, so that outside code can end the object only through Release. As that does `delete
  // this`, the object must be created with new.
  ~SoundPlayer();
  int32_t Query(uint32_t message, int32_t id, int32_t failed);
  int32_t PostVolume(int32_t kind, int32_t volume, int32_t id);

  std::atomic<int32_t> refs_{1};
  // Its destructor calls Quit again, which returns at once because Release has already joined the
  // thread.
  SoundEngine engine_;
  // GetLastErrorString returns a pointer into this array, so the text must not be used after the
  // object is gone.
  char errorText_[SOUND_ERROR_TEXT_SIZE] = {};
};

// The fixed text of GetSupportedFormats.
extern const char SOUND_SUPPORTED_FORMATS[];
