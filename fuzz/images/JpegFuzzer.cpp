// JPEG files of any content: decoded or refused, never read past their end.
#include "ImageFuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzOneImage(FuzzedImage::Jpeg, data, size);
}
