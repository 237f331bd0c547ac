#pragma once
// A real redis-server for a test: loopback only, its own free port and
// temporary folder, nothing kept on disk; stopped (and the folder removed)
// with the object. It can be stopped and started again on the same port.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "server/directory/RedisLink.h"
#include "tests/support/ChildProcess.h"

// A port the kernel has just handed out, free at the time of asking.
inline uint16_t FreeLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof addr;
  uint16_t port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size) == 0)
    port = ntohs(addr.sin_port);
  ::close(fd);
  return port;
}

// Polls until ready() holds or timeoutMs passes; true when it held.
template <typename Ready>
bool WaitUntil(Ready ready, int timeoutMs, int stepMs = 50) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (ready()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(stepMs));
  }
}

class LocalRedis {
 public:
  LocalRedis() : port_(FreeLoopbackPort()) {
    char pattern[] = "/tmp/cuevora-redis-XXXXXX";
    if (::mkdtemp(pattern)) dir_ = pattern;
    Start();
  }
  ~LocalRedis() {
    process_.reset();
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
  }

  bool Start() {
    process_ = std::make_unique<ChildProcess>(
        "/usr/bin/redis-server", std::vector<std::string>{"--port", std::to_string(port_), "--bind", "127.0.0.1",
                                                           "--dir", dir_, "--save", "", "--appendonly", "no"});
    return process_->Started() && WaitUntil([this] {
             process_->WaitExit(0);
             return process_->Output().find("Ready to accept connections") != std::string::npos;
           }, 10000, 20);
  }
  // Killed, as a crash or an operator would; its data goes with it.
  void Kill() { process_.reset(); }

  uint16_t Port() const { return port_; }
  std::string Url() const { return "redis://127.0.0.1:" + std::to_string(port_); }
  directory::RedisTarget Target() const { return {"127.0.0.1", port_, 0, ""}; }

  // A connection for the test's own look at the data.
  std::unique_ptr<directory::RedisLink> Connect() const {
    auto link = std::make_unique<directory::RedisLink>();
    std::string error;
    link->Connect(Target(), 2000, error);
    return link;
  }

 private:
  uint16_t port_;
  std::string dir_;
  std::unique_ptr<ChildProcess> process_;
};
