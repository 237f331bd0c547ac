#pragma once
// The sound library's boundary as its callers see it: the class and interface
// ids, the request records, the sound ids and results, the end notice, and the
// interface ISoundPlayer in its fixed slot order.
//
// The library hands out its object through DllGetClassObjectEx. Every
// operation packages a request for the library's engine thread; results are
// sound ids (8889 and up), SOUND_REFUSED (-1) or SOUND_NO_ANSWER (-2).
#include <cstdint>

#include "interfaces/Guid.h"
#include "interfaces/HResult.h"
#include "interfaces/WindowHandle.h"

// The one class the export makes, and the two ids it answers with ISoundPlayer.
// IUnknown's id is deliberately not answered.
constexpr GUID CLSID_SoundPlayer = MakeGuid("{2450207C-CE8E-4CAC-84F4-539D5AEA507F}");
constexpr GUID IID_ISoundPlayer = MakeGuid("{00586357-E3F3-4860-8FEC-780DB1B61E06}");
constexpr GUID IID_ISoundPlayer2 = MakeGuid("{F036B9F5-02E7-4778-A3BD-097F6A978B48}");

// The library as the client names it, and its one export.
constexpr const char* SOUND_LIBRARY_NAME = "Sonavel.dll";
constexpr const char* SOUND_FACTORY_EXPORT = "DllGetClassObjectEx";
using DllGetClassObjectExFn = HRESULT (*)(const GUID* clsid, const GUID* iid, void** out);

// Results of the play requests.
constexpr int32_t SOUND_REFUSED = -1;    // no sound, or the request was refused
constexpr int32_t SOUND_NO_ANSWER = -2;  // the engine did not answer in time
// The process-wide id counter starts here; the first id handed out is one more.
constexpr int32_t SOUND_FIRST_ID = 8889;

// Request field values.
constexpr int32_t SOUND_VOLUME_DEFAULT = -1;  // use the engine's current effect volume
constexpr int32_t SOUND_REPEAT_FOREVER = -1;  // start again after every end
constexpr int32_t SOUND_VOLUME_MAX = 100;

// File names are zero-terminated in 260 bytes; longer names are cut to 259.
constexpr int SOUND_NAME_SIZE = 260;

// End notice, posted to the window given to Init/InitEx for sounds played with
// notify set: wParam = the sound's id, lParam = SOUND_END_PLAYED or SOUND_END_STOPPED.
constexpr uint32_t WM_SOUND_END = 13369;
constexpr intptr_t SOUND_END_PLAYED = 0;   // played to its end
constexpr intptr_t SOUND_END_STOPPED = 1;  // stopped by StopSound or UnloadMemoryFile

// Buffer size of GetLastErrorString's text.
constexpr int SOUND_ERROR_TEXT_SIZE = 512;

// Layout: name[260], then repeat, notify, volume; 272 bytes.
struct PlayRequest {
  char name[SOUND_NAME_SIZE];  // path; the file type is the text after the last '.'
  int32_t repeat;              // restarts after the first play; 0 once; -1 without end
  int32_t notify;              // non-zero: post WM_SOUND_END when the sound leaves play
  int32_t volume;              // 0..100, or SOUND_VOLUME_DEFAULT
};
static_assert(sizeof(PlayRequest) == 272);

// The four fields of PlayRequest, then afterId and playNowIfIdle; 280 bytes.
struct AfterRequest {
  char name[SOUND_NAME_SIZE];
  int32_t repeat;
  int32_t notify;
  int32_t volume;
  int32_t afterId;        // the sound after whose end this one starts
  int32_t playNowIfIdle;  // non-zero: start at once when afterId is neither playing nor queued
};
static_assert(sizeof(AfterRequest) == 280);

// A sound from a file loaded with LoadMemoryFile; 16 bytes.
struct MemoryPlayRequest {
  int32_t memoryId;  // the id LoadMemoryFile returned
  int32_t repeat;
  int32_t notify;
  int32_t volume;
};
static_assert(sizeof(MemoryPlayRequest) == 16);

// Slots 0..28 in this order; no destructor in the table (Release frees).
// "Posted" operations answer 1 when the request reached the engine, 0 when not.
struct ISoundPlayer {
  virtual HRESULT QueryInterface(const GUID& iid, void** out) = 0;  // 0
  virtual int32_t AddRef() = 0;                                     // 1: the new count
  virtual int32_t Release() = 0;                                    // 2: the new count; 0 frees
  virtual BOOL Init(HWND window) = 0;                               // 3: InitEx(window, TRUE)
  // 4: null record -1; wait: the id or -1, -2 after 5000 ms; no wait: the id taken.
  virtual int32_t PlayFileEx(const PlayRequest* request, BOOL wait) = 0;
  // 5: PlayFileEx with {name, repeat, notify 0, volume -1}.
  virtual int32_t PlayFile(const char* name, int32_t repeat, BOOL wait) = 0;
  // 6: wait: 1 stopped / 0 no such playing sound; no wait: posted.
  virtual int32_t StopSound(int32_t id, BOOL startQueued, BOOL wait) = 0;
  virtual int32_t PlayFileAfterEx(const AfterRequest* request, BOOL wait) = 0;  // 7
  // 8: PlayFileAfterEx with {name, 0, 0, -1, afterId, 0}, waiting.
  virtual int32_t PlayFileAfter(const char* name, int32_t afterId, int32_t unused) = 0;
  // 9: wait: 1 started / 0 failed; no wait: posted.
  virtual int32_t PlayBkMusic(const char* name, BOOL loop, BOOL wait) = 0;
  virtual int32_t StopBkMusic() = 0;                          // 10: posted
  virtual int32_t SetMasterVolume(int32_t volume) = 0;        // 11: posted
  virtual int32_t SetBkMusicVolume(int32_t volume) = 0;       // 12: posted
  virtual int32_t SetSoundVolume(int32_t volume, int32_t id) = 0;  // 13: id < 0: all effects
  virtual int32_t GetQueuedCount() = 0;                       // 14: -1 on failure
  virtual int32_t GetPlayingCount() = 0;                      // 15: -1 on failure
  virtual int32_t IsPlaying(int32_t id) = 0;                  // 16
  virtual int32_t IsQueued(int32_t id) = 0;                   // 17
  virtual int32_t StopAll(BOOL withBkMusic) = 0;              // 18: posted
  virtual void GetSupportedFormats(char* buffer, int32_t size) = 0;  // 19
  virtual const char* GetLastErrorString() = 0;               // 20
  virtual BOOL InitEx(HWND window, BOOL globalFocus) = 0;     // 21
  virtual int32_t LoadMemoryFile(const char* name) = 0;       // 22: the id, 0 when not posted
  virtual int32_t UnloadMemoryFile(int32_t memoryId) = 0;     // 23: posted
  // 24: null record -1; wait up to 10000 ms: the id or -1; otherwise the id taken.
  virtual int32_t PlayMemoryFileEx(const MemoryPlayRequest* request, BOOL wait, int32_t unused) = 0;
  virtual int32_t PlayMemoryFile(int32_t memoryId, BOOL wait, int32_t unused) = 0;  // 25
  virtual int32_t Reserved26(int32_t, int32_t, int32_t) = 0;  // always -1
  virtual int32_t Reserved27(int32_t, int32_t) = 0;           // always -1
  virtual int32_t Reserved28(int32_t) = 0;                    // always -1
};
