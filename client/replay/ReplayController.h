#pragma once
// The replay side of the client: records the game being watched or played,
// or plays a replay file back, never both at once. The game hands it its
// sink once; the top bar's record button starts and stops a recording, the
// match hooks feed the recorder, and the player's controls come from the
// replay panel.
//
// Window thread only.
#include <cstddef>
#include <cstdint>
#include <string>

#include "client/replay/IReplaySink.h"
#include "client/replay/ReplayPlayer.h"
#include "client/replay/ReplayRecorder.h"
#include "platform/Clock.h"

class ReplayController {
 public:
  explicit ReplayController(Clock& clock = DefaultClock()) : recorder_(clock) {}

  void SetSink(IReplaySink* sink);
  // The folder recordings go to and the list panel shows (GBK program path).
  void SetFolder(std::string folderGbk) { folder_ = std::move(folderGbk); }
  const std::string& Folder() const { return folder_; }

  // True when recording (already, or from now on); false while a replay
  // plays or when the file cannot be made.
  bool StartRecording();
  // Ends the recording and tells the game whether a file was kept.
  bool StopRecording();
  bool RecordSnapshot(const uint8_t* body, size_t size, bool shotStart);
  bool RecordShot(const ShotRecord& shot);

  // Plays a file; refused while recording.
  bool Open(const std::string& pathGbk);
  // Plays a file the player named by its name alone, from the replay folder;
  // a name that would leave the folder is refused.
  bool OpenInFolder(const std::string& nameGbk);

  bool Recording() const { return recorder_.Recording(); }
  bool Playing() const { return player_.Playing(); }
  ReplayRecorder& Recorder() { return recorder_; }
  ReplayPlayer& Player() { return player_; }

 private:
  IReplaySink* sink_ = nullptr;
  std::string folder_;
  ReplayRecorder recorder_;
  ReplayPlayer player_;
};
