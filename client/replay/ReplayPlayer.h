#pragma once
// Plays a replay file record by record through the game (IReplaySink): a
// snapshot record is applied as if it had just arrived, a shot record puts
// its layout on the table and plays the shot again with the client's own
// physics. Playback advances by itself until a shot runs (it goes on when
// the balls stop) or a record asks for a control; the playback buttons move
// through the list.
//
// Window thread only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "client/replay/IReplaySink.h"
#include "client/replay/ReplayReader.h"

class ReplayPlayer {
 public:
  void SetSink(IReplaySink* sink) { sink_ = sink; }

  // Loads the file (a program path, GBK) and starts playing it. Every
  // failure is shown in a message box and leaves nothing loaded; a running
  // playback ends first when the new file is good.
  bool Open(const std::string& pathGbk);
  // The same for records already loaded (the file's checks passed).
  bool Start(ReplayFile file);

  // Plays the record at the current position, and goes on at once while the
  // game says so. False when not playing, paused, at the end (the finished
  // message is shown), or at a record of an unknown type.
  bool PlayNext();
  // WM_BALLS_STOPPED during playback: the next record, when a shot of the
  // replay was what ran. A late notice of a shot cut short is ignored.
  bool OnBallsStopped();

  // The playback controls; each is false when not playing.
  bool First();
  bool Previous();
  bool Next();
  bool Last();
  bool Pause();
  bool Resume();
  bool ExitPlayer();

  bool Playing() const { return playing_; }
  bool Paused() const { return paused_; }
  bool AtEnd() const { return current_ >= records_.size(); }
  bool WaitingForBalls() const { return waitingForBalls_; }
  // 1-based number of the record played last (0 before the first).
  int CurrentIndex() const { return currentIndex_; }
  int RecordCount() const { return int(records_.size()); }
  const ReplayHeader& Header() const { return header_; }

 private:
  // Plays the record at current_ and moves on; the game's answer decides
  // whether the loop in PlayNext continues.
  bool PlayOne(bool& goOn);
  void Fail(const std::string& gbkText);

  IReplaySink* sink_ = nullptr;
  ReplayHeader header_;
  std::vector<ReplayRecord> records_;
  size_t current_ = 0;  // next record to play; records_.size() at the end
  int currentIndex_ = 0;
  bool playing_ = false;
  bool paused_ = false;
  bool waitingForBalls_ = false;
};
