/*
 * Guards a replay recorder that exists only after a successful start: snapshots and shots that
 * arrive while nothing is being recorded are dropped silently, so the game loop may call in at any
 * time.
 */
#include "tools/bot/BotRecorder.h"

#include "client/net/TableSnapshot.h"
#include "client/replay/ShotRecord.h"
#include "platform/FilePath.h"

bool BotRecorder::Start(const std::filesystem::path& folder, const std::string& seat0Gbk,
                        const std::string& seat1Gbk, const std::string& ownGbk, Clock& clock, std::string& error) {
  recorder_ = std::make_unique<ReplayRecorder>(clock);
  ReplayNames names;
  names.first = seat0Gbk;
  names.second = seat1Gbk;
  names.recorder = ownGbk;
  // The folder as the program names its paths; absolute, so the recorder's
  // name for the file is independent of the current directory.
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
  if (ec || !recorder_->Start(NativeToGbk(absolute), names)) {
    error = "cannot create the replay file in '" + folder.string() + "'";
    // With the recorder gone, Recording() is false and Records() is 0 after a failed start.
    recorder_.reset();
    return false;
  }
  path_ = ResolvePath(recorder_->PathGbk());
  return true;
}

void BotRecorder::Stop() {
  // The recorder object is kept, so Records() and WriteFailed() can still be asked afterwards.
  if (recorder_) recorder_->Stop();
}

void BotRecorder::RecordSnapshot(const uint8_t* body, size_t size) {
  if (!Recording()) return;
  const size_t keep = SnapshotRecordSize(body, size);
  if (keep == 0) return;
  // The size test comes first, so a body of four bytes or fewer is never read at index 4.
  recorder_->RecordSnapshot(body, keep, size > 4 && body[4] == PHASE_BALLS_MOVING);
}

void BotRecorder::RecordShot(uint8_t seat, const TableLayout& before, const ShotParams& shot) {
  if (!Recording()) return;
  ShotRecord record;
  record.seat = seat;
  for (size_t i = 0; i < SHOT_RECORD_BALLS; ++i) record.placements[i] = before[i];
  record.shot = shot;
  recorder_->RecordShot(record);
}
