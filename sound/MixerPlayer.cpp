/*
 * Plays effects and background music through one AudioMixer, which OpenDevice must make first.
 * PlayItem gives each sound a buffer of about three seconds, puts it in playing_ and fills the
 * buffer from its source. The buffer's notices signal the item's event; ServiceOneEvent takes one
 * signal and goes through OnSoundEvent and Pump to Refill, which reads the next segment or finds
 * the source dry. A sound that ends, or is stopped by id, leaves playing_ before those queued
 * behind it are started or cancelled. MIDI music goes to midi_; other music is an ordinary item
 * marked by bkMusicId_.
 */
#include "sound/MixerPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/Clock.h"
#include "sound/SourceFactory.h"

namespace {

constexpr int kSegmentsPerBuffer = 6;

// A request's name as a terminated string, whatever the caller left in it.
std::string NameOf(const char (&name)[SOUND_NAME_SIZE]) { return std::string(name, strnlen(name, SOUND_NAME_SIZE - 1)); }

// Reads from the source until `size` bytes came or it has no more.
uint32_t ReadFully(SoundSource& source, uint8_t* out, uint32_t size) {
  uint32_t got = 0;
  while (got < size) {
    uint32_t length = size - got;
    // A source may deliver less than it was asked for, so a short read alone is not the end. A
    // read of 0 bytes is, or the loop would never finish.
    if (!source.Read(out + got, length) || length == 0) break;
    got += length;
  }
  return got;
}

// 8-bit PCM is unsigned with its midpoint at 0x80, while 16-bit PCM is signed around 0.
uint8_t SilenceByte(const PcmFormat& f) { return f.bitsPerSample == 8 ? 0x80 : 0; }

}  // namespace

int32_t VolumeToLevel(int32_t volume) {
  const double v = std::clamp(volume, 0, 100);
  // For 50 this is 0.917004 * 10000 - 10000 = -829.96, cut towards zero to -829; 100 gives 0 and 0
  // gives -10000.
  return int32_t(std::trunc(std::pow(v * 0.01, 0.125) * 10000.0 - 10000.0));
}

MixerPlayer::MixerPlayer(MixerConfig config) : config_(std::move(config)), midi_(config_.soundfont) {}

uint32_t MixerPlayer::Tick() const {
  return config_.clock ? config_.clock->TickCount() : DefaultClock().TickCount();
}

bool MixerPlayer::OpenDevice(HWND window, bool globalFocus) {
  // A repeated call keeps the open device, and with it the window and focus setting of the first
  // call.
  if (mixer_) return true;
  std::unique_ptr<AudioOutput> output = config_.makeOutput ? config_.makeOutput() : MakeSdlAudioOutput();
  if (!output) return false;
  const uint32_t rate = output->Open();
  if (rate == 0) return false;
  mixer_ = std::make_unique<AudioMixer>(rate);
  output_ = std::move(output);
  output_->Start(mixer_.get());
  window_ = window;
  globalFocus_ = globalFocus;
  return true;
}

MixerPlayer::ItemPtr MixerPlayer::NewItem(int32_t id, int32_t notify, int32_t repeat, int32_t volume) {
  auto item = std::make_unique<SoundItem>();
  item->id = id;
  item->event = std::make_unique<SoundEvent>(config_.wake);
  item->notify = notify;
  // The cast turns a negative count into a huge one: -1 becomes 4294967295 replays, in effect
  // without end.
  item->repeat = uint32_t(repeat);
  item->volume = volume == SOUND_VOLUME_DEFAULT ? effectVolume_ : std::clamp(volume, 0, 100);
  return item;
}

