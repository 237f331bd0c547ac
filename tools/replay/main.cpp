// cuevora-replay: looks inside replay files.
//
//   cuevora-replay info FILE
//
// Exit codes: 0 success, 1 usage error, 2 the file cannot be played (the
// message the client would show is printed to standard error).
#include <cstring>
#include <iostream>

#include "client/replay/ReplayReader.h"
#include "platform/Gbk.h"
#include "tools/replay/ReplayInfo.h"

namespace {

void Usage(std::ostream& out) {
  out << "usage: cuevora-replay info FILE\n"
         "  Prints the header of a replay file (.cvr): both player names, the name\n"
         "  order, the recording user and the date; then one line per record: its\n"
         "  number, type, shot-start flag and payload size, and for snapshots (type 3)\n"
         "  the phase, striker, scores and target code, for shots (type 5) the seat and\n"
         "  the six shot values (aimX aimY side height power elevation).\n"
         "  A file the client cannot play prints the client's message and exits with 2.\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
    Usage(std::cout);
    return 0;
  }
  if (argc != 3 || std::strcmp(argv[1], "info") != 0) {
    Usage(std::cerr);
    return 1;
  }
  const ReplayFile file = ReadReplayFile(argv[2]);
  if (!file.Ok()) {
    std::cerr << GbkToUtf8(file.ErrorText()) << '\n';
    return 2;
  }
  PrintReplayInfo(std::cout, file);
  return 0;
}
