#include "client/panels/ClientSounds.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <random>

#include "client/table/ImpactSounds.h"
#include "platform/Clock.h"
#include "platform/DynamicLibrary.h"
#include "platform/FilePath.h"
#include "platform/Files.h"

namespace {

// The binding's process-wide state, changed on the window thread only. The
// player is also read by the simulation's impact sounds (through
// GetSoundPlayer, under SoundPlayerMutex), hence the atomic.
std::unique_ptr<DynamicLibrary> g_library;
std::atomic<ISoundPlayer*> g_player{nullptr};

void Unload() {
  if (g_library) g_library->Free();
  g_library.reset();
}

}  // namespace

BOOL OpenSoundPlayer(HWND window, const char* directory) {
  if (g_player) return 1;
  auto library = std::make_unique<DynamicLibrary>();
  const bool loaded = directory && *directory ? library->LoadFrom(ResolvePath(directory), SOUND_LIBRARY_NAME)
                                              : library->Load(SOUND_LIBRARY_NAME);
  if (!loaded) return 0;
  g_library = std::move(library);
  auto factory = g_library->Function<DllGetClassObjectExFn>(SOUND_FACTORY_EXPORT);
  void* object = nullptr;
  if (!factory || Failed(factory(&CLSID_SoundPlayer, &IID_ISoundPlayer, &object)) || !object) {
    Unload();
    return 0;
  }
  auto* player = static_cast<ISoundPlayer*>(object);
  if (player->Init(window)) {
    g_player.store(player);
    return 1;
  }
  player->Release();
  Unload();
  return 0;
}

ISoundPlayer* GetSoundPlayer() { return g_player; }

void PlaySoundFile(const char* name) {
  ISoundPlayer* player = g_player.load();
  if (player && name) player->PlayFile(name, 0, 0);
}

void PlaySoundFile(const std::string& name) {
  if (!name.empty()) PlaySoundFile(name.c_str());
}

void PlayBackgroundMusic(const char* name) {
  ISoundPlayer* player = g_player.load();
  if (player && name) player->PlayBkMusic(name, 1, 0);
}

void StopBackgroundMusic() {
  if (ISoundPlayer* player = g_player.load()) player->StopBkMusic();
}

void CloseSoundPlayer() {
  ISoundPlayer* player = nullptr;
  {
    // A simulation step may be using the player right now: once this lock
    // is held no step is, and none can fetch it again afterwards.
    std::lock_guard lock(SoundPlayerMutex());
    player = g_player.exchange(nullptr);
  }
  if (player) player->Release();
  Unload();
}

std::string RandomFileOf(const char* pattern) {
  if (!pattern) return {};
  std::vector<FileEntry> entries = ListFiles(pattern);
  std::vector<const FileEntry*> files;
  for (const FileEntry& e : entries)
    if (!e.isDirectory) files.push_back(&e);
  if (files.empty()) return {};
  // A fresh pick at each call, seeded from the millisecond tick as the
  // client always has; kept apart from any other random numbers.
  std::minstd_rand pick(DefaultClock().TickCount());
  const size_t k = size_t(pick()) % files.size();
  const std::string_view p(pattern);
  const size_t slash = p.find_last_of("\\/");
  const std::string folder = slash == std::string_view::npos ? std::string() : std::string(p.substr(0, slash + 1));
  return folder + files[k]->nameGbk;
}
