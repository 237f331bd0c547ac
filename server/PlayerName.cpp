#include "server/PlayerName.h"

#include "platform/Gbk.h"

const char* NameProblem(std::string_view name) {
  if (name.empty()) return "empty name";
  if (name.size() > kMaxNameBytes) return "name longer than 31 bytes";
  // The separator is refused as any byte, also as the trail byte of a
  // two-byte character: the client's splitters differ on that point.
  if (name.find('`') != std::string_view::npos) return "name holds a backtick";
  for (size_t i = 0; i < name.size(); ++i) {
    const uint8_t c = uint8_t(name[i]);
    if (c <= ' ' || c == 0x7F || c == 0xFF) return "name holds a blank or control byte";
    if (GbkIsLeadByte(c)) {
      if (i + 1 >= name.size()) return "name ends inside a character";
      const uint8_t trail = uint8_t(name[i + 1]);
      if (trail < 0x40 || trail == 0x7F || trail == 0xFF) return "name is not GBK text";
      ++i;
    }
  }
  return "";
}

bool NamesClash(std::string_view a, std::string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  return a.substr(0, n) == b.substr(0, n);
}
