#include "client/panels/ClientSounds.h"

#include <memory>
#include <random>

#include "platform/Clock.h"
#include "platform/DynamicLibrary.h"
#include "platform/FilePath.h"
#include "platform/Files.h"

namespace {

// The binding's process-wide state; window thread only.
std::unique_ptr<DynamicLibrary> g_library;
ISoundPlayer* g_player = nullptr;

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
  g_player = static_cast<ISoundPlayer*>(object);
  if (g_player->Init(window)) return 1;
  g_player->Release();
  g_player = nullptr;
  Unload();
  return 0;
}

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

void CloseSoundPlayer() {
  if (g_player) {
    g_player->Release();
    g_player = nullptr;
  }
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
