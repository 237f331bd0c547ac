/*
 * Joins a player's values into backtick-separated text, where position alone identifies a field,
 * so the order of the calls is the format.
 */
#include "server/PlayerRecord.h"

#include <algorithm>

std::string FormatPlayerRecord(const PlayerRecord& r) {
  const int seat = std::clamp(r.seat, 0, 1);
  const int face = std::clamp(r.faceId, 0, 999);
  std::string out;
  out.reserve(96);
  auto field = [&out](const std::string& text) {
    // The separator depends on text already being there, so the first field, the name, must not be
    // empty.
    if (!out.empty()) out += '`';
    out += text;
  };
  field(r.name);
  field(std::to_string(r.userId));
  field("0");
  field(std::to_string(r.tally.score));
  field(r.watcher ? "1" : "");
  field(std::to_string(r.tally.total));
  field("0");
  field("0");
  field(std::to_string(r.tally.wins));
  field(std::to_string(r.tally.losses));
  field(std::to_string(r.tally.draws));
  field("0");
  field(std::to_string(face));
  field(std::to_string(seat));
  field(r.ready ? "1" : "0");
  field(r.away ? "1" : "0");
  return out;
}

// For Ann with score 5 after one win and one loss this gives Ann`0`5`2`0`0`1`1`0.
std::string FormatStatsUpdate(const std::string& name, const PlayerTally& t) {
  return name + "`0`" + std::to_string(t.score) + '`' + std::to_string(t.total) + "`0`0`" +
         std::to_string(t.wins) + '`' + std::to_string(t.losses) + '`' + std::to_string(t.draws);
}
