#pragma once
// cuevora-lobby started as a child process on an ephemeral port of 127.0.0.1,
// the port read back from the line it logs when it serves.
#include <memory>
#include <string>
#include <vector>

#include "tests/lobby/LocalRedis.h"
#include "tests/support/ChildProcess.h"

struct LobbyProcess {
  std::unique_ptr<ChildProcess> process;
  uint16_t port = 0;  // 0 when it did not come up

  explicit LobbyProcess(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"--listen", "127.0.0.1:0"};
    all.insert(all.end(), args.begin(), args.end());
    process = std::make_unique<ChildProcess>("cuevora-lobby", all);
    static const std::string kServing = "serving http://127.0.0.1:";
    WaitUntil([&] {
      process->WaitExit(0);
      const std::string& out = process->Output();
      const size_t at = out.find(kServing);
      if (at == std::string::npos) return false;
      port = uint16_t(std::stoi(out.substr(at + kServing.size())));
      return true;
    }, 10000);
  }
};
