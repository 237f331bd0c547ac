// `cuevora-replay verify` on files written here: shots recorded by the player
// (type 5) and by the server (phase-5 snapshots), each followed by the layout
// the table came to, then the same files with that layout tampered with.
#include "tools/replay/ReplayVerify.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "client/net/GamePhase.h"
#include "client/net/TableSnapshot.h"
#include "client/replay/ReplayWriter.h"
#include "client/replay/ShotRecord.h"
#include "client/table/BallTable.h"
#include "client/table/StepLoop.h"
#include "tests/support/ChildProcess.h"

namespace fs = std::filesystem;

namespace {

using Layout = std::array<BallPlacement, 22>;

// The cue ball sends the ball at `target` into the top right pocket.
Layout PotLayout(int target) {
  Layout l{};
  l[0] = {586, 137, 1};
  l[size_t(target)] = {700, 40, 1};
  l[1] = {300, 250, 1};  // the black, untouched
  return l;
}
constexpr ShotParams kPot{700, 40, 0, 0, 40, 0};
constexpr ShotParams kSoft{300, 250, 0, 0, 10, 0};

Layout Simulate(const Layout& from, const ShotParams& shot) {
  BallTable table;
  table.SetPlacements(from.data(), from.size());
  table.Strike(shot);
  uint64_t steps = 0;
  while (RunSteps(table, 8, steps)) {
  }
  Layout after{};
  table.GetPlacements(after.data(), after.size());
  // The server sends potted balls as all zeros.
  for (BallPlacement& p : after)
    if (!p.onTable) p = {};
  return after;
}

std::vector<uint8_t> Snapshot(uint8_t phase, const Layout& layout, const ShotParams& shot = {}, uint8_t target = 0,
                              int32_t events = 0) {
  TableSnapshot s;
  s.phase = phase;
  s.target = target;
  s.events = events;
  s.ballCount = 22;
  std::copy(layout.begin(), layout.end(), s.placements);
  s.shotInPlay = shot;
  s.recordSize = int32_t(SnapshotBodySize(phase, 22));
  return EncodeTableSnapshot(s);
}

struct FileWriter {
  fs::path path;
  explicit FileWriter(const std::string& name)
      : path(fs::path(testing::TempDir()) / (name + std::to_string(::getpid()) + ".cvr")) {
    EXPECT_TRUE(CreateReplayFile(path, ReplayHeader{}));
  }
  ~FileWriter() { fs::remove(path); }
  void Snap(uint8_t phase, const Layout& layout, const ShotParams& shot = {}, uint8_t target = 0, int32_t events = 0) {
    const std::vector<uint8_t> b = Snapshot(phase, layout, shot, target, events);
    EXPECT_TRUE(AppendReplayRecord(path, 3, phase == PHASE_BALLS_MOVING, b.data(), b.size()));
  }
  void Shot(const Layout& layout, const ShotParams& shot) {
    ShotRecord r;
    std::copy(layout.begin(), layout.end(), r.placements);
    r.shot = shot;
    const std::vector<uint8_t> b = EncodeShotRecord(r);
    EXPECT_TRUE(AppendReplayRecord(path, 5, 1, b.data(), b.size()));
  }
};

struct ToolRun {
  int code;
  std::string output;
};

ToolRun Verify(const fs::path& file) {
  const ChildRun run = RunChild(REPLAY_TOOL, {"verify", file.string()}, {}, 30000);
  return ToolRun{run.code, run.output};
}

// A frame's worth of records: the player's own red pot (type 5), then the
// other player's colour pot as the server announces it (phase 5, sent twice
// as to a player who rejoined), then a soft shot left at the end.
// tamper changes the layout recorded after one of the shots.
enum class Tamper { None, MoveBall, RedBack, ColourRespotted };

void WriteFrame(FileWriter& f, Tamper tamper) {
  const Layout first = PotLayout(7);
  f.Snap(PHASE_AIMING, first);
  f.Shot(first, kPot);
  Layout afterFirst = Simulate(first, kPot);
  if (tamper == Tamper::MoveBall) afterFirst[0].x += 1;
  if (tamper == Tamper::RedBack) afterFirst[7] = {700, 40, 1};
  f.Snap(PHASE_AIMING, afterFirst);

  Layout second = PotLayout(2);  // the pink this time
  f.Snap(PHASE_BALLS_MOVING, second, kPot);
  f.Snap(PHASE_BALLS_MOVING, second, kPot);
  Layout afterSecond = Simulate(second, kPot);
  ASSERT_EQ(afterSecond[2].onTable, 0);
  if (tamper == Tamper::ColourRespotted) afterSecond[2] = {600, 190, 1};
  f.Snap(PHASE_AIMING, afterSecond);
  f.Shot(afterSecond, kSoft);
}

TEST(ReplayVerify, ConsistentFilesVerifyAndTamperedOnesNameTheShot) {
  struct Case {
    const char* name;
    Tamper tamper;
    int code;
    std::string output;
  };
  const Case cases[] = {
      {"consistent", Tamper::None, 0,
       "verified 2 shots\n1 shot(s) at the end have no following layout to check against\n"},
      {"re-spotted colour", Tamper::ColourRespotted, 0,
       "verified 2 shots\n1 shot(s) at the end have no following layout to check against\n"},
      {"cue ball one pixel off", Tamper::MoveBall, 1, "shot 1 (record 2) differs from record 3: ball 0 comes to rest"},
      {"potted red back on the table", Tamper::RedBack, 1,
       "shot 1 (record 2) differs from record 3: ball 7 comes to rest off the table but the file has it (700, 40)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileWriter f(std::string("verify_") + std::to_string(int(c.tamper)) + "_");
    WriteFrame(f, c.tamper);
    const ToolRun run = Verify(f.path);
    EXPECT_EQ(run.code, c.code);
    EXPECT_EQ(run.output.substr(0, c.output.size()), c.output) << run.output;
  }
}

// The last black of a frame, then the referee's restart when the scores are
// level: the black back on its spot, the cue ball in hand in the D, the black
// the target and the restart announced (0x002).
enum class Restart { Level, PinkLeftOn, NotAnnounced };

void WriteLevelFinish(FileWriter& f, Restart variant) {
  Layout last{};
  last[0] = {586, 137, 1};
  last[1] = {700, 40, 1};  // the black, potted by the shot
  if (variant == Restart::PinkLeftOn) last[2] = {300, 250, 1};
  f.Snap(PHASE_AIMING, last, {}, 1);
  f.Shot(last, kPot);
  const Layout after = Simulate(last, kPot);
  ASSERT_EQ(after[1].onTable, 0);
  ASSERT_EQ(after[0].onTable, 1);
  Layout restart{};
  restart[0] = {100, 190, 1};
  restart[1] = {690, 190, 1};
  f.Snap(PHASE_BALL_IN_HAND, restart, {}, 1, variant == Restart::NotAnnounced ? 0 : 0x002);
  f.Shot(restart, kSoft);
}

TEST(ReplayVerify, ALevelFrameRestartedOnTheBlackIsNoDifferenceButOtherBallsStillCount) {
  struct Case {
    const char* name;
    Restart variant;
    int code;
    std::string output;
  };
  const Case cases[] = {
      {"level restart", Restart::Level, 0, "verified 1 shot\n"},
      {"a pink the shot leaves on is gone", Restart::PinkLeftOn, 1,
       "shot 1 (record 2) differs from record 3: ball 2 comes to rest (300, 250) but the file has it off the table\n"},
      {"ball in hand without the restart", Restart::NotAnnounced, 1,
       "shot 1 (record 2) differs from record 3: ball 0 comes to rest"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FileWriter f(std::string("verify_level_") + std::to_string(int(c.variant)) + "_");
    WriteLevelFinish(f, c.variant);
    const ToolRun run = Verify(f.path);
    EXPECT_EQ(run.code, c.code);
    EXPECT_EQ(run.output.substr(0, c.output.size()), c.output) << run.output;
  }
}

TEST(ReplayVerify, DamagedFilesGiveTheReadersText) {
  FileWriter f("verify_damaged_");
  WriteFrame(f, Tamper::None);
  {
    std::FILE* out = std::fopen(f.path.c_str(), "ab");
    ASSERT_NE(out, nullptr);
    const int32_t badLength = 5000;  // beyond any record
    std::fwrite(&badLength, 4, 1, out);
    std::fwrite("\0\0\0\0\0\0\0\0", 8, 1, out);
    std::fclose(out);
  }
  const ToolRun run = Verify(f.path);
  EXPECT_EQ(run.code, 2);
  EXPECT_FALSE(run.output.empty());
  EXPECT_EQ(run.output.find("verified"), std::string::npos);

  const ToolRun missing = Verify(f.path.string() + ".none");
  EXPECT_EQ(missing.code, 2);
  EXPECT_EQ(missing.output, "无法打开指定的录像文件!\n");
}

}  // namespace
