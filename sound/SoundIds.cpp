/*
 * Counts ids up atomically from one below SOUND_FIRST_ID, so the first result is SOUND_FIRST_ID.
 */
#include "sound/SoundIds.h"

#include <atomic>

#include "interfaces/ISoundPlayer.h"

namespace {
std::atomic<int32_t> g_lastId{SOUND_FIRST_ID - 1};
}

int32_t NextSoundId() { return g_lastId.fetch_add(1, std::memory_order_relaxed) + 1; }
