/*
 * Puts the recorder and the player behind one object and keeps them from running together: each
 * start is refused while the other side is active. Calls go to the recorder or player first, and
 * the sink hears of a recording change only after it succeeded. Without a sink, recording still
 * works, with empty names and no notices.
 */
#include "client/replay/ReplayController.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "client/replay/ReplayError.h"
#include "platform/FilePath.h"
#include "platform/Gbk.h"
#include "platform/MessageBox.h"

void ReplayController::SetSink(IReplaySink* sink) {
  sink_ = sink;
  player_.SetSink(sink);
}

bool ReplayController::StartRecording() {
  // A repeated start succeeds without touching the running file or notifying the sink again.
  if (recorder_.Recording()) return true;
  if (player_.Playing()) return false;
  const ReplayNames names = sink_ ? sink_->GetNames() : ReplayNames{};
  if (!recorder_.Start(folder_, names)) return false;
  if (sink_) {
    sink_->RecordingStarted();
    sink_->ShowRecordedCount(0);
  }
  return true;
}

bool ReplayController::StopRecording() {
  if (!recorder_.Stop()) return false;
  if (!sink_) return true;
  if (!recorder_.Kept()) {
    sink_->RecordingEnded(GbkText("录像结束，因为没有捕捉到任何帧，所以录像文件没有保存."));
  } else {
    sink_->RecordingEnded(GbkText("录像结束，文件保存为: ") + recorder_.PathGbk());
  }
  return true;
}

bool ReplayController::RecordSnapshot(const uint8_t* body, size_t size, bool shotStart) {
  if (!recorder_.RecordSnapshot(body, size, shotStart)) return false;
  if (sink_) sink_->ShowRecordedCount(recorder_.RecordedCount());
  return true;
}

bool ReplayController::RecordShot(const ShotRecord& shot) {
  if (!recorder_.RecordShot(shot)) return false;
  if (sink_) sink_->ShowRecordedCount(recorder_.RecordedCount());
  return true;
}

bool ReplayController::Open(const std::string& pathGbk) {
  if (recorder_.Recording()) return false;
  return player_.Open(pathGbk);
}

bool ReplayController::OpenInFolder(const std::string& nameGbk) {
  if (recorder_.Recording()) return false;
  std::filesystem::path path;
  std::error_code ec;
  // A link in the folder that leads out of it is refused like a bad name:
  // the list offers the folder's own files only.
  const std::filesystem::path folder = std::filesystem::weakly_canonical(ResolvePath(folder_), ec);
  // JoinInFolder must succeed before path is used. Resolving links then exposes the real parent: a
  // link in /r pointing to /other/a.cvr yields /other, not /r, and is refused. The last ec test
  // covers this second resolution.
  if (ec || !JoinInFolder(folder, nameGbk, &path) ||
      std::filesystem::weakly_canonical(path, ec).parent_path() != folder || ec) {
    ShowMessageBox(ReplayErrorText(ReplayError::CannotOpen, 0).c_str(), nullptr, MB_OK);
    return false;
  }
  return player_.Open(NativeToGbk(path));
}
