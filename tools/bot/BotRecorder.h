#pragma once
// Writes the frame the bot plays as a replay file the client can open,
// through the client's own recorder: the header with both names, every
// snapshot as it arrived, and the bot's own shots with the layout they
// started from.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "client/replay/ReplayRecorder.h"
#include "client/table/ShotParams.h"
#include "platform/Clock.h"
#include "server/TableLayout.h"

class BotRecorder {
 public:
  // Creates the folder if needed and the file named after the local time.
  // False with a reason when the file cannot be written.
  bool Start(const std::filesystem::path& folder, const std::string& seat0Gbk, const std::string& seat1Gbk,
             const std::string& ownGbk, Clock& clock, std::string& error);
  void RecordSnapshot(const uint8_t* body, size_t size);
  void RecordShot(uint8_t seat, const TableLayout& before, const ShotParams& shot);
  // Ends the recording (a frame that recorded nothing leaves no file).
  void Stop();

  bool Recording() const { return recorder_ && recorder_->Recording(); }
  const std::filesystem::path& Path() const { return path_; }
  int Records() const { return recorder_ ? recorder_->RecordedCount() : 0; }
  bool WriteFailed() const { return recorder_ && recorder_->FailedWrites() > 0; }

 private:
  std::unique_ptr<ReplayRecorder> recorder_;
  std::filesystem::path path_;
};
