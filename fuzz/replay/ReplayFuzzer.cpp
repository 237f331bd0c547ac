// Feeds arbitrary files to the replay reader, then plays every loaded record
// through the decoders the player uses.
#include <cstdlib>

#include "client/net/TableSnapshot.h"
#include "client/replay/ReplayReader.h"
#include "client/replay/ShotRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ReplayFile file = ReadReplayBytes(data, size);
  if (!file.Ok() && !file.records.empty()) std::abort();
  (void)file.ErrorText();
  for (const ReplayRecord& r : file.records) {
    if (r.payload.size() > size_t(REPLAY_PAYLOAD_MAX)) std::abort();
    TableSnapshot s;
    ShotRecord shot;
    if (r.type == RECORD_SNAPSHOT) (void)DecodeTableSnapshot(r.payload.data(), r.payload.size(), s);
    if (r.type == RECORD_SHOT) (void)DecodeShotRecord(r.payload.data(), r.payload.size(), shot);
  }
  return 0;
}
