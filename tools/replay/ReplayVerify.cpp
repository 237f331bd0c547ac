#include "tools/replay/ReplayVerify.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <vector>

#include "client/net/GamePhase.h"
#include "client/net/RefereeEvent.h"
#include "client/net/TableSnapshot.h"
#include "client/net/TargetBall.h"
#include "client/replay/ShotRecord.h"
#include "client/table/BallTable.h"
#include "client/table/StepLoop.h"

namespace {

constexpr size_t kBalls = SHOT_RECORD_BALLS;
constexpr int kFirstRed = 7;  // balls 0..6 are the cue ball and the colours
constexpr size_t kCueBall = 0;
constexpr size_t kBlack = 1;
// No real shot comes near this; a file that claims one is refused rather than
// keeping the tool busy.
constexpr uint64_t kMaxSteps = 4'000'000;

using Layout = std::array<BallPlacement, kBalls>;

struct Item {
  size_t record = 0;  // 1-based record number in the file
  Layout layout{};
  std::optional<ShotParams> shot;  // set for a shot
  // The referee's new layout for a frame left level after the last black:
  // the black alone on the table, re-spotted, the cue ball in hand.
  bool levelRestart = false;
};

// A level frame starts again on the black: ball in hand, the black the
// target, the restart announced, and no object ball on the table but the black.
bool IsLevelRestart(const TableSnapshot& s) {
  if (s.phase != PHASE_BALL_IN_HAND || s.target != TARGET_BLACK || !(s.events & EVENT_0x002)) return false;
  if (!s.placements[kBlack].onTable) return false;
  for (size_t b = kBlack + 1; b < kBalls; ++b)
    if (s.placements[b].onTable) return false;
  return true;
}

std::optional<Item> ItemOf(const ReplayRecord& r, size_t number) {
  Item item;
  item.record = number;
  if (r.type == 5) {
    ShotRecord s;
    if (!DecodeShotRecord(r.payload.data(), r.payload.size(), s)) return std::nullopt;
    std::copy(std::begin(s.placements), std::end(s.placements), item.layout.begin());
    item.shot = s.shot;
    return item;
  }
  if (r.type != 3) return std::nullopt;
  TableSnapshot s;
  if (!DecodeTableSnapshot(r.payload.data(), r.payload.size(), s) || s.ballCount != int32_t(kBalls))
    return std::nullopt;
  std::copy(s.placements, s.placements + kBalls, item.layout.begin());
  if (s.phase == PHASE_BALLS_MOVING) item.shot = s.shotInPlay;
  item.levelRestart = IsLevelRestart(s);
  return item;
}

bool SameShot(const Item& a, const Item& b) {
  return a.shot && b.shot && a.layout == b.layout && *a.shot == *b.shot;
}

std::string Describe(const BallPlacement& p) {
  char text[64];
  if (p.onTable)
    std::snprintf(text, sizeof text, "(%d, %d)", p.x, p.y);
  else
    std::snprintf(text, sizeof text, "off the table");
  return text;
}

// Empty when the layout after the shot agrees with the simulated one. After
// a level restart the cue ball and the black are where the referee put them,
// not where the shot left them; every other ball is compared as ever.
std::string Compare(const Layout& simulated, const Item& next) {
  const Layout& recorded = next.layout;
  for (size_t b = 0; b < kBalls; ++b) {
    if (next.levelRestart && (b == kCueBall || b == kBlack)) continue;
    const BallPlacement& s = simulated[b];
    const BallPlacement& r = recorded[b];
    const bool ok = s.onTable ? (r.onTable && r.x == s.x && r.y == s.y) : (b < size_t(kFirstRed) || !r.onTable);
    if (!ok)
      return "ball " + std::to_string(b) + " comes to rest " + Describe(s) + " but the file has it " + Describe(r);
  }
  return {};
}

}  // namespace

ReplayVerification VerifyReplay(const ReplayFile& file) {
  std::vector<Item> items;
  for (size_t i = 0; i < file.records.size(); ++i)
    if (std::optional<Item> item = ItemOf(file.records[i], i + 1)) items.push_back(*item);

  ReplayVerification result;
  size_t shotNumber = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& shot = items[i];
    if (!shot.shot) continue;
    ++shotNumber;
    size_t next = i + 1;
    while (next < items.size() && SameShot(items[next], shot)) ++next;
    const size_t repeatsEnd = next;  // the repeats are this shot, not more shots
    if (next == items.size()) {
      ++result.shotsUnchecked;
      break;
    }
    BallTable table;
    table.SetPlacements(shot.layout.data(), kBalls);
    table.Strike(*shot.shot);
    uint64_t steps = 0;
    bool moving = true;
    while (moving && steps < kMaxSteps) moving = RunSteps(table, 8, steps);
    Layout after{};
    table.GetPlacements(after.data(), kBalls);

    std::string difference = moving ? "the balls do not come to rest" : Compare(after, items[next]);
    if (!difference.empty()) {
      result.differs = true;
      result.difference = "shot " + std::to_string(shotNumber) + " (record " + std::to_string(shot.record) +
                          ") differs from record " + std::to_string(items[next].record) + ": " + difference;
      return result;
    }
    ++result.shotsChecked;
    i = repeatsEnd - 1;
  }
  return result;
}
