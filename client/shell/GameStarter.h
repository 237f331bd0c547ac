#pragma once
// Turns the start options into a game: starts the local table a game against
// the computer or a hosted game needs, and gives the shell the lobby's nine
// tokens for the table to join. A bad option or a table that does not start
// is shown in a message box and leaves the client unconnected (the start
// panel), never half-started.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/shell/LocalTable.h"
#include "client/shell/StartOptions.h"

class ShellDialog;
class MessageQueue;

class GameStarter {
 public:
  // How many ports after a busy one hosting tries.
  static constexpr int kPortTries = 20;

  // errorUtf8: why the command line's start options were refused (empty
  // when they were not).
  GameStarter(MessageQueue& queue, std::filesystem::path programDir, StartOptions options, std::string errorUtf8);
  ~GameStarter();

  // Before the shell opens: starts what the options need. Returns the
  // command line for the shell: the nine tokens of the table to join, or
  // lobbyLine unchanged when no start option was given.
  std::string Prepare(const std::string& lobbyLine);
  // After the shell has opened: the computer player sits down once the
  // player has, and the children's reports reach the message history.
  void Opened(ShellDialog& shell);

  const StartOptions& Options() const { return options_; }
  // Whether the start panel shows: nothing to join, no replay to play, no
  // practice asked for (shellLine: what Prepare gave the shell).
  bool ShowsStartPanel(const std::string& shellLine) const {
    return shellLine.empty() && options_.kind != StartOptions::kPractice;
  }
  LocalTable* Table() const { return table_.get(); }
  // The player's own name (GBK) for a local table: the remembered one, else a default.
  static std::string OwnName();
  // The computer player's name (GBK), never clashing with own.
  static std::string BotName(const std::string& ownGbk);
  // The links a friend can use: one per non-loopback IPv4 address of this machine.
  static std::vector<std::string> HostLinks(uint16_t port);

 private:
  bool StartTable(std::string& error);
  // The nine tokens for a table (host, port and name checked already).
  static std::string LaunchLine(const std::string& host, uint16_t port, const std::string& nameGbk);

  MessageQueue& queue_;
  std::filesystem::path programDir_;
  StartOptions options_;
  std::string error_;
  std::string ownName_;
  std::unique_ptr<LocalTable> table_;
};
