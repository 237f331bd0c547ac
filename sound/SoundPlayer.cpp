/*
 * Fills a request, posts it to the engine and turns the outcome into a return value. A failed post
 * gives the method's failure value, a call that does not wait gets an id or 1 at once, and a
 * waiting call gets the engine's result. Ids of effects and memory files are drawn before posting,
 * so a caller knows its sound's id without waiting. Names are copied into the request, because it
 * may be handled after the call has returned.
 */
#include "sound/SoundPlayer.h"

#include <algorithm>
#include <cstring>

#include "sound/SoundIds.h"

using std::chrono::milliseconds;

const char SOUND_SUPPORTED_FORMATS[] =
    "PlayFile,PlayFileAfter method support Wave files(*.wav)(pcm),\t\tmpeg 1 layer 3 files(*.mp3),ogg vorbis "
    "files(*.ogg)\nPlayBkMusic method support(*.midi),\t\t(*.mid),(*.mp3),(*.ogg),(*.wav)";

namespace {

// Upper limits on how long a caller is blocked: 5 s for file plays, music and stops, 1 s for
// queries, 10 s for memory plays and for the start.
constexpr milliseconds kPlayWait{5000};
constexpr milliseconds kQueryWait{1000};
constexpr milliseconds kMemoryWait{10000};
constexpr milliseconds kStartWait{10000};

const char kApology[] = "I'm Sorry  that GetLastErrorString method not implement now ! wuwu~~~";

// Copies a caller's name, cut to 259 characters and terminated.
void CopyName(char (&dst)[SOUND_NAME_SIZE], const char* name) {
  // Looks at no more than 259 bytes, so an array without a terminator is not read past its end. A
  // 300-character name keeps its first 259 and dst[259] gets the zero. The name must not be null.
  const size_t n = strnlen(name, SOUND_NAME_SIZE - 1);
  std::memcpy(dst, name, n);
  dst[n] = '\0';
}

}  // namespace

SoundPlayer::SoundPlayer(MixerConfig config) : engine_(std::move(config)) {}

SoundPlayer::~SoundPlayer() = default;

