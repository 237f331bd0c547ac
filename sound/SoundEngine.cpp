/*
 * Runs a MixerPlayer on a thread of its own and carries out there the requests taken from the
 * queue. Start opens the queue, launches Run and waits for its report through a shared
 * StartRecord. Run then alternates between handling one request and servicing one sound event
 * until the quit request is handled. The player is created, used and destroyed inside Run, so
 * other threads reach it only through the queue.
 */
#include "sound/SoundEngine.h"

#include <string>

#include "sound/SoundIds.h"
#include "sound/SoundLog.h"

namespace {
constexpr auto kSoundEventWait = std::chrono::milliseconds(10000);
}

// Held by shared_ptr on both sides, because Run may still use it after Start has timed out and
// returned. Whichever side first moves state away from PENDING decides the outcome; result is
// written before that.
struct SoundEngine::StartRecord {
  HWND window = nullptr;
  bool globalFocus = true;
  std::binary_semaphore started{0};
  std::atomic<int> state{EngineRequest::PENDING};
  bool result = false;
};

// The config points at this object's own wake_, so the engine must stay at one address.
SoundEngine::SoundEngine(MixerConfig config) : config_(std::move(config)) { config_.wake = &wake_; }

SoundEngine::~SoundEngine() { Quit(); }

bool SoundEngine::Start(HWND window, bool globalFocus, std::chrono::milliseconds startTimeout) {
  // A thread that has ended but was not joined is still joinable, so after a failed device open
  // another Start is refused until Quit.
  if (thread_.joinable()) return false;
  auto start = std::make_shared<StartRecord>();
  start->window = window;
  start->globalFocus = globalFocus;
  // Requests may be posted as soon as the thread reports that it runs.
  queue_.Open();
  try {
    thread_ = std::thread(&SoundEngine::Run, this, start);
  } catch (...) {
    queue_.Close();
    return false;
  }
  if (start->started.try_acquire_for(startTimeout)) return start->result;
  int expected = EngineRequest::PENDING;
  // If the exchange fails, the thread answered just as the time ran out. Its release follows at
  // once, so the acquire below is short and the real result is returned.
  if (!start->state.compare_exchange_strong(expected, EngineRequest::ABANDONED)) {
    start->started.acquire();
    return start->result;
  }
  return false;
}

void SoundEngine::Quit() {
  if (!thread_.joinable()) return;
  queue_.Post(NewRequest(MSG_SOUND_QUIT));
  // Run uses config_, wake_ and queue_ until it ends, so the join must come before they are
  // destroyed.
  thread_.join();
  queue_.Close();
}

void SoundEngine::Run(std::shared_ptr<StartRecord> start) {
  // Declared before player, so its destructor runs after the player's, whichever return ends the
  // thread.
  struct ThreadStateRelease {
    ~ThreadStateRelease() { ReleaseAudioThreadState(); }
  } releaseAtExit;
  SoundLog("Mixer player engine run");
  auto report = [&](bool result) {
    start->result = result;
    int expected = EngineRequest::PENDING;
    if (start->state.compare_exchange_strong(expected, EngineRequest::ANSWERED)) start->started.release();
  };
  // Start has already given up, so the device is not opened.
  if (start->state.load() == EngineRequest::ABANDONED) {
    queue_.Close();
    return;
  }
  std::unique_ptr<MixerPlayer> player;
  try {
    player = std::make_unique<MixerPlayer>(config_);
  } catch (...) {
    queue_.Close();
    report(false);
    return;
  }
  if (!player->OpenDevice(start->window, start->globalFocus)) {
    // Closed before the report, so that Start does not return false while the queue is still open.
    queue_.Close();
    report(false);
    player.reset();
    return;
  }
  report(true);
  start.reset();
  SoundLog("MixerPlayer : start main run");

  bool quit = false;
  while (!quit) {
    RequestPtr request = queue_.TryPop();
    // Blocks without a time limit only when there is neither a request nor work. The inner loop
    // tests the queue again after each wake-up, since a leftover notification may find it empty.
    if (!request && !player->HasWork()) {
      SoundLog("MixerPlayer : waiting message");
      while (!(request = queue_.TryPop())) wake_.Wait();
    }
    if (request) {
      SoundLog("MixerPlayer : find message");
      SoundLog(std::to_string(request->message));
      // An exception ends this request only, and the thread goes on with the next. If it came
      // before Answer, the request stays unanswered.
      try {
        Handle(*player, *request, &quit);
      } catch (...) {
        SoundLog("Catch exeption in MixerPlayer!");
      }
    }
    if (!quit && player->HasWork()) {
      // A Notify that arrives between these tests and the wait is kept by the semaphore, so the
      // wait returns at once. ServiceOneEvent runs after a time-out too.
      if (queue_.Empty() && !player->AnySignalled()) wake_.WaitFor(kSoundEventWait);
      try {
        player->ServiceOneEvent();
      } catch (...) {
        SoundLog("Catch exeption in MixerPlayer!");
      }
    }
  }
  queue_.Close();
  player.reset();
  SoundLog("Mixer player engine thread exit.");
}

// Volume, stop-music, stop-all, load and unload requests are never answered here, so their senders
// must not wait for a reply.
void SoundEngine::Handle(MixerPlayer& player, EngineRequest& r, bool* quit) {
  switch (r.message) {
    case MSG_SOUND_PLAY: {
      SoundLog(r.play.name);
      r.Answer(player.PlayFile(r.play, r.id));
      break;
    }
    case MSG_SOUND_QUIT:
      player.Shutdown();
      *quit = true;
      break;
    case MSG_SOUND_STOP:
      r.Answer(player.StopSound(r.id, r.flag != 0));
      break;
    case MSG_SOUND_VOLUME:
      player.SetVolume(r.kind, r.volume, r.id);
      break;
    case MSG_SOUND_PLAY_AFTER:
      r.Answer(player.PlayFileAfter(r.after, r.id));
      break;
    case MSG_SOUND_PLAYING_COUNT:
      r.Answer(player.PlayingCount());
      break;
    case MSG_SOUND_QUEUED_COUNT:
      r.Answer(player.QueuedCount());
      break;
    case MSG_SOUND_IS_PLAYING:
      r.Answer(player.IsPlaying(r.id) ? 1 : 0);
      break;
    case MSG_SOUND_IS_QUEUED:
      r.Answer(player.IsQueued(r.id) ? 1 : 0);
      break;
    case MSG_SOUND_BKMUSIC:
      SoundLog("Mixer Player : player bkmusc");
      SoundLog(r.name);
      // The music's id is drawn here on the engine thread, while the other plays bring theirs in
      // r.id.
      r.Answer(player.PlayBkMusic(r.name, r.flag != 0, NextSoundId()));
      break;
    case MSG_SOUND_STOP_BKMUSIC:
      player.StopBkMusic();
      break;
    case MSG_SOUND_STOP_ALL:
      player.StopAll(r.lParam != 0);
      break;
    case MSG_SOUND_PLAY_MEMORY:
      r.Answer(player.PlayMemoryFile(r.memory, r.id));
      break;
    case MSG_SOUND_LOAD_MEMORY:
      player.LoadMemoryFile(r.name, r.id);
      break;
    case MSG_SOUND_UNLOAD_MEMORY:
      player.UnloadMemoryFile(r.id);
      break;
    default:
      break;  // unknown requests are taken off the queue and ignored
  }
}