bool MixerPlayer::CreateBuffer(SoundItem& item) {
  item.buffer.reset();
  const PcmFormat* f = item.source ? item.source->GetFormat() : nullptr;
  if (!f || !mixer_ || !AudioMixer::Playable(*f)) return false;
  uint32_t segment = f->avgBytesPerSec * 3 / 6;
  // Keeps segment boundaries on whole frames: 16-bit mono at 11025 Hz gives 11025 bytes, cut to
  // 11024.
  segment -= segment % f->blockAlign;
  const uint32_t bufferSize = kSegmentsPerBuffer * segment;
  const int64_t len = item.source->GetDataLength();
  // A sound of known length that is shorter than the buffer is loaded once and played without
  // looping. For 16-bit stereo at 44100 Hz the buffer has 529200 bytes, so 100000 bytes are played
  // in one go, while 529200 bytes or an unknown length (-1) are streamed in segments.
  item.segmented = !(len > 0 && len < int64_t(bufferSize));
  item.segment = item.segmented ? segment : uint32_t(len);
  item.bufferSize = bufferSize;
  item.buffer = mixer_->CreateBuffer(*f, bufferSize);
  if (!item.buffer) return false;
  uint32_t notices[kSegmentsPerBuffer];
  int count = 0;
  if (item.segmented) {
    for (int i = 0; i < kSegmentsPerBuffer; ++i) notices[count++] = uint32_t(i + 1) * segment - 1;
  } else {
    // The notice falls on the first byte after the sound, the position from which Pump regards it
    // as finished.
    notices[count++] = item.segment;
  }
  if (!item.buffer->SetNotices(notices, count, item.event.get())) {
    item.buffer.reset();
    return false;
  }
  item.buffer->SetVolume(VolumeToLevel(item.volume));
  return true;
}

bool MixerPlayer::StartSound(SoundItem& item) {
  SoundBuffer& buffer = *item.buffer;
  buffer.SetCurrentPosition(0);
  item.source->Rewind();
  uint32_t size = 0;
  if (uint8_t* bytes = buffer.Lock(0, buffer.Size(), &size)) {
    const uint32_t got = ReadFully(*item.source, bytes, size);
    if (got < size) {
      std::memset(bytes + got, SilenceByte(buffer.Format()), size - got);
      // The source has already given all it has, so for a streamed sound the grace period in
      // Refill counts from the start.
      item.dryTick = Tick();
    } else {
      item.dryTick = SOUND_NOT_DRY;
    }
    buffer.Unlock();
  }
  // Every segment is filled now, so the first one is the next to be overwritten, once the play
  // position has left it.
  item.writePos = 0;
  return buffer.Play(item.segmented);
}

bool MixerPlayer::AddToPlaying(ItemPtr item) {
  // A full list drops every sound except the background music. StopAll also empties queued_, and
  // the dropped sounds post no notice.
  if (playing_.size() >= MAX_PLAYING_SOUNDS) StopAll(false);
  if (playing_.size() >= MAX_PLAYING_SOUNDS) return false;
  playing_.push_back(std::move(item));
  return true;
}

int32_t MixerPlayer::PlayItem(ItemPtr item) {
  // The buffer comes before the place in the list, so a sound that cannot be played does not make
  // AddToPlaying drop the others.
  if (!CreateBuffer(*item)) return SOUND_REFUSED;
  // The pointer stays valid when the item moves into playing_, since only the unique_ptr moves and
  // not the SoundItem.
  SoundItem* raw = item.get();
  if (!AddToPlaying(std::move(item))) return SOUND_REFUSED;
  if (!StartSound(*raw)) {
    auto it = std::find_if(playing_.begin(), playing_.end(), [raw](const ItemPtr& p) { return p.get() == raw; });
    if (it != playing_.end()) playing_.erase(it);
    return SOUND_REFUSED;
  }
  return raw->id;
}

int32_t MixerPlayer::PlayFile(const PlayRequest& request, int32_t id) {
  if (!mixer_) return SOUND_REFUSED;
  const std::string name = NameOf(request.name);
  std::unique_ptr<SoundSource> source = OpenSoundSource(name.c_str());
  if (!source || id < 0) return SOUND_REFUSED;
  ItemPtr item = NewItem(id, request.notify, request.repeat, request.volume);
  item->source = source.get();
  item->ownSource = std::move(source);
  return PlayItem(std::move(item));
}

