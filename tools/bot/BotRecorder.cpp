#include "tools/bot/BotRecorder.h"

#include <system_error>

#include "client/net/TableSnapshot.h"
#include "client/replay/ReplayFileName.h"
#include "client/replay/ReplayRecord.h"
#include "client/replay/ReplayWriter.h"
#include "client/replay/ShotRecord.h"
#include "platform/Gbk.h"

bool BotRecorder::Start(const std::filesystem::path& folder, const std::string& seat0Gbk,
                        const std::string& seat1Gbk, const std::string& ownGbk, Clock& clock, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (!std::filesystem::is_directory(folder, ec)) {
    error = "cannot create the recording folder '" + folder.string() + "'";
    return false;
  }
  // The client's own file name (local time and tick), without its folder part.
  const LocalDateTime now = clock.LocalTime();
  const std::string name = GbkToUtf8(ReplayFileName("", now, clock.TickCount()));
  const size_t slash = name.find_last_of('\\');
  path_ = folder / (slash == std::string::npos ? name : name.substr(slash + 1));

  ReplayHeader header;
  SetReplayName(header.firstName, seat0Gbk);
  SetReplayName(header.secondName, seat1Gbk);
  SetReplayName(header.recorderName, ownGbk);
  SetReplayDate(header, now);
  if (!CreateReplayFile(path_, header)) {
    error = "cannot create the replay file '" + path_.string() + "'";
    return false;
  }
  recording_ = true;
  records_ = 0;
  return true;
}

void BotRecorder::Append(int32_t type, int32_t shotStart, const uint8_t* payload, size_t size) {
  if (!recording_) return;
  if (AppendReplayRecord(path_, type, shotStart, payload, size)) {
    ++records_;
  } else {
    writeFailed_ = true;
  }
}

void BotRecorder::RecordSnapshot(const uint8_t* body, size_t size) {
  const size_t keep = SnapshotRecordSize(body, size);
  if (keep == 0) return;
  const bool moving = size > 4 && body[4] == PHASE_BALLS_MOVING;
  Append(RECORD_SNAPSHOT, moving ? 1 : 0, body, keep);
}

void BotRecorder::RecordShot(uint8_t seat, const TableLayout& before, const ShotParams& shot) {
  ShotRecord record;
  record.seat = seat;
  for (size_t i = 0; i < SHOT_RECORD_BALLS; ++i) record.placements[i] = before[i];
  record.shot = shot;
  const std::vector<uint8_t> payload = EncodeShotRecord(record);
  Append(RECORD_SHOT, 1, payload.data(), payload.size());
}
