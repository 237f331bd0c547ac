// The recorder and the player through their controller, with a sink that
// writes down what the game would be asked to do. Files are real files in a
// folder of this test process.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "client/replay/ReplayController.h"
#include "client/replay/ReplayReader.h"
#include "client/replay/ReplayRecord.h"
#include "client/replay/ReplayWriter.h"
#include "platform/FilePath.h"
#include "platform/Gbk.h"
#include "platform/ManualClock.h"
#include "platform/MessageBox.h"

namespace fs = std::filesystem;

namespace {

// Writes down every call (UTF-8); snapshots advance by their phase byte the
// way the game does: 3, 4 and 6 at once, 5 when the balls stop.
class LogSink final : public IReplaySink {
 public:
  std::vector<std::string> log;
  bool allowPlayback = true;
  int shots = 0;
  ShotRecord lastShot;

  ReplayAdvance PlaySnapshot(const uint8_t* payload, size_t size) override {
    const int phase = size > 4 ? payload[4] : -1;
    log.push_back("Snapshot(" + std::to_string(phase) + ")");
    if (phase == 3 || phase == 4 || phase == 6) return ReplayAdvance::Now;
    if (phase == 5) return ReplayAdvance::WhenBallsStop;
    return ReplayAdvance::WaitForControl;
  }
  bool BeginPlayback() override {
    log.push_back("BeginPlayback");
    return allowPlayback;
  }
  void ShowProgress(int index, int count) override {
    log.push_back("Progress(" + std::to_string(index) + "/" + std::to_string(count) + ")");
  }
  ReplayNames GetNames() override { return {Utf8ToGbk("小明"), "Bob", "Carol", 1}; }
  void SetNames(const std::string& a, const std::string& b, int32_t order) override {
    log.push_back("Names(" + GbkToUtf8(a) + "," + GbkToUtf8(b) + "," + std::to_string(order) + ")");
  }
  void PlayShot(const ShotRecord& shot) override {
    ++shots;
    lastShot = shot;
    log.push_back("Shot(" + std::to_string(shot.seat) + ")");
  }
  void EndPlayback() override { log.push_back("EndPlayback"); }
  void RecordingStarted() override { log.push_back("RecordingStarted"); }
  void RecordingEnded(const std::string& text) override { log.push_back("Ended(" + GbkToUtf8(text) + ")"); }
  void ShowRecordedCount(int n) override { log.push_back("Count(" + std::to_string(n) + ")"); }
  void ShowMessage(const std::string& text) override { log.push_back("Msg(" + GbkToUtf8(text) + ")"); }

  int Count(const std::string& entry) const { return int(std::count(log.begin(), log.end(), entry)); }
  std::string Last() const { return log.empty() ? "" : log.back(); }
};

// A snapshot body as far as the recorder and this sink look: record size,
// phase, then filler.
std::vector<uint8_t> Snapshot(uint8_t phase, size_t size = 40) {
  std::vector<uint8_t> b(size, 0x5A);
  b[0] = uint8_t(size);
  b[1] = b[2] = b[3] = 0;
  b[4] = phase;
  return b;
}

ShotRecord Shot(uint8_t seat) {
  ShotRecord s;
  s.seat = seat;
  for (size_t i = 0; i < SHOT_RECORD_BALLS; ++i) s.placements[i] = BallPlacement{int32_t(10 + i), int32_t(20 + i), 1};
  s.shot.aimX = 300;
  s.shot.aimY = 150;
  s.shot.power = 77;
  return s;
}

class ReplayControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::current_path() / ("replay_ctl_" + std::to_string(getpid()));
    fs::remove_all(dir);
    folderGbk = NativeToGbk(dir / "VideoReccord");
    clock.SetLocalTime({2026, 12, 15, 9, 5, 7, 0, 2});
    controller.SetSink(&sink);
    controller.SetFolder(folderGbk);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::vector<fs::path> Files() const {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir / "VideoReccord", ec)) out.push_back(e.path());
    return out;
  }

  // Records: snapshot 4, own shot, snapshot 5 (the other's shot), snapshot 4, snapshot 6.
  std::string RecordAGame() {
    EXPECT_TRUE(controller.StartRecording());
    const auto s4 = Snapshot(4), s5 = Snapshot(5), s6 = Snapshot(6);
    EXPECT_TRUE(controller.RecordSnapshot(s4.data(), s4.size(), false));
    EXPECT_TRUE(controller.RecordShot(Shot(0)));
    EXPECT_TRUE(controller.RecordSnapshot(s5.data(), s5.size(), true));
    EXPECT_TRUE(controller.RecordSnapshot(s4.data(), s4.size(), false));
    EXPECT_TRUE(controller.RecordSnapshot(s6.data(), s6.size(), false));
    const std::string path = controller.Recorder().PathGbk();
    EXPECT_TRUE(controller.StopRecording());
    return path;
  }

  fs::path dir;
  std::string folderGbk;
  ManualClock clock{123456};
  ReplayController controller{clock};
  LogSink sink;
  MessageBoxRecorder boxes;
};