int32_t MixerPlayer::PlayFileAfter(const AfterRequest& request, int32_t id) {
  if (!mixer_ || id <= 0) return SOUND_REFUSED;
  const std::string name = NameOf(request.name);
  // Only a sound that is playing or queued can release this one later. The file is opened now, so
  // one that cannot be opened is refused here and not when its turn comes.
  if (IsPlaying(request.afterId) || IsQueued(request.afterId)) {
    std::unique_ptr<SoundSource> source = OpenSoundSource(name.c_str());
    if (!source) return SOUND_REFUSED;
    ItemPtr item = NewItem(id, request.notify, request.repeat, request.volume);
    item->afterId = request.afterId;
    item->source = source.get();
    item->ownSource = std::move(source);
    queued_.push_back(std::move(item));
    return id;
  }
  if (request.playNowIfIdle) {
    PlayRequest now{};
    // NameOf returns at most SOUND_NAME_SIZE - 1 characters, so the name fits together with its
    // terminator.
    std::memcpy(now.name, name.c_str(), name.size() + 1);
    now.repeat = request.repeat;
    now.notify = request.notify;
    now.volume = SOUND_VOLUME_DEFAULT;  // the request's own volume is not used on this path
    return PlayFile(now, id);
  }
  return SOUND_REFUSED;
}

int32_t MixerPlayer::PlayMemoryFile(const MemoryPlayRequest& request, int32_t id) {
  if (!mixer_ || id < 0) return SOUND_REFUSED;
  auto it = std::find_if(memoryFiles_.begin(), memoryFiles_.end(),
                         [&](const auto& m) { return m->id == request.memoryId; });
  if (it == memoryFiles_.end()) return SOUND_REFUSED;
  ItemPtr item = NewItem(id, request.notify, request.repeat, request.volume);
  // The item only borrows the source, which stays in memoryFiles_; UnloadMemoryFile has to stop
  // such items before it frees the file.
  item->source = it->get();
  item->shared = true;
  return PlayItem(std::move(item));
}

MixerPlayer::ItemPtr MixerPlayer::TakePlaying(size_t index) {
  ItemPtr item = std::move(playing_[index]);
  playing_.erase(playing_.begin() + ptrdiff_t(index));
  return item;
}

int32_t MixerPlayer::StopSound(int32_t id, bool startQueued) {
  auto it = std::find_if(playing_.begin(), playing_.end(), [id](const ItemPtr& p) { return p->id == id; });
  if (it == playing_.end()) return 0;
  ItemPtr item = TakePlaying(size_t(it - playing_.begin()));
  item->buffer->Stop();
  // The item is already out of playing_, so a sound released here can take its place in the list.
  ReleaseQueue(id, startQueued);
  if (item->notify) PostNotice(id, SOUND_END_STOPPED);
  if (id == bkMusicId_) bkMusicId_ = -1;
  return 1;
}

void MixerPlayer::ReleaseQueue(int32_t id, bool start) {
  if (start) {
    for (;;) {
      // The search starts afresh on each pass because PlayItem can change queued_: when playing_
      // is full, AddToPlaying empties it through StopAll.
      auto it = std::find_if(queued_.begin(), queued_.end(), [id](const ItemPtr& p) { return p->afterId == id; });
      if (it == queued_.end()) break;
      ItemPtr item = std::move(*it);
      queued_.erase(it);
      item->afterId = -1;
      PlayItem(std::move(item));  // a failure frees it; those queued after it stay queued
    }
    return;
  }
  // Cancelling takes the whole chain behind id, however long, without recursion.
  std::vector<int32_t> pending{id};
  while (!pending.empty()) {
    // With 7 queued after 5 and 9 after 7, cancelling 5 removes 7 and adds it to pending, and then
    // 7 removes 9. Each item is erased as its id is added, so the loop ends even if ids refer to
    // each other.
    const int32_t after = pending.back();
    pending.pop_back();
    for (auto it = queued_.begin(); it != queued_.end();) {
      if ((*it)->afterId == after) {
        pending.push_back((*it)->id);
        it = queued_.erase(it);
      } else {
        ++it;
      }
    }
  }
}

void MixerPlayer::PostNotice(int32_t id, intptr_t how) {
  // Going through uint32_t keeps a negative id from being sign-extended in a 64-bit uintptr_t: -1
  // arrives as 0xFFFFFFFF.
  if (window_) window_->PostMessage(WM_SOUND_END, uintptr_t(uint32_t(id)), how);
}

void MixerPlayer::StopAll(bool withBkMusic) {
  queued_.clear();
  if (withBkMusic) {
    playing_.clear();
    bkMusicId_ = -1;
    if (midi_.Initialised()) midi_.Stop();
    return;
  }
  // The music is recognised by its id alone, and MIDI music plays on because midi_ is not touched
  // here.
  std::erase_if(playing_, [this](const ItemPtr& p) { return p->id != bkMusicId_; });
}

