// Any bytes as a .wav file: WavSource either refuses them or decodes
// them without reading or writing out of bounds.
#include "FuzzFile.h"
#include "sound/WavSource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = FuzzFilePath("wav");
  if (!WriteFuzzFile(path, data, size)) return 0;
  WavSource source;
  if (source.Open(path.c_str())) DrainSource(source);
  return 0;
}