TEST_F(ReplayControllerTest, RecordingIsReadBackThroughTheSameName) {
  const std::string path = RecordAGame();
  EXPECT_EQ(GbkToUtf8(path), GbkToUtf8(folderGbk) + "\\2026年12月15日9时5分7秒456.cvr");
  EXPECT_EQ(sink.log.front(), "RecordingStarted");
  EXPECT_EQ(sink.Count("Count(5)"), 1);
  EXPECT_EQ(sink.Last(), "Ended(录像结束，文件保存为: " + GbkToUtf8(path) + ")");

  const ReplayFile file = ReadReplayFile(ResolvePath(path));
  ASSERT_TRUE(file.Ok()) << GbkToUtf8(file.ErrorText());
  EXPECT_EQ(GbkToUtf8(file.header.firstName), "小明");
  EXPECT_STREQ(file.header.secondName, "Bob");
  EXPECT_STREQ(file.header.recorderName, "Carol");
  EXPECT_EQ(file.header.nameOrder, 1);
  EXPECT_EQ(file.header.year, 2026);
  EXPECT_EQ(file.header.second, 7);
  ASSERT_EQ(file.records.size(), 5u);
  const int types[] = {3, 5, 3, 3, 3}, starts[] = {0, 1, 1, 0, 0};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(file.records[i].type, types[i]) << i;
    EXPECT_EQ(file.records[i].shotStart, starts[i]) << i;
  }
  ShotRecord shot;
  ASSERT_TRUE(DecodeShotRecord(file.records[1].payload.data(), file.records[1].payload.size(), shot));
  EXPECT_EQ(shot, Shot(0));

  // A second recording started at the same second and tick keeps the first.
  const std::string second = RecordAGame();
  EXPECT_EQ(GbkToUtf8(second), GbkToUtf8(folderGbk) + "\\2026年12月15日9时5分7秒457.cvr");
  EXPECT_EQ(Files().size(), 2u);
  EXPECT_TRUE(ReadReplayFile(ResolvePath(path)).Ok());
}

TEST_F(ReplayControllerTest, EmptyRecordingLeavesNoFile) {
  ASSERT_TRUE(controller.StartRecording());
  EXPECT_TRUE(controller.StartRecording());  // already recording: still true
  EXPECT_EQ(Files().size(), 1u);
  EXPECT_TRUE(controller.StopRecording());
  EXPECT_FALSE(controller.StopRecording());
  EXPECT_TRUE(Files().empty());
  EXPECT_EQ(sink.Last(), "Ended(录像结束，因为没有捕捉到任何帧，所以录像文件没有保存.)");
  // Nothing is written outside a recording.
  const auto s4 = Snapshot(4);
  EXPECT_FALSE(controller.RecordSnapshot(s4.data(), s4.size(), false));
}

TEST_F(ReplayControllerTest, UnwritableFolderRefusesToRecord) {
  fs::create_directories(dir);
  std::ofstream(dir / "VideoReccord") << "a file where the folder should be";
  EXPECT_FALSE(controller.StartRecording());
  EXPECT_FALSE(controller.Recording());
}

