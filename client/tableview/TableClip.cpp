/*
 * Cuts a segment to the table by repeatedly moving an end that lies outside onto an edge it is
 * beyond. The caller's points are written only on success.
 */
#include "client/tableview/TableClip.h"

#include <cmath>

#include "client/table/TableGeometry.h"

namespace {
int Outcode(const TablePoint& p) {
  int code = 0;
  if (p.x < 0) code |= 1;
  else if (p.x > table::kTableWidth) code |= 2;
  if (p.y < 0) code |= 4;
  else if (p.y > table::kTableHeight) code |= 8;
  return code;
}
}  // namespace

bool ClipToTable(TablePoint& a, TablePoint& b) {
  double ax = a.x, ay = a.y, bx = b.x, by = b.y;
  int ca = Outcode(a), cb = Outcode(b);
  const double right = table::kTableWidth, bottom = table::kTableHeight;
  for (int guard = 0; guard < 8; ++guard) {
    if ((ca | cb) == 0) {
      a = {int32_t(std::lround(ax)), int32_t(std::lround(ay))};
      b = {int32_t(std::lround(bx)), int32_t(std::lround(by))};
      return true;
    }
    // Both ends lie beyond the same edge. Past this test the ends differ across the edge chosen
    // below, so the divisions have a nonzero divisor.
    if (ca & cb) return false;
    const int out = ca ? ca : cb;
    double x = 0, y = 0;
    if (out & 8) {
      x = ax + (bx - ax) * (bottom - ay) / (by - ay);
      y = bottom;
    } else if (out & 4) {
      x = ax + (bx - ax) * (0 - ay) / (by - ay);
      y = 0;
    } else if (out & 2) {
      // From (700, 184) to (800, 284) this gives y = 184 + 100 * 44 / 100 = 228 at x = 744.
      y = ay + (by - ay) * (right - ax) / (bx - ax);
      x = right;
    } else {
      y = ay + (by - ay) * (0 - ax) / (bx - ax);
      x = 0;
    }
    // The code is taken from the rounded point, so a tiny floating-point excess does not count as
    // outside.
    const TablePoint q{int32_t(std::lround(x)), int32_t(std::lround(y))};
    if (out == ca) {
      ax = x, ay = y;
      ca = Outcode(q);
    } else {
      bx = x, by = y;
      cb = Outcode(q);
    }
  }
  return false;
}
