#include "client/replay/ReplayPlayer.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "client/replay/ReplayRecord.h"
#include "client/table/TableGeometry.h"
#include "platform/FilePath.h"
#include "platform/Gbk.h"
#include "platform/MessageBox.h"

namespace {
// snprintf with a GBK format (the conversions are ASCII, so they survive).
template <typename... Args>
std::string Format(const char* gbkFormat, Args... args) {
  char text[512];
  std::snprintf(text, sizeof text, gbkFormat, args...);
  return text;
}
}  // namespace

void ReplayPlayer::Fail(const std::string& gbkText) { ShowMessageBox(gbkText.c_str(), nullptr, MB_OK); }

bool ReplayPlayer::Open(const std::string& pathGbk) {
  if (!sink_) {
    Fail(GbkText("程序内部错误，无法播放录像文件!"));
    return false;
  }
  if (pathGbk.empty()) {
    Fail(ReplayErrorText(ReplayError::CannotOpen, 0));
    return false;
  }
  const std::filesystem::path path = ResolvePath(pathGbk);
  ReplayFile file = ReadReplayFile(path);
  if (!file.Ok()) {
    Fail(file.ErrorText());
    return false;
  }
  return Start(std::move(file));
}

bool ReplayPlayer::Start(ReplayFile file) {
  if (!sink_ || !file.Ok() || file.records.empty()) return false;
  if (playing_) ExitPlayer();
  if (!sink_->BeginPlayback()) {
    Fail(GbkText("你现在不能播放录像文件!"));
    return false;
  }
  header_ = file.header;
  records_ = std::move(file.records);
  current_ = 0;
  currentIndex_ = 0;
  playing_ = true;
  paused_ = false;
  waitingForBalls_ = false;
  sink_->SetNames(header_.firstName, header_.secondName, header_.nameOrder);
  sink_->ShowMessage(Format(GbkText("正在播放录像,【%s】对战【%s】(对战时间:%d年%d月%d日%d:%d:%d,录制者:%s)."),
                            header_.firstName, header_.secondName, int(header_.year), int(header_.month),
                            int(header_.day), int(header_.hour), int(header_.minute), int(header_.second),
                            header_.recorderName));
  PlayNext();
  return true;
}

bool ReplayPlayer::PlayOne(bool& goOn) {
  goOn = false;
  if (!playing_ || paused_ || !sink_) return false;
  if (current_ >= records_.size()) {
    sink_->ShowMessage(GbkText("录像播放结束."));
    return false;
  }
  const ReplayRecord& record = records_[current_];
  currentIndex_ = int(current_) + 1;
  ++current_;
  waitingForBalls_ = false;
  if (record.type == RECORD_SNAPSHOT) {
    const ReplayAdvance next = sink_->PlaySnapshot(record.payload.data(), record.payload.size());
    goOn = next == ReplayAdvance::Now;
    waitingForBalls_ = next == ReplayAdvance::WhenBallsStop;
  } else if (record.type == RECORD_SHOT) {
    ShotRecord shot;
    // A shot record too short to hold its layout and parameters is passed
    // over: the next record is played when the control asks for it.
    if (DecodeShotRecord(record.payload.data(), record.payload.size(), shot)) {
      // A file may hold any numbers: balls stay within the cushions, and
      // the shot's own ranges are kept by the physics (SanitizeShot).
      for (BallPlacement& b : shot.placements) {
        b.x = std::clamp(b.x, 0, table::kTableWidth);
        b.y = std::clamp(b.y, 0, table::kTableHeight);
        b.onTable = b.onTable != 0 ? 1 : 0;
      }
      sink_->PlayShot(shot);
      waitingForBalls_ = true;
    }
  } else {
    // A record of a type this client does not know: playback stops here
    // until a control moves it on.
    sink_->ShowProgress(currentIndex_, RecordCount());
    return false;
  }
  sink_->ShowProgress(currentIndex_, RecordCount());
  return true;
}

bool ReplayPlayer::PlayNext() {
  bool goOn = false;
  const bool played = PlayOne(goOn);
  // Records that need no waiting follow at once; a loop rather than the game
  // calling back, so a long run of them never deepens the stack.
  while (goOn && playing_) {
    bool dummy = false;
    if (!PlayOne(dummy)) break;
    goOn = dummy;
  }
  return played;
}

bool ReplayPlayer::OnBallsStopped() {
  if (!playing_ || !waitingForBalls_) return false;
  waitingForBalls_ = false;
  return PlayNext();
}

bool ReplayPlayer::First() {
  if (!playing_) return false;
  current_ = 0;
  currentIndex_ = 0;
  return PlayNext();
}

bool ReplayPlayer::Next() {
  if (!playing_ || current_ >= records_.size()) return false;
  return PlayNext();
}

bool ReplayPlayer::Last() {
  if (!playing_ || records_.empty()) return false;
  current_ = records_.size() - 1;
  return PlayNext();
}

bool ReplayPlayer::Previous() {
  if (!playing_ || currentIndex_ <= 1) return false;
  // Walk back over the shot starts: the one played last counts first, the
  // shot before it second, and playback resumes there. At the end of the
  // list the last shot is the one played again.
  const bool atEnd = current_ >= records_.size();
  const int wanted = atEnd ? 1 : 2;
  size_t i = atEnd ? records_.size() : current_;
  int count = 0;
  while (i > 0) {
    --i;
    if (records_[i].shotStart) ++count;
    if (count == wanted) break;
  }
  // Passing the start of the list plays the replay from its beginning.
  current_ = count == wanted ? i : 0;
  return PlayNext();
}

bool ReplayPlayer::Pause() {
  if (!playing_ || paused_) return false;
  paused_ = true;
  if (sink_) sink_->ShowMessage(GbkText("录像播放暂停中..."));
  return true;
}

bool ReplayPlayer::Resume() {
  if (!playing_ || !paused_) return false;
  paused_ = false;
  if (sink_) sink_->ShowMessage(GbkText("录像播放继续..."));
  // Resuming in the middle of a shot waits for its balls as before.
  if (waitingForBalls_) return true;
  PlayNext();
  return true;
}

bool ReplayPlayer::ExitPlayer() {
  if (!playing_) return false;
  playing_ = false;
  paused_ = false;
  waitingForBalls_ = false;
  records_.clear();
  current_ = 0;
  currentIndex_ = 0;
  if (sink_) {
    sink_->EndPlayback();
    sink_->ShowMessage(GbkText("播放器退出,播放录像停止"));
  }
  return true;
}
