#include "client/replay/ReplayRecorder.h"

#include <vector>

#include "client/replay/ReplayFileName.h"
#include "client/replay/ReplayRecord.h"
#include "client/replay/ReplayWriter.h"
#include "platform/FilePath.h"
#include "platform/Files.h"

bool ReplayRecorder::Start(const std::string& folderGbk, const ReplayNames& names) {
  if (recording_) return true;
  if (folderGbk.empty() || !CreateDirectory(folderGbk)) return false;
  const LocalDateTime now = clock_.LocalTime();
  // Two recordings started within the same second and tick would share a
  // name, and creating the second would wipe the first: the next free
  // number of the name's last field is taken instead.
  const uint32_t tick = clock_.TickCount();
  std::string path;
  for (uint32_t step = 0; step < 1000; ++step) {
    path = ReplayFileName(folderGbk, now, tick + step);
    if (!FileExists(path)) break;
  }
  if (FileExists(path)) return false;
  ReplayHeader header;
  header.nameOrder = names.nameOrder;
  SetReplayName(header.firstName, names.first);
  SetReplayName(header.secondName, names.second);
  SetReplayName(header.recorderName, names.recorder);
  SetReplayDate(header, now);
  if (!CreateReplayFile(ResolvePath(path), header)) return false;
  pathGbk_ = std::move(path);
  recording_ = true;
  kept_ = false;
  recorded_ = 0;
  failed_ = 0;
  return true;
}

bool ReplayRecorder::Stop() {
  if (!recording_) return false;
  recording_ = false;
  // A file with only its header would be refused by every player: drop it.
  kept_ = recorded_ > 0;
  if (!kept_) DeleteFile(pathGbk_);
  return true;
}

bool ReplayRecorder::Append(int32_t type, int32_t shotStart, const uint8_t* payload, size_t size) {
  if (!recording_) return false;
  if (!AppendReplayRecord(ResolvePath(pathGbk_), type, shotStart, payload, size)) {
    ++failed_;
    return false;
  }
  ++recorded_;
  return true;
}

bool ReplayRecorder::RecordSnapshot(const uint8_t* body, size_t size, bool shotStart) {
  if (!body || size == 0) return false;
  return Append(RECORD_SNAPSHOT, shotStart ? 1 : 0, body, size);
}

bool ReplayRecorder::RecordShot(const ShotRecord& shot) {
  const std::vector<uint8_t> payload = EncodeShotRecord(shot);
  return Append(RECORD_SHOT, 1, payload.data(), payload.size());
}

bool ReplayRecorder::RecordShot(const uint8_t* payload, size_t size) {
  if (!payload || size != SHOT_RECORD_SIZE) return false;
  return Append(RECORD_SHOT, 1, payload, size);
}
