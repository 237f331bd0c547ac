#pragma once
// Compares a client's shot report with the server's own result of the shot.
#include <string>

#include "client/net/GameMessages.h"
#include "server/ShotSimulator.h"

enum class ReportVerdict {
  MATCHES,        // the client played the shot exactly as the server did
  DIFFERS,        // a ball, or a field of the outcome, differs
  INCONSISTENT,   // the report contradicts itself (counts, indices, potted balls on the table)
};

struct ReportComparison {
  ReportVerdict verdict = ReportVerdict::MATCHES;
  std::string detail;  // the first difference, for the log
};

// Checks the report on its own, then against the simulation. Entries of the
// potted list past pottedCount are stale in every client and are not compared.
ReportComparison CompareReport(const ShotReport& report, const ShotSimulation& server);

// True when two reports describe the same result (balls and outcome).
bool SameResult(const ShotReport& a, const ShotReport& b);

// A layout in one line, for the log: "x,y" per ball or "-" for a potted one.
std::string FormatLayout(const BallPlacement* placements, size_t count);
