#pragma once
// What the replay recorder and player need from the game: the names to put
// in a recording's header, the records to play on the table, and where its
// progress and messages are shown. The game (client/match) implements it, so
// this folder never depends on the match flow.
#include <cstddef>
#include <cstdint>
#include <string>

#include "client/replay/ShotRecord.h"

// The names a recording starts with (GBK) and the order value the header
// keeps for them.
struct ReplayNames {
  std::string first;     // seat 0
  std::string second;    // seat 1
  std::string recorder;  // the local user, empty without one
  int32_t nameOrder = 0;
};

// What the player does after a snapshot record has been applied.
enum class ReplayAdvance {
  Now,              // play the next record at once (phases 3, 4 and 6)
  WhenBallsStop,    // a shot runs: the game asks for the next record when the balls rest
  WaitForControl,   // stay here until a playback button is used
};

struct IReplaySink {
  // A type-3 record as if the snapshot had just arrived (never recorded
  // again, never ending the playback). The payload is untrusted: the game
  // parses it with its bounds-checked snapshot reader.
  virtual ReplayAdvance PlaySnapshot(const uint8_t* payload, size_t size) = 0;
  // May playback start now? If yes the game enters playback mode.
  virtual bool BeginPlayback() = 0;
  virtual void ShowProgress(int index, int count) = 0;
  virtual ReplayNames GetNames() = 0;
  // The header's names: the first, "VS", the second; order != 0 swaps them.
  virtual void SetNames(const std::string& firstGbk, const std::string& secondGbk, int32_t nameOrder) = 0;
  // A type-5 record: its layout on the table (after stopping any running
  // simulation), the shot played and shown in the shot panel.
  virtual void PlayShot(const ShotRecord& shot) = 0;
  virtual void EndPlayback() = 0;
  virtual void RecordingStarted() = 0;
  virtual void RecordingEnded(const std::string& gbkText) = 0;
  virtual void ShowRecordedCount(int count) = 0;
  // A system line in the chat area.
  virtual void ShowMessage(const std::string& gbkText) = 0;

 protected:
  ~IReplaySink() = default;
};