TEST_F(ReplayControllerTest, PlaybackAdvancesUntilShotsAndBallsStop) {
  const std::string path = RecordAGame();
  sink.log.clear();
  ASSERT_TRUE(controller.Open(path));
  EXPECT_TRUE(controller.Playing());
  // Snapshot 4 goes on at once to the shot, which waits for the balls.
  EXPECT_EQ(sink.log[0], "BeginPlayback");
  EXPECT_EQ(sink.log[1], "Names(小明,Bob,1)");
  EXPECT_EQ(sink.log[2], "Msg(正在播放录像,【小明】对战【Bob】(对战时间:2026年12月15日9:5:7,录制者:Carol).)");
  EXPECT_EQ(sink.Last(), "Progress(2/5)");
  EXPECT_EQ(sink.shots, 1);
  EXPECT_EQ(sink.lastShot, Shot(0));
  EXPECT_TRUE(controller.Player().WaitingForBalls());

  // Recording while a replay plays is refused.
  EXPECT_FALSE(controller.StartRecording());

  // Balls stop: snapshot 5 starts the other's shot and waits again.
  EXPECT_TRUE(controller.Player().OnBallsStopped());
  EXPECT_EQ(sink.Last(), "Progress(3/5)");
  // A second, late notice of the same shot changes nothing.
  EXPECT_TRUE(controller.Player().OnBallsStopped());
  EXPECT_FALSE(controller.Player().OnBallsStopped());
  // 4 and 6 follow at once, then the end is reported once.
  EXPECT_EQ(controller.Player().CurrentIndex(), 5);
  EXPECT_EQ(sink.Count("Msg(录像播放结束.)"), 1);
  EXPECT_FALSE(controller.Player().Next());
  EXPECT_FALSE(controller.Player().PlayNext());
  EXPECT_EQ(sink.Count("Msg(录像播放结束.)"), 2);

  // Previous at the end plays the last shot again (snapshot 5 is record 3).
  EXPECT_TRUE(controller.Player().Previous());
  EXPECT_EQ(controller.Player().CurrentIndex(), 3);
  // In the middle it lands on the shot before the one played last.
  EXPECT_TRUE(controller.Player().Previous());
  EXPECT_EQ(controller.Player().CurrentIndex(), 2);
  EXPECT_EQ(sink.shots, 2);

  EXPECT_TRUE(controller.Player().ExitPlayer());
  EXPECT_EQ(sink.Last(), "Msg(播放器退出,播放录像停止)");
  EXPECT_FALSE(controller.Player().First());
}

TEST_F(ReplayControllerTest, ControlsAtTheEdges) {
  const std::string path = RecordAGame();
  ASSERT_TRUE(controller.Open(path));
  ReplayPlayer& p = controller.Player();
  ASSERT_TRUE(p.First());
  EXPECT_EQ(p.CurrentIndex(), 2);  // snapshot 4 played on at once to the shot
  ASSERT_TRUE(p.Pause());
  EXPECT_FALSE(p.Pause());
  EXPECT_EQ(sink.Count("Msg(录像播放暂停中...)"), 1);
  // The shot ends while paused: nothing moves until Resume.
  EXPECT_FALSE(p.OnBallsStopped());
  EXPECT_EQ(p.CurrentIndex(), 2);
  ASSERT_TRUE(p.Resume());
  EXPECT_FALSE(p.Resume());
  EXPECT_EQ(p.CurrentIndex(), 3);
  // Last plays the last record only.
  ASSERT_TRUE(p.Last());
  EXPECT_EQ(p.CurrentIndex(), 5);
  EXPECT_TRUE(p.AtEnd());
}

TEST_F(ReplayControllerTest, PreviousAfterTheFirstRecordIsRefused) {
  ASSERT_TRUE(controller.StartRecording());
  const auto s7 = Snapshot(7), s4 = Snapshot(4);
  controller.RecordSnapshot(s7.data(), s7.size(), false);  // waits for a control
  controller.RecordSnapshot(s4.data(), s4.size(), false);
  const std::string path = controller.Recorder().PathGbk();
  controller.StopRecording();
  ASSERT_TRUE(controller.Open(path));
  EXPECT_EQ(controller.Player().CurrentIndex(), 1);
  EXPECT_FALSE(controller.Player().Previous());
}

