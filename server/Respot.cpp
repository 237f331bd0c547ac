#include "server/Respot.h"

#include <cstdint>

#include "client/table/BallTable.h"

namespace {

constexpr int64_t kTouchSq = 400;   // centres closer than 20 overlap
constexpr int kRespotMaxX = 734;    // the right cushion line minus a ball
constexpr int kRespotMinX = 10;     // the left cushion line plus a ball

void PutOn(TableLayout& layout, int ball, TablePoint p) {
  layout[size_t(ball)] = BallPlacement{p.x, p.y, 1};
}

// Scans from `from` in steps of `dx` along y = from.y, up to and including
// `limit`; the first free point, if any.
bool FreeAlongLine(const TableLayout& layout, TablePoint from, int dx, int limit, TablePoint& out) {
  for (int x = from.x + dx; dx > 0 ? x <= limit : x >= limit; x += dx) {
    const TablePoint p{x, from.y};
    if (IsPointFree(layout, p)) {
      out = p;
      return true;
    }
  }
  return false;
}

}  // namespace

bool IsPointFree(const TableLayout& layout, TablePoint p, int ignore) {
  for (int i = 0; i < table::kBallCount; ++i) {
    if (i == ignore || !OnTable(layout, i)) continue;
    const int64_t dx = int64_t(layout[size_t(i)].x) - p.x;
    const int64_t dy = int64_t(layout[size_t(i)].y) - p.y;
    if (dx * dx + dy * dy < kTouchSq) return false;
  }
  return true;
}

void RespotColour(TableLayout& layout, int colour) {
  if (colour < table::kBlack || colour > table::kYellow) return;
  layout[size_t(colour)].onTable = 0;  // its own old place must not block it
  const table::Spot own = table::kSpots[colour];
  if (IsPointFree(layout, {own.x, own.y})) return PutOn(layout, colour, {own.x, own.y});
  // Spots from the highest value down: black (1) to yellow (6).
  for (int spot = table::kBlack; spot <= table::kYellow; ++spot) {
    const table::Spot s = table::kSpots[spot];
    if (IsPointFree(layout, {s.x, s.y})) return PutOn(layout, colour, {s.x, s.y});
  }
  TablePoint p;
  if (colour != table::kBlack && FreeAlongLine(layout, {own.x, own.y}, +1, kRespotMaxX, p)) {
    return PutOn(layout, colour, p);
  }
  if (FreeAlongLine(layout, {own.x, own.y}, -1, kRespotMinX, p)) return PutOn(layout, colour, p);
  // A line full from cushion to cushion: any free point will do, scanned
  // from the top-right corner so the ball stays far from the baulk.
  for (int x = kRespotMaxX; x >= kRespotMinX; --x) {
    for (int y = 10; y <= table::kTableHeight - 10; ++y) {
      if (IsPointFree(layout, {x, y})) return PutOn(layout, colour, {x, y});
    }
  }
}

void PlaceCueBallInD(TableLayout& layout) {
  layout[table::kCueBall].onTable = 0;
  const TablePoint preferred{120, 192};
  if (IsPointFree(layout, preferred)) return PutOn(layout, table::kCueBall, preferred);
  // The client's FindCueBallSpot order, keeping only points inside the D, so
  // a forced placement that never moved the ball is still legal.
  for (int x = table::kBaulkX; x > 100; --x) {
    for (int k = 0; k <= 58; ++k) {
      for (const TablePoint p : {TablePoint{x, 191 - k}, TablePoint{x, 193 + k}}) {
        if (BallTable::IsInD(p) && IsPointFree(layout, p)) return PutOn(layout, table::kCueBall, p);
      }
    }
  }
  // Twenty-one balls cannot cover the D; keep the ball on the table regardless.
  PutOn(layout, table::kCueBall, preferred);
}
