#pragma once
// The model of the snooker table: the 22 balls and their motion, what happened
// during the current shot, and the geometric queries of the match flow and the
// shot input. It has no thread of its own: a SimulationRun steps it under the
// TableMutex, and the view reads it under the same mutex.
#include <cstddef>
#include <cstdint>

#include "client/table/Ball.h"
#include "client/table/BallPlacement.h"
#include "client/table/ShotOutcome.h"
#include "client/table/ShotParams.h"
#include "client/table/TableGeometry.h"
#include "client/table/TablePoint.h"
#include "interfaces/WindowHandle.h"

class ImpactSounds;

class BallTable {
 public:
  BallTable();

  // Layouts.
  void Rack();
  void ClearTable();
  void SpotBall(int index);
  void ResetBall(Ball& ball);
  size_t GetPlacements(BallPlacement* out, size_t capacity) const;
  bool SetPlacements(const BallPlacement* placements, size_t n);
  void RoundPositions();

  // Positions and queries.
  TablePoint GetCueBallPos() const;
  bool GetBallPos(int index, TablePoint& out) const;
  void SetCueBallPos(TablePoint p);
  bool IsCueBallOnTable() const { return balls[table::kCueBall].onTable != 0; }
  void PlaceCueBallAtStart();
  bool IsSpotOccupied(TablePoint p) const;
  static bool IsInD(TablePoint p);
  int BallAt(TablePoint p) const;
  bool FindCueBallSpot(TablePoint& out, bool wide) const;
  void FindFreePointOnLine(TablePoint& out) const;
  int PointsRemaining() const;
  bool AllObjectBallsPotted() const;
  static int BallValue(int index);

  // Motion (BallTableMotion.cpp, TableCushions.cpp).
  void Strike(const ShotParams& shot);
  bool Step();

  Ball balls[table::kBallCount];      // indexed 0 cue ball, 1 black ... 6 yellow, 7..21 reds
  ShotOutcome outcome;                // what happened during the current shot
  int32_t ballCount = table::kBallCount;  // balls taking part (always 22 in play)
  bool strongSpin = false;            // the shot's hit point is more than 2 off centre vertically
  uint8_t targetBall = 255;           // ball that carries the view's target marker, 255 = none
  uint8_t targetFrame = 0;            // frame 0..2 of the target marker
  HWND notifyWindow = nullptr;        // receives WM_BALL_POTTED; none while null
  ImpactSounds* sounds = nullptr;     // plays the impact sounds; silent while null

 private:
  // Pairs already resolved in the current step: bit j of contactRows[i].
  // Kept symmetric, so one lookup answers both orders. All zero between
  // steps: a step clears the rows of the balls it visited, the only ones
  // its contacts fill.
  uint32_t contactRows[table::kBallCount] = {};

  // A broad phase for the contact test: the balls on the table by 16-pixel
  // column and row, so that a moving ball tests only the balls of its own
  // cell and the two cells on every side (balls further apart than 32 pixels
  // in x or y fail the contact box). It only skips pairs the exact test would
  // skip and keeps their order, so the results are the same bits as testing
  // every pair. A ball far off the table (or not a number) is "wild" and
  // tested against every ball. The cells are brought up to date before the
  // first contact test of a step, moving only the balls whose position
  // differs from where they were filed: resting balls cost a comparison, and
  // a ball still well inside its cell only a note of where it now is.
  static constexpr int kCellSize = 16;
  static constexpr int kCellReach = 2;       // cells on each side that can hold a contact
  static constexpr int kCellOriginX = -256;  // positions are clamped to the grid first
  static constexpr int kCellOriginY = -256;
  static constexpr int kCellColumns = 80;     // x from -256 to 1024
  static constexpr int kCellRows = 56;        // y from -256 to 640
  static_assert(kCellReach * kCellSize > 27, "the cells around a ball must cover the contact box");
  uint32_t columnBalls_[kCellColumns + 2 * kCellReach] = {};  // empty cells on either side
  uint32_t rowBalls_[kCellRows + 2 * kCellReach] = {};
  uint8_t ballColumn_[table::kBallCount] = {};
  uint8_t ballRow_[table::kBallCount] = {};
  double filedX_[table::kBallCount] = {};  // the position each filed ball was last filed or checked at
  double filedY_[table::kBallCount] = {};
  uint32_t filedBalls_ = 0;  // balls in the cells or wild
  uint32_t wildBalls_ = 0;
  bool cellsCurrent_ = false;  // within one step: the cells match the positions

  void RefreshCells(uint32_t inPlay, uint32_t unmoved);
  void Refile(int i);  // files a ball that moved, unless it stays in its cell
  void FileInCells(int i);
  void TakeFromCells(int i);
  uint32_t ContactCandidates(int a) const;
  void CollideWithOthers(int a);
  bool ResolvePair(int a, int j);
  void PocketTest(int i);
  void Cushions(Ball& ball);
  void LeftBounce(Ball& ball);
  void RightBounce(Ball& ball);
  void TopBounce(Ball& ball);
  void BottomBounce(Ball& ball);
  void JawBounce(Ball& ball, float slope, int side);
  void FinishStraightBounce(Ball& ball, float normalSpeed);
  void PlaySound(const char* name, int volume);
};
