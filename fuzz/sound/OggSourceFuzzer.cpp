// Any bytes as a .ogg file: OggSource either refuses them or decodes
// them without reading or writing out of bounds.
#include "FuzzFile.h"
#include "sound/OggSource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = FuzzFilePath("ogg");
  if (!WriteFuzzFile(path, data, size)) return 0;
  OggSource source;
  if (source.Open(path.c_str())) DrainSource(source);
  return 0;
}