TEST_F(ReplayControllerTest, RefusedOpensKeepNothing) {
  const std::string path = RecordAGame();
  sink.allowPlayback = false;
  EXPECT_FALSE(controller.Open(path));
  EXPECT_FALSE(controller.Playing());
  ASSERT_EQ(boxes.Entries().size(), 1u);
  EXPECT_EQ(GbkToUtf8(boxes.Entries()[0].textGbk), "你现在不能播放录像文件!");

  sink.allowPlayback = true;
  ASSERT_TRUE(controller.StartRecording());
  EXPECT_FALSE(controller.Open(path));  // refused while recording
  controller.StopRecording();

  // Names that would leave the folder, and things that are not plain files.
  for (const char* name : {"../x.cvr", "..", "a/b.cvr", ""}) EXPECT_FALSE(controller.OpenInFolder(name)) << name;
  fs::create_directories(dir / "VideoReccord" / "sub.cvr");
  EXPECT_FALSE(controller.OpenInFolder("sub.cvr"));
  const fs::path fifo = dir / "VideoReccord" / "pipe.cvr";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(controller.OpenInFolder("pipe.cvr"));  // would block if opened
  EXPECT_FALSE(controller.Open(NativeToGbk(dir / "missing.cvr")));
  for (size_t i = 1; i < boxes.Entries().size(); ++i)
    EXPECT_EQ(GbkToUtf8(boxes.Entries()[i].textGbk), "无法打开指定的录像文件!") << i;
  EXPECT_FALSE(controller.Playing());

  // The file's own name, through the folder, plays.
  const std::string name = GbkToUtf8(path).substr(GbkToUtf8(path).find_last_of('\\') + 1);
  EXPECT_TRUE(controller.OpenInFolder(Utf8ToGbk(name))) << GbkToUtf8(boxes.Entries().back().textGbk);
}

TEST_F(ReplayControllerTest, DamagedRecordsArePassedOverOrStopPlayback) {
  fs::create_directories(dir);
  const fs::path file = dir / "odd.cvr";
  ASSERT_TRUE(CreateReplayFile(file, ReplayHeader{}));
  const uint8_t shortShot[10] = {1};
  const auto s7 = Snapshot(7), s4 = Snapshot(4);
  ASSERT_TRUE(AppendReplayRecord(file, RECORD_SNAPSHOT, 0, s4.data(), s4.size()));
  ASSERT_TRUE(AppendReplayRecord(file, RECORD_SHOT, 1, shortShot, sizeof shortShot));  // too short: passed over
  ASSERT_TRUE(AppendReplayRecord(file, 9, 0, s7.data(), s7.size()));                    // unknown type: stops
  ASSERT_TRUE(AppendReplayRecord(file, RECORD_SNAPSHOT, 0, s4.data(), s4.size()));
  // Cut in the middle of a last record: the ones before it still play.
  {
    std::ofstream out(file, std::ios::binary | std::ios::app);
    const char partial[16] = {100, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 1, 2};
    out.write(partial, sizeof partial);
  }
  ASSERT_TRUE(controller.Open(NativeToGbk(file)));
  EXPECT_EQ(controller.Player().RecordCount(), 4);
  EXPECT_EQ(sink.shots, 0);
  EXPECT_EQ(controller.Player().CurrentIndex(), 2);  // the short shot was passed over, nothing waits
  EXPECT_FALSE(controller.Player().WaitingForBalls());
  EXPECT_FALSE(controller.Player().Next());  // the unknown record stops there
  EXPECT_EQ(controller.Player().CurrentIndex(), 3);
  EXPECT_TRUE(controller.Player().Next());
  EXPECT_EQ(controller.Player().CurrentIndex(), 4);
  EXPECT_EQ(sink.Count("Msg(录像播放结束.)"), 1);
}

}  // namespace
