#pragma once
// Writes the frame the bot plays as a replay file the client can open: the
// header with both names, every snapshot as it arrived, and the bot's own
// shots with the layout they started from.
#include <cstdint>
#include <filesystem>
#include <string>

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
  void Stop() { recording_ = false; }

  bool Recording() const { return recording_; }
  const std::filesystem::path& Path() const { return path_; }
  int Records() const { return records_; }
  bool WriteFailed() const { return writeFailed_; }

 private:
  void Append(int32_t type, int32_t shotStart, const uint8_t* payload, size_t size);

  std::filesystem::path path_;
  bool recording_ = false;
  bool writeFailed_ = false;
  int records_ = 0;
};