void MixerPlayer::SetItemLevel(SoundItem& item, int32_t volume) {
  // Only the buffer changes, not item.volume. A replay keeps the same buffer and so its level.
  if (item.buffer) item.buffer->SetVolume(VolumeToLevel(volume));
}

void MixerPlayer::SetVolume(int32_t kind, int32_t volume, int32_t id) {
  const int32_t v = std::clamp(volume, 0, 100);
  switch (kind) {
    case VOLUME_MASTER:
      for (auto& item : playing_) SetItemLevel(*item, v);
      // Queued sounds have no buffer yet; CreateBuffer applies the stored volume when their turn
      // comes.
      for (auto& item : queued_) item->volume = v;
      effectVolume_ = v;
      bkMusicVolume_ = v;
      if (midi_.Initialised()) midi_.SetVolume(v);
      break;
    case VOLUME_BKMUSIC:
      if (bkMusicId_ > 0) {
        for (auto& item : playing_)
          if (item->id == bkMusicId_) SetItemLevel(*item, v);
      }
      bkMusicVolume_ = v;
      if (midi_.Initialised()) midi_.SetVolume(v);
      break;
    case VOLUME_EFFECTS:
      // A negative id means all effects and also sets the default for new ones. Any other id
      // changes that one sound, playing or queued, and leaves the default alone.
      if (id < 0) {
        for (auto& item : playing_)
          if (item->id != bkMusicId_) SetItemLevel(*item, v);
        for (auto& item : queued_) item->volume = v;
        effectVolume_ = v;
        break;
      }
      for (auto& item : playing_) {
        if (item->id == id && item->id != bkMusicId_) {
          SetItemLevel(*item, v);
          return;
        }
      }
      for (auto& item : queued_) {
        if (item->id == id) {
          item->volume = v;
          return;
        }
      }
      break;
    default:
      break;
  }
}

bool MixerPlayer::IsPlaying(int32_t id) const { return FindPlaying(id) != nullptr; }
bool MixerPlayer::IsQueued(int32_t id) const { return FindQueued(id) != nullptr; }

const SoundItem* MixerPlayer::FindPlaying(int32_t id) const {
  for (const auto& item : playing_)
    if (item->id == id) return item.get();
  return nullptr;
}

const SoundItem* MixerPlayer::FindQueued(int32_t id) const {
  for (const auto& item : queued_)
    if (item->id == id) return item.get();
  return nullptr;
}

void MixerPlayer::LoadMemoryFile(const char* name, int32_t id) {
  auto file = std::make_unique<MemoryFile>();
  if (!file->Load(name)) return;
  file->id = id;
  memoryFiles_.push_back(std::move(file));
}

void MixerPlayer::UnloadMemoryFile(int32_t id) {
  auto it = std::find_if(memoryFiles_.begin(), memoryFiles_.end(), [id](const auto& m) { return m->id == id; });
  if (it == memoryFiles_.end()) return;
  // The file is held here until the function returns, because the sounds found below still point
  // at it while they are being stopped.
  std::unique_ptr<MemoryFile> file = std::move(*it);
  memoryFiles_.erase(it);
  std::vector<int32_t> users;
  // Queued sounds need no check, since PlayFileAfter gives each of them a source of its own. The
  // ids are collected first because StopSound erases from playing_.
  for (const auto& item : playing_)
    if (item->source == file.get()) users.push_back(item->id);
  for (int32_t user : users) StopSound(user, false);
}

int32_t MixerPlayer::PlayBkMusic(const char* name, bool loop, int32_t id) {
  if (bkMusicId_ > 0) StopSound(bkMusicId_, false);
  bkMusicId_ = -1;
  if (midi_.Initialised()) midi_.Stop();
  const char* dot = name ? std::strrchr(name, '.') : nullptr;
  // The old music has been stopped by now, so a null name or one without a dot just ends it.
  if (!dot) return 0;
  const char* ext = dot + 1;
  // The comparison is case-sensitive, so "song.MID" is opened as an ordinary sound file.
  if (std::strcmp(ext, "midi") == 0 || std::strcmp(ext, "mid") == 0) {
    if (!midi_.Initialised()) midi_.StartUp(mixer_.get(), config_.wake);
    midi_.Stop();
    // A failed StartUp shows up here too: without a synth LoadAndPlay returns MIDI_NOT_READY,
    // which is negative.
    if (midi_.LoadAndPlay(name, loop ? -1 : 0) < 0) return 0;
    midi_.SetVolume(bkMusicVolume_);
    return 1;
  }
  PlayRequest request{};
  std::memcpy(request.name, name, strnlen(name, SOUND_NAME_SIZE - 1));
  request.repeat = loop ? SOUND_REPEAT_FOREVER : 0;
  request.notify = 0;
  request.volume = bkMusicVolume_;
  const int32_t result = PlayFile(request, id);
  bkMusicId_ = result;
  return result < 1 ? 0 : 1;
}

