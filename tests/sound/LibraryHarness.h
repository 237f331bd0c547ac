#pragma once
// libSonavel.so loaded the way the client loads it: by name from the program
// directory, its one export asked for the sound player.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "interfaces/ISoundPlayer.h"
#include "platform/DynamicLibrary.h"
#include "platform/Files.h"

// The program directory: from the test run, else beside the tests folder.
inline std::string ProgramDir() {
  const char* dir = std::getenv("CUEVORA_BIN_DIR");
  return dir && *dir ? dir : (ProgramDirectory().parent_path() / "bin").string();
}

class LoadedLibrary {
 public:
  LoadedLibrary() {
    EXPECT_TRUE(library_.LoadFrom(ProgramDir(), SOUND_LIBRARY_NAME)) << DynamicLibrary::LastError();
    factory_ = library_.Function<DllGetClassObjectExFn>(SOUND_FACTORY_EXPORT);
    EXPECT_NE(factory_, nullptr);
  }
  DllGetClassObjectExFn factory() const { return factory_; }
  ISoundPlayer* NewPlayer(const GUID& iid = IID_ISoundPlayer) {
    void* out = nullptr;
    if (!factory_ || factory_(&CLSID_SoundPlayer, &iid, &out) != S_OK) return nullptr;
    return static_cast<ISoundPlayer*>(out);
  }

 private:
  DynamicLibrary library_;
  DllGetClassObjectExFn factory_ = nullptr;
};
