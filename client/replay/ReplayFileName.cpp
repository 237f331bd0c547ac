/*
 * Builds the folder and file name for a new recording, fills the header's date from the same kind
 * of optional local time, and recognises replay files by extension. Paths stay GBK throughout, so
 * only text made here is converted.
 */
#include "client/replay/ReplayFileName.h"

#include <cstdio>

#include "platform/FilePath.h"
#include "platform/Gbk.h"
#include "platform/WritableFolder.h"

std::string ReplayFolder(std::string_view programDir) {
  const std::filesystem::path native = ResolvePath(programDir);
  const std::filesystem::path chosen = WritableFolder(WritableKind::Data, native);
  // When the program folder itself was chosen, its original bytes are kept, avoiding a conversion
  // round trip.
  std::string folder = chosen == native ? std::string(programDir) : NativeToGbk(chosen);
  folder += "\\VideoReccord";
  return folder;
}

std::string ReplayFileName(std::string_view folder, const std::optional<LocalDateTime>& time, uint32_t tick) {
  int year = 0, month = 0, day = 0, hour = -1, minute = -1, second = -1;
  if (time) {
    year = time->year;
    month = time->month;
    day = time->day;
    hour = time->hour;
    minute = time->minute;
    second = time->second;
  }
  // The folder is already GBK; only our own part is converted.
  char name[160];
  // The tick remainder is not zero-padded: tick 5007 ends the name in 7.
  std::snprintf(name, sizeof name, "%d年%d月%d日%d时%d分%d秒%d.cvr", year, month, day, hour, minute, second,
                int(tick % 1000));
  std::string path(folder);
  path += '\\';
  path += Utf8ToGbk(name);
  return path;
}

void SetReplayDate(ReplayHeader& header, const std::optional<LocalDateTime>& time) {
  if (!time) {
    header.year = 0;
    header.month = 0;
    header.day = 0;
    // 255 lies outside every valid hour, minute and second, whereas 0 would read as midnight.
    header.hour = 255;
    header.minute = 255;
    header.second = 255;
    return;
  }
  header.year = uint16_t(time->year);
  header.month = uint8_t(time->month);
  header.day = uint8_t(time->day);
  header.hour = uint8_t(time->hour);
  header.minute = uint8_t(time->minute);
  header.second = uint8_t(time->second);
}

bool IsReplayFileName(std::string_view name) {
  // A bare ".cvr" has no name part and is rejected.
  if (name.size() <= 4) return false;
  const std::string_view ext = name.substr(name.size() - 4);
  const char want[] = ".cvr";
  for (size_t i = 0; i < 4; ++i) {
    char c = ext[i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != want[i]) return false;
  }
  return true;
}
