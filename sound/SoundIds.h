#pragma once
// The process-wide counter of sound and memory-file ids: the first id handed
// out is 8889, and ids never repeat within the process. Any thread.
#include <cstdint>

int32_t NextSoundId();
