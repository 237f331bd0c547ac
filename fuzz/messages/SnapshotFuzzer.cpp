// Feeds arbitrary bodies to the table snapshot decoder. A decoded snapshot must
// re-encode to exactly the bytes it was read from (up to what its phase needs),
// and the recorder's size must stay inside the body.
#include <cstdlib>
#include <cstring>

#include "client/net/TableSnapshot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TableSnapshot s;
  if (DecodeTableSnapshot(data, size, s)) {
    if (s.ballCount < 0 || s.ballCount > SNAPSHOT_MAX_BALLS) std::abort();
    const std::vector<uint8_t> again = EncodeTableSnapshot(s);
    if (again.size() > size || std::memcmp(again.data(), data, again.size()) != 0) std::abort();
  }
  if (SnapshotRecordSize(data, size) > size) std::abort();
  return 0;
}
