/*
 * Judges a shot report in two stages: whether it contradicts itself, then whether its balls and
 * outcome equal the server's simulation. The first failing check settles both the verdict and the
 * detail text. The comparison helpers also serve to match two reports with each other, where a
 * null detail skips the text.
 */
#include "server/ReportCheck.h"

#include <cstdio>

namespace {

bool SameOutcome(const ShotOutcome& a, const ShotOutcome& b, std::string* detail) {
  auto fail = [detail](const char* what, int x, int y) {
    if (detail) {
      char text[96];
      std::snprintf(text, sizeof text, "%s %d, server %d", what, x, y);
      *detail = text;
    }
    return false;
  };
  if (a.firstHit != b.firstHit) return fail("firstHit", a.firstHit, b.firstHit);
  if (a.pottedCount != b.pottedCount) return fail("pottedCount", a.pottedCount, b.pottedCount);
  // Order matters: potting 3 then 5 differs from 5 then 3.
  for (size_t i = 0; i < PottedInUse(a); ++i)
    if (a.potted[i] != b.potted[i]) return fail("potted entry", a.potted[i], b.potted[i]);
  if (a.cushionTouched != b.cushionTouched) return fail("cushionTouched", a.cushionTouched, b.cushionTouched);
  if (a.lowestHit != b.lowestHit) return fail("lowestHit", a.lowestHit, b.lowestHit);
  return true;
}

bool SameBalls(const BallPlacement* a, const BallPlacement* b, std::string* detail) {
  for (size_t i = 0; i < SHOT_REPORT_BALLS; ++i) {
    if (a[i] == b[i]) continue;
    if (detail) {
      char text[128];
      std::snprintf(text, sizeof text, "ball %zu at %d,%d on %d, server %d,%d on %d", i, a[i].x, a[i].y,
                    a[i].onTable, b[i].x, b[i].y, b[i].onTable);
      *detail = text;
    }
    return false;
  }
  return true;
}

}  // namespace

ReportComparison CompareReport(const ShotReport& report, const ShotSimulation& server) {
  ReportComparison c;
  const ShotOutcome& o = report.outcome;
  auto inconsistent = [&c](const char* why) {
    c.verdict = ReportVerdict::INCONSISTENT;
    c.detail = why;
    return c;
  };
  // Must precede the loop, which indexes the potted list up to this count.
  if (o.pottedCount > SHOT_REPORT_BALLS) return inconsistent("pottedCount above 22");
  // One bit per ball index, range-checked before shifting. Entries 3, 7, 3 fail at the third,
  // because bit 3 is already set.
  uint32_t seen = 0;
  for (size_t i = 0; i < o.pottedCount; ++i) {
    const uint8_t ball = o.potted[i];
    if (ball >= SHOT_REPORT_BALLS) return inconsistent("potted entry is no ball");
    if (seen & (1u << ball)) return inconsistent("a ball potted twice");
    seen |= 1u << ball;
    if (report.placements[ball].onTable) return inconsistent("a potted ball is on the table");
  }
  for (const BallPlacement& p : report.placements)
    if (p.onTable != 0 && p.onTable != 1) return inconsistent("onTable neither 0 nor 1");

  // Balls are compared first, and the short circuit keeps the outcome check from overwriting their
  // detail.
  if (!SameBalls(report.placements, server.after, &c.detail) || !SameOutcome(o, server.outcome, &c.detail))
    c.verdict = ReportVerdict::DIFFERS;
  return c;
}

bool SameResult(const ShotReport& a, const ShotReport& b) {
  return SameBalls(a.placements, b.placements, nullptr) && SameOutcome(a.outcome, b.outcome, nullptr);
}

std::string FormatLayout(const BallPlacement* placements, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) {
    if (i) out += ' ';
    // The dash holds the ball's place, so position still gives the index: "- 120,192 -" has only
    // ball 1 on the table.
    if (!placements[i].onTable) {
      out += '-';
      continue;
    }
    out += std::to_string(placements[i].x) + ',' + std::to_string(placements[i].y);
  }
  return out;
}
