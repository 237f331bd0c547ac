/*
 * Writes a loaded replay as text, header first and then the records in file order. Each record's
 * line begins with its type, start and payload size, and snapshots and shots add their decoded
 * fields to it. A payload that does not decode is noted on its own line and the listing goes on.
 */
#include "tools/replay/ReplayInfo.h"

#include <cstdio>

#include "client/net/TableSnapshot.h"
#include "client/replay/ShotRecord.h"
#include "platform/Gbk.h"

namespace {

// Only a date with year, month and day all zero is unknown; year 0 with month 5 and day 1 prints
// as 0000-05-01.
std::string Date(const ReplayHeader& h) {
  if (h.year == 0 && h.month == 0 && h.day == 0) return "unknown";
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", int(h.year), int(h.month), int(h.day),
                int(h.hour), int(h.minute), int(h.second));
  return text;
}

void PrintSnapshot(std::ostream& out, const ReplayRecord& r) {
  TableSnapshot s;
  if (!DecodeTableSnapshot(r.payload.data(), r.payload.size(), s)) {
    out << " snapshot malformed (skipped when played)";
    return;
  }
  out << " phase " << int(s.phase);
  // A reset shows its phase alone, without striker, scores or target.
  if (s.phase == PHASE_RESET) return;
  out << " striker " << int(s.striker) << " scores " << s.scores[0] << ' ' << s.scores[1] << " target "
      << int(s.target);
}

void PrintShot(std::ostream& out, const ReplayRecord& r) {
  ShotRecord shot;
  if (!DecodeShotRecord(r.payload.data(), r.payload.size(), shot)) {
    out << " shot record short (skipped when played)";
    return;
  }
  const ShotParams& p = shot.shot;
  out << " seat " << int(shot.seat) << " shot " << p.aimX << ' ' << p.aimY << ' ' << p.sideOffset << ' '
      << p.heightOffset << ' ' << p.power << ' ' << p.elevation;
}

}  // namespace

void PrintReplayInfo(std::ostream& out, const ReplayFile& file) {
  if (!file.Ok()) return;
  const ReplayHeader& h = file.header;
  // Names are held in GBK and converted here, because the output is UTF-8.
  out << "first: " << GbkToUtf8(h.firstName) << '\n';
  out << "second: " << GbkToUtf8(h.secondName) << '\n';
  out << "name order: " << h.nameOrder << '\n';
  out << "recorder: " << GbkToUtf8(h.recorderName) << '\n';
  out << "date: " << Date(h) << '\n';
  out << "records: " << file.records.size() << '\n';
  size_t index = 0;
  for (const ReplayRecord& r : file.records) {
    // Counting starts at 1, as in VerifyReplay, so a record number in its difference message finds
    // the same line here.
    out << ++index << " type " << r.type << " start " << r.shotStart << " size " << r.payload.size();
    if (r.type == RECORD_SNAPSHOT) PrintSnapshot(out, r);
    if (r.type == RECORD_SHOT) PrintShot(out, r);
    out << '\n';
  }
}