void MixerPlayer::StopBkMusic() {
  if (bkMusicId_ > 0) StopSound(bkMusicId_, false);
  bkMusicId_ = -1;
  if (midi_.Initialised()) midi_.Stop();
}

void MixerPlayer::OnSoundEvent(int index) {
  if (index < 0 || size_t(index) >= playing_.size()) return;
  if (Pump(*playing_[size_t(index)])) return;
  // The item leaves the list before ReleaseQueue, which can add to playing_ or drop sounds from it
  // and so make the index stale. The local pointer keeps it alive for the notice.
  ItemPtr item = TakePlaying(size_t(index));
  item->buffer->Stop();
  ReleaseQueue(item->id, true);
  if (item->notify) PostNotice(item->id, SOUND_END_PLAYED);
  if (item->id == bkMusicId_) bkMusicId_ = -1;
}

bool MixerPlayer::Pump(SoundItem& item) {
  if (!item.segmented) {
    // A signal that comes before the end, such as one left over from the previous round, changes
    // nothing.
    if (item.buffer->GetCurrentPosition() < item.segment) return true;
  } else if (Refill(item)) {
    return true;
  }
  if (item.repeat == 0) return false;
  // The count is of replays after the first play, so a repeat of 2 is heard three times.
  --item.repeat;
  item.buffer->Stop();
  return StartSound(item);
}

bool MixerPlayer::Refill(SoundItem& item) {
  SoundBuffer& buffer = *item.buffer;
  const uint32_t p = buffer.GetCurrentPosition();
  // While the play position is inside the segment due for refill, nothing may be written. With
  // 529200 bytes and writePos 88200, p = 100000 gives 11800, less than 88200, so the refill waits.
  if ((item.bufferSize - item.writePos + p) % item.bufferSize < item.segment) return true;
  uint32_t locked = 0;
  uint8_t* bytes = buffer.Lock(item.writePos, item.segment, &locked);
  if (!bytes) {
    // Clearing the count makes Pump end the sound instead of replaying it.
    item.repeat = 0;
    return false;
  }
  bool goOn = true;
  const uint32_t got = ReadFully(*item.source, bytes, locked);
  if (got < locked) {
    const uint32_t now = Tick();
    if (item.dryTick == SOUND_NOT_DRY) item.dryTick = now;
    std::memset(bytes + got, SilenceByte(buffer.Format()), locked - got);
    // Segments read earlier may still have to be heard, so the sound goes on with silence until
    // DRY_GRACE_MS have passed since the first short read.
    goOn = now - item.dryTick <= DRY_GRACE_MS;
  }
  item.writePos = (item.writePos + locked) % item.bufferSize;
  buffer.Unlock();
  return goOn;
}

bool MixerPlayer::AnySignalled() const {
  for (const auto& item : playing_)
    if (item->event->IsSignalled()) return true;
  return midi_.IsSignalled();
}

bool MixerPlayer::ServiceOneEvent() {
  for (size_t i = 0; i < playing_.size(); ++i) {
    if (playing_[i]->event->TakeSignal()) {
      OnSoundEvent(int(i));
      // OnSoundEvent may have removed or added items, so the loop must not continue with this
      // index; other signals wait for the next call.
      return true;
    }
  }
  return midi_.ServiceEvent();
}

void MixerPlayer::Shutdown() {
  queued_.clear();
  // Sounds and MIDI go first because their buffers belong to the mixer's slots, and the output
  // closes before the mixer it calls is freed. Memory files go last, after the items that point at
  // them.
  playing_.clear();
  bkMusicId_ = -1;
  midi_.TearDown();
  if (output_) output_->Close();
  output_.reset();
  mixer_.reset();
  memoryFiles_.clear();
}
