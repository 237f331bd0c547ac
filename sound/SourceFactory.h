#pragma once
// Chooses and opens the source for a file name by the text after its last
// '.': "wav", "mp3" or "ogg" in any letter case; anything else has none.
#include <memory>

#include "sound/SoundSource.h"

std::unique_ptr<SoundSource> OpenSoundSource(const char* name);
