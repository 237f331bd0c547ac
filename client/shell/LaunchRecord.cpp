/*
 * Turns the lobby's command line into a LaunchRecord and tells the caller whether to connect, stay
 * unconnected or show an error.
 */
#include "client/shell/LaunchRecord.h"

#include <cstring>
#include <string>
#include <vector>

#include "client/net/ParseDecimal.h"
#include "platform/Gbk.h"

namespace {
// atoi's reading of a number that must fit in 16 bits; anything outside
// 0..65535 becomes 0 rather than wrapping to some other port.
uint16_t ReadUint16(std::string_view text) {
  // "65535" is kept, while "65536" and "-1" both give 0.
  const int value = ParseDecimal(text);
  return value >= 0 && value <= 0xFFFF ? uint16_t(value) : 0;
}
}  // namespace

LaunchKind ReadLaunchText(std::string_view text, LaunchRecord& record) {
  // Cleared before any return, so the two kinds that do not connect leave only empty texts and
  // zeros.
  std::memset(&record, 0, sizeof record);
  if (text.empty() || text.starts_with("FFFFF")) return LAUNCH_UNCONNECTED;

  const std::vector<std::string> t = SplitText(text, ' ');
  if (t.size() != kLaunchTokens) return LAUNCH_BAD_TOKENS;

  GbkCopyCut(record.launchText0, t[0]);
  GbkCopyCut(record.serverAddress, t[1]);
  record.serverPort = ReadUint16(t[2]);
  GbkCopyCut(record.launchText3, t[3]);
  GbkCopyCut(record.launchText4, t[4]);
  GbkCopyCut(record.launchText5, t[5]);
  GbkCopyCut(record.launchText6, t[6]);
  GbkCopyCut(record.ownName, t[7]);
  record.launchNumber = ReadUint16(t[8]);
  record.launchConstant = 55;
  record.seatCount = 2;
  // Copies the field after it was cut, so both hold the same text.
  std::memcpy(record.launchText3Copy, record.launchText3, sizeof record.launchText3);
  record.launchNumberCopy = record.launchNumber;
  return LAUNCH_CONNECT;
}
