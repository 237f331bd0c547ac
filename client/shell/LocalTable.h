#pragma once
// A table on this machine: cuevora-server (and for a game against the
// computer, cuevora-bot) started from the program directory as children of
// the client. They end with the client (see platform/Subprocess.h); one that
// ends early is reported, as a line for the message history.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Subprocess.h"
#include "platform/Window.h"

class LocalTable final : public Window {
 public:
  // How long the server may take to listen before the start counts as failed.
  static constexpr int kListenTimeoutMs = 15000;

  LocalTable(MessageQueue& queue, std::filesystem::path programDir);
  ~LocalTable() override;

  // Starts the server for one table: on 127.0.0.1 at a port the system picks
  // (port 0), or on every address at port. False with a reason (UTF-8) when
  // it cannot be run, or ended or did not listen in time; a busy port's
  // reason says so (PortBusy).
  // seatsGbk: names the table keeps its two seats for (both, or neither
  // when empty), so that both players are listed as they connect.
  bool StartServer(bool everyAddress, uint16_t port, std::string& error,
                   const std::vector<std::string>& seatsGbk = {});
  uint16_t Port() const { return port_; }
  bool PortBusy() const { return portBusy_; }

  // Starts the computer player (name in GBK, skill 0..10) at the table once
  // ready() holds (checked on the window thread every 50 ms): the player
  // should be seated first, so the computer takes the other seat.
  void StartBotWhen(std::function<bool()> ready, const std::string& botNameGbk, int skill);

  // Receives the reports of children that end early (GBK text).
  std::function<void(const std::string&)> onReport;

  // Ends both children; nothing is reported from then on.
  void StopAll();

  const Subprocess& Server() const { return server_; }
  const Subprocess& Bot() const { return bot_; }

 protected:
  intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

 private:
  void StartBot();
  // Reports the child's end when it was early; false while it has not yet
  // ended (to be checked again).
  bool Report(Subprocess& child, const char* whoUtf8, bool exitZeroIsFine);
  void CheckEnded();

  std::filesystem::path programDir_;
  Subprocess server_;
  Subprocess bot_;
  uint16_t port_ = 0;
  bool portBusy_ = false;
  bool stopping_ = false;
  std::function<bool()> botReady_;
  std::string botNameGbk_;
  int botSkill_ = 7;
  bool pendingReport_[2] = {};  // server, bot: output ended, end not yet reported
};
