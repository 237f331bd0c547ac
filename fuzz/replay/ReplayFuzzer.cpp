// Feeds arbitrary files to the replay reader, then plays every loaded record
// through the decoders the player uses.
#include <cstdlib>

#include "client/net/TableSnapshot.h"
#include "client/replay/ReplayPlayer.h"
#include "client/replay/ReplayReader.h"
#include "client/replay/ShotRecord.h"

namespace {
// Plays whatever the records say without a table: snapshots advance by
// their phase byte as the game does, shots wait for their balls.
struct NullSink final : IReplaySink {
  ReplayAdvance PlaySnapshot(const uint8_t* p, size_t n) override {
    const int phase = n > 4 ? p[4] : 0;
    return phase == 5 ? ReplayAdvance::WhenBallsStop
                      : phase == 3 || phase == 4 || phase == 6 ? ReplayAdvance::Now : ReplayAdvance::WaitForControl;
  }
  bool BeginPlayback() override { return true; }
  void ShowProgress(int index, int count) override {
    if (index < 0 || index > count) std::abort();
  }
  ReplayNames GetNames() override { return {}; }
  void SetNames(const std::string&, const std::string&, int32_t) override {}
  void PlayShot(const ShotRecord&) override {}
  void EndPlayback() override {}
  void RecordingStarted() override {}
  void RecordingEnded(const std::string&) override {}
  void ShowRecordedCount(int) override {}
  void ShowMessage(const std::string&) override {}
};
}  // namespace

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
  // The player's walk through the records, every control once.
  if (file.Ok()) {
    NullSink sink;
    ReplayPlayer player;
    player.SetSink(&sink);
    const int count = int(file.records.size());
    if (!player.Start(file)) std::abort();
    for (int i = 0; i < 3 * count + 3 && player.OnBallsStopped(); ++i) {
    }
    player.Previous();
    player.Last();
    player.Previous();
    player.First();
    player.Pause();
    player.Next();
    player.Resume();
    if (player.CurrentIndex() < 0 || player.CurrentIndex() > count) std::abort();
    player.ExitPlayer();
  }
  return 0;
}
