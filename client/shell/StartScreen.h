#pragma once
// The start panel and its two dialogs over the practice table, and what the
// player's choice does: practice and the recordings stay in this run; a game
// against the computer, hosting and joining start the program again with the
// matching start option (see StartOptions.h), so every way into a game takes
// the same checked path as the command line. The values typed are remembered
// in the client's settings file.
#include <functional>
#include <string>
#include <vector>

#include "client/panels/HostDialog.h"
#include "client/panels/JoinDialog.h"
#include "client/panels/StartPanel.h"

class SnookerGame;
class ClientSettings;

class StartScreen {
 public:
  static constexpr int kRecentServers = 5;

  // Creates the panel and dialogs (hidden) in the game's scene, which must
  // outlive them. restart is called with the arguments of the next run.
  StartScreen(SnookerGame& game, std::function<void(std::vector<std::string>)> restart);
  ~StartScreen();

  void Show();
  StartPanel& Panel() { return panel_; }
  JoinDialog& Join() { return join_; }
  HostDialog& Host() { return host_; }

  // What OK in a dialog does, as the tests drive it: the refusal (UTF-8), or
  // empty with the next run's arguments given to restart.
  std::string ConfirmJoin(const std::string& hostGbk, const std::string& portGbk, const std::string& nameGbk);
  std::string ConfirmHost(const std::string& portGbk);

 private:
  void OnChoice(StartPanel::Choice choice);

  SnookerGame& game_;
  std::function<void(std::vector<std::string>)> restart_;
  StartPanel panel_;
  JoinDialog join_;
  HostDialog host_;
};
