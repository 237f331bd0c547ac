/*
 * Composes a list row from a parsed replay file: date or file name, then the players, then the
 * shot count. An unreadable file returns early, before its header or records are used.
 */
#include "client/replay/ReplayLabel.h"

#include <cstdio>

#include "platform/Gbk.h"

namespace {
// The name without its ".cvr".
std::string Stem(const std::string& nameGbk) {
  const size_t n = nameGbk.size();
  return n > 4 && nameGbk.compare(n - 4, 4, ".cvr") == 0 ? nameGbk.substr(0, n - 4) : nameGbk;
}
}  // namespace

std::string ReplayLabel(const ReplayFile& file, const std::string& fileNameGbk) {
  if (!file.Ok()) return Stem(fileNameGbk) + Utf8ToGbk("  (无法读取)");
  const ReplayHeader& h = file.header;
  std::string label;
  // Header bytes come from the file unchecked, so the ranges are tested here; an unavailable date
  // has month 0 and fails.
  const bool dated = h.month >= 1 && h.month <= 12 && h.day >= 1 && h.day <= 31;
  if (dated) {
    char when[48];
    // An hour of 255 means no time was known, leaving the date alone.
    if (h.hour < 24 && h.minute < 60)
      std::snprintf(when, sizeof when, "%d月%d日 %02d:%02d", int(h.month), int(h.day), int(h.hour), int(h.minute));
    else
      std::snprintf(when, sizeof when, "%d月%d日", int(h.month), int(h.day));
    label = Utf8ToGbk(when);
  } else {
    label = Stem(fileNameGbk);
  }
  // The header's name fields come back terminated.
  const std::string first = h.firstName, second = h.secondName;
  label += "  ";
  if (second.empty()) label += first.empty() ? Utf8ToGbk("练习") : first + Utf8ToGbk(" 练习");
  else label += first + Utf8ToGbk(" 对 ") + second;
  int shots = 0;
  // Only records flagged as starting a shot count, so the number is usually not the record total.
  for (const ReplayRecord& r : file.records)
    if (r.shotStart != 0) ++shots;
  label += "  " + std::to_string(shots) + Utf8ToGbk("杆");
  return label;
}
