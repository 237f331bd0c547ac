// Any bytes as a .mp3 file: Mp3Source either refuses them or decodes
// them without reading or writing out of bounds.
#include "FuzzFile.h"
#include "sound/Mp3Source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = FuzzFilePath("mp3");
  if (!WriteFuzzFile(path, data, size)) return 0;
  Mp3Source source;
  if (source.Open(path.c_str())) DrainSource(source);
  return 0;
}
