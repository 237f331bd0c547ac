// cuevora-replay: looks inside replay files.
//
//   cuevora-replay info FILE
//   cuevora-replay verify FILE
//
// Exit codes: 0 success, 1 usage error or (verify) a shot that differs, 2 the
// file cannot be played (the message the client would show is printed to
// standard error).
#include <cstring>
#include <iostream>

#include "client/replay/ReplayReader.h"
#include "platform/Gbk.h"
#include "tools/replay/ReplayInfo.h"
#include "tools/replay/ReplayVerify.h"

namespace {

void Usage(std::ostream& out) {
  out << "usage: cuevora-replay info FILE\n"
         "       cuevora-replay verify FILE\n"
         "  Prints the header of a replay file (.cvr): both player names, the name\n"
         "  order, the recording user and the date; then one line per record: its\n"
         "  number, type, shot-start flag and payload size, and for snapshots (type 3)\n"
         "  the phase, striker, scores and target code, for shots (type 5) the seat and\n"
         "  the six shot values (aimX aimY side height power elevation).\n"
         "  verify plays every recorded shot again from its recorded layout and checks\n"
         "  where the balls stop against the next layout in the file: prints\n"
         "  'verified N shots', or names the first shot that differs and exits with 1.\n"
         "  A file the client cannot play prints the client's message and exits with 2.\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
    Usage(std::cout);
    return 0;
  }
  // Both flags require exactly three arguments, so argv[2] exists whenever the code below opens
  // it. `verify` without a file, an unknown word or a trailing extra argument leaves both flags
  // false and ends in the usage text.
  const bool info = argc == 3 && !std::strcmp(argv[1], "info");
  const bool verify = argc == 3 && !std::strcmp(argv[1], "verify");
  if (!info && !verify) {
    Usage(std::cerr);
    return 1;
  }
  const ReplayFile file = ReadReplayFile(argv[2]);
  // This must come before both commands, because VerifyReplay accepts only a file that loaded
  // without error. The message is held in GBK and is converted to UTF-8 for printing.
  if (!file.Ok()) {
    std::cerr << GbkToUtf8(file.ErrorText()) << '\n';
    return 2;
  }
  if (info) {
    PrintReplayInfo(std::cout, file);
    return 0;
  }
  const ReplayVerification v = VerifyReplay(file);
  // The description of the mismatch is the command's result, so it goes to standard output, unlike
  // the load error above.
  if (v.differs) {
    std::cout << v.difference << '\n';
    return 1;
  }
  std::cout << "verified " << v.shotsChecked << (v.shotsChecked == 1 ? " shot" : " shots") << '\n';
  // Unchecked shots do not affect the exit code. A file whose single shot has no layout after it
  // prints "verified 0 shots", then this note, and still exits with 0.
  if (v.shotsUnchecked > 0)
    std::cout << v.shotsUnchecked << " shot(s) at the end have no following layout to check against\n";
  return 0;
}
