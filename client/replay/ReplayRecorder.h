#pragma once
// Records a game into a replay file: the header with the names and the start
// time when recording starts, then every table snapshot and every own shot as
// it happens. The file is complete after every record (ReplayWriter), so a
// program that ends in the middle of a game still leaves a playable file.
//
// The folder and the names are program text (GBK, '\' separators); the file
// name is made from the clock's local time and tick, never from anything a
// peer sent. Window thread only.
#include <cstddef>
#include <cstdint>
#include <string>

#include "client/replay/IReplaySink.h"
#include "client/replay/ShotRecord.h"
#include "platform/Clock.h"

class ReplayRecorder {
 public:
  explicit ReplayRecorder(Clock& clock = DefaultClock()) : clock_(clock) {}

  // Creates folderGbk when missing and the file named after the local time,
  // and writes the header. True when already recording; false (nothing
  // recorded) when the folder or the file cannot be made.
  bool Start(const std::string& folderGbk, const ReplayNames& names);
  // Ends the recording. A recording without a record leaves no file behind.
  // False when none ran.
  bool Stop();

  // A table snapshot: the body's first `size` bytes (the body's own record
  // size, SnapshotRecordSize). shotStart: its phase sets balls moving.
  bool RecordSnapshot(const uint8_t* body, size_t size, bool shotStart);
  // An own shot with the layout it started from.
  bool RecordShot(const ShotRecord& shot);
  // The same from the 289-byte payload; a payload of another size is refused.
  bool RecordShot(const uint8_t* payload, size_t size);

  bool Recording() const { return recording_; }
  int RecordedCount() const { return recorded_; }
  // The file of the current (or last) recording, GBK.
  const std::string& PathGbk() const { return pathGbk_; }
  // After Stop: whether the last recording kept its file.
  bool Kept() const { return kept_; }
  // Records that could not be written (not counted) in this recording.
  int FailedWrites() const { return failed_; }

 private:
  bool Append(int32_t type, int32_t shotStart, const uint8_t* payload, size_t size);

  Clock& clock_;
  std::string pathGbk_;
  bool recording_ = false;
  bool kept_ = false;
  int recorded_ = 0;
  int failed_ = 0;
};
