/*
 * Picks a source by extension and hands it to the caller, who owns it, only after its Open
 * succeeded.
 */
#include "sound/SourceFactory.h"

#include <strings.h>

#include <cstring>

#include "sound/Mp3Source.h"
#include "sound/OggSource.h"
#include "sound/WavSource.h"

std::unique_ptr<SoundSource> OpenSoundSource(const char* name) {
  if (!name) return nullptr;
  // Searches the whole path, not just the last component: "v1.2\tune" yields "2\tune", which
  // matches no format.
  const char* dot = std::strrchr(name, '.');
  if (!dot) return nullptr;
  const char* ext = dot + 1;
  std::unique_ptr<SoundSource> source;
  if (strcasecmp(ext, "wav") == 0) {
    source = std::make_unique<WavSource>();
  } else if (strcasecmp(ext, "mp3") == 0) {
    source = std::make_unique<Mp3Source>();
  } else if (strcasecmp(ext, "ogg") == 0) {
    source = std::make_unique<OggSource>();
  } else {
    return nullptr;
  }
  if (!source->Open(name)) return nullptr;
  return source;
}
