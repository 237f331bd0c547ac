#pragma once
// Small layouts for the referee tests: only the balls named are on the table.
#include <initializer_list>
#include <utility>
#include <vector>

#include "client/table/ShotOutcome.h"
#include "client/table/TablePoint.h"
#include "server/TableLayout.h"

struct Placed {
  int ball;
  TablePoint at;
};

inline TableLayout LayoutOf(std::initializer_list<Placed> balls) {
  TableLayout layout{};
  for (const Placed& b : balls) layout[size_t(b.ball)] = BallPlacement{b.at.x, b.at.y, 1};
  return layout;
}

// The layout after a shot that potted `potted` and moved nothing else.
inline TableLayout Potting(TableLayout layout, std::initializer_list<int> potted) {
  for (int b : potted) layout[size_t(b)] = BallPlacement{};
  return layout;
}

inline ShotOutcome OutcomeOf(int firstHit, std::initializer_list<int> potted) {
  ShotOutcome o;
  o.firstHit = uint8_t(firstHit < 0 ? ShotOutcome::kNone : firstHit);
  o.lowestHit = o.firstHit;
  for (int b : potted) o.potted[o.pottedCount++] = uint8_t(b);
  return o;
}

// Every on-table ball at least minDistance from every other. Balls that come
// to rest touching may be rounded a pixel closer, so layouts straight from the
// physics are checked with a smaller bound than placed ones.
inline bool NoOverlap(const TableLayout& layout, long minDistance = 20) {
  for (size_t i = 0; i < layout.size(); ++i) {
    for (size_t j = i + 1; j < layout.size(); ++j) {
      if (!layout[i].onTable || !layout[j].onTable) continue;
      const long dx = layout[i].x - layout[j].x, dy = layout[i].y - layout[j].y;
      if (dx * dx + dy * dy < minDistance * minDistance) return false;
    }
  }
  return true;
}