HRESULT SoundPlayer::QueryInterface(const GUID& iid, void** out) {
  if (!out) return E_INVALIDARG;
  // Both ids lead to the same pointer, and the reference added here is the caller's to release.
  if (iid == IID_ISoundPlayer || iid == IID_ISoundPlayer2) {
    *out = static_cast<ISoundPlayer*>(this);
    AddRef();
    return S_OK;
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

int32_t SoundPlayer::AddRef() { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }

// The last reference stops and joins the engine thread before the object is deleted. It must
// therefore not be dropped on the engine thread, which cannot join itself. The count is kept in a
// local because the members are gone by the return.
int32_t SoundPlayer::Release() {
  const int32_t count = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (count == 0) {
    engine_.Quit();
    delete this;
  }
  return count;
}

BOOL SoundPlayer::Init(HWND window) { return InitEx(window, 1); }

BOOL SoundPlayer::InitEx(HWND window, BOOL globalFocus) {
  return engine_.Start(window, globalFocus != 0, kStartWait) ? 1 : 0;
}

int32_t SoundPlayer::PlayFileEx(const PlayRequest* request, BOOL wait) {
  if (!request) return SOUND_REFUSED;
  RequestPtr r = NewRequest(MSG_SOUND_PLAY, wait != 0);
  r->play = *request;
  // The struct copy already brought the name over; this second copy makes sure it is terminated
  // even when the caller filled the whole array.
  CopyName(r->play.name, request->name);
  r->id = NextSoundId();
  // Read before posting, because from then on the engine thread may be using the request.
  const int32_t id = r->id;
  if (!engine_.Post(r)) return SOUND_REFUSED;
  if (!wait) return id;
  return r->AwaitReply(kPlayWait) ? r->result : SOUND_NO_ANSWER;
}

int32_t SoundPlayer::PlayFile(const char* name, int32_t repeat, BOOL wait) {
  if (!name) return SOUND_REFUSED;
  PlayRequest request{};
  CopyName(request.name, name);
  request.repeat = repeat;
  request.notify = 0;
  request.volume = SOUND_VOLUME_DEFAULT;
  return PlayFileEx(&request, wait);
}

// Without wait, 1 means only that the request was queued, not that a sound was stopped. A time-out
// gives 0, like a failed post.
int32_t SoundPlayer::StopSound(int32_t id, BOOL startQueued, BOOL wait) {
  RequestPtr r = NewRequest(MSG_SOUND_STOP, wait != 0);
  r->id = id;
  r->flag = startQueued;
  if (!engine_.Post(r)) return 0;
  if (!wait) return 1;
  return r->AwaitReply(kPlayWait) ? r->result : 0;
}

int32_t SoundPlayer::PlayFileAfterEx(const AfterRequest* request, BOOL wait) {
  if (!request) return SOUND_REFUSED;
  RequestPtr r = NewRequest(MSG_SOUND_PLAY_AFTER, wait != 0);
  r->after = *request;
  CopyName(r->after.name, request->name);
  r->id = NextSoundId();
  const int32_t id = r->id;
  if (!engine_.Post(r)) return SOUND_REFUSED;
  if (!wait) return id;
  return r->AwaitReply(kPlayWait) ? r->result : SOUND_NO_ANSWER;
}

// Waits for the answer in any case, so it can block for up to kPlayWait. The last parameter is
// ignored.
int32_t SoundPlayer::PlayFileAfter(const char* name, int32_t afterId, int32_t) {
  if (!name) return SOUND_REFUSED;
  AfterRequest request{};
  CopyName(request.name, name);
  request.repeat = 0;
  request.notify = 0;
  request.volume = SOUND_VOLUME_DEFAULT;
  request.afterId = afterId;
  request.playNowIfIdle = 0;
  return PlayFileAfterEx(&request, 1);
}

// Returns 1 rather than an id when not waiting, because the engine draws the music's id only when
// it handles the request.
int32_t SoundPlayer::PlayBkMusic(const char* name, BOOL loop, BOOL wait) {
  if (!name) return 0;
  RequestPtr r = NewRequest(MSG_SOUND_BKMUSIC, wait != 0);
  CopyName(r->name, name);
  r->flag = loop;
  if (!engine_.Post(r)) return 0;
  if (!wait) return 1;
  return r->AwaitReply(kPlayWait) ? r->result : 0;
}

int32_t SoundPlayer::StopBkMusic() { return engine_.Post(NewRequest(MSG_SOUND_STOP_BKMUSIC)) ? 1 : 0; }

// Does not wait: 1 means the change was queued. The master and music setters pass -1 as the id.
int32_t SoundPlayer::PostVolume(int32_t kind, int32_t volume, int32_t id) {
  RequestPtr r = NewRequest(MSG_SOUND_VOLUME);
  r->kind = kind;
  r->volume = volume;
  r->id = id;
  return engine_.Post(r) ? 1 : 0;
}

int32_t SoundPlayer::SetMasterVolume(int32_t volume) { return PostVolume(VOLUME_MASTER, volume, -1); }
int32_t SoundPlayer::SetBkMusicVolume(int32_t volume) { return PostVolume(VOLUME_BKMUSIC, volume, -1); }
int32_t SoundPlayer::SetSoundVolume(int32_t volume, int32_t id) { return PostVolume(VOLUME_EFFECTS, volume, id); }

// A failed post and a time-out both return `failed`. The counts pass -1, since 0 is a real count;
// the yes/no queries pass 0, so an engine that does not answer reads as "no".
int32_t SoundPlayer::Query(uint32_t message, int32_t id, int32_t failed) {
  RequestPtr r = NewRequest(message, true);
  r->id = id;
  if (!engine_.Post(r)) return failed;
  return r->AwaitReply(kQueryWait) ? r->result : failed;
}

int32_t SoundPlayer::GetQueuedCount() { return Query(MSG_SOUND_QUEUED_COUNT, -1, -1); }
int32_t SoundPlayer::GetPlayingCount() { return Query(MSG_SOUND_PLAYING_COUNT, -1, -1); }
int32_t SoundPlayer::IsPlaying(int32_t id) { return Query(MSG_SOUND_IS_PLAYING, id, 0); }
int32_t SoundPlayer::IsQueued(int32_t id) { return Query(MSG_SOUND_IS_QUEUED, id, 0); }

int32_t SoundPlayer::StopAll(BOOL withBkMusic) {
  RequestPtr r = NewRequest(MSG_SOUND_STOP_ALL);
  r->lParam = withBkMusic;
  return engine_.Post(r) ? 1 : 0;
}

void SoundPlayer::GetSupportedFormats(char* buffer, int32_t size) {
  if (!buffer || size <= 0) return;
  // Leaves room for the terminator: size 10 copies 9 characters and puts the zero in buffer[9],
  // and size 1 gives an empty string. Sizes below 1 were turned away above, as size_t(size) - 1
  // would wrap.
  const size_t n = std::min(sizeof SOUND_SUPPORTED_FORMATS - 1, size_t(size) - 1);
  std::memcpy(buffer, SOUND_SUPPORTED_FORMATS, n);
  buffer[n] = '\0';
}

const char* SoundPlayer::GetLastErrorString() {
  // sizeof counts the terminator, so errorText_ must be at least that large.
  std::memcpy(errorText_, kApology, sizeof kApology);
  return errorText_;
}

// The id shows only that the load was queued. The engine sends no answer to it, so a file that
// fails to load is not reported here.
int32_t SoundPlayer::LoadMemoryFile(const char* name) {
  if (!name) return 0;
  RequestPtr r = NewRequest(MSG_SOUND_LOAD_MEMORY);
  CopyName(r->name, name);
  r->id = NextSoundId();
  const int32_t id = r->id;
  return engine_.Post(r) ? id : 0;
}

int32_t SoundPlayer::UnloadMemoryFile(int32_t memoryId) {
  RequestPtr r = NewRequest(MSG_SOUND_UNLOAD_MEMORY);
  r->id = memoryId;
  return engine_.Post(r) ? 1 : 0;
}

int32_t SoundPlayer::PlayMemoryFileEx(const MemoryPlayRequest* request, BOOL wait, int32_t) {
  if (!request) return SOUND_REFUSED;
  RequestPtr r = NewRequest(MSG_SOUND_PLAY_MEMORY, wait != 0);
  r->memory = *request;
  r->id = NextSoundId();
  const int32_t id = r->id;
  if (!engine_.Post(r)) return SOUND_REFUSED;
  if (!wait) return id;
  // A time-out returns the id here, where the file plays return SOUND_NO_ANSWER.
  return r->AwaitReply(kMemoryWait) ? r->result : id;
}

int32_t SoundPlayer::PlayMemoryFile(int32_t memoryId, BOOL wait, int32_t unused) {
  // Filled by position, so it depends on the order of MemoryPlayRequest's fields.
  MemoryPlayRequest request{memoryId, 0, 0, SOUND_VOLUME_DEFAULT};
  return PlayMemoryFileEx(&request, wait, unused);
}
