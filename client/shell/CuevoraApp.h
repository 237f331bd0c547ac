#pragma once
// The application: opens the OS window and the shell, runs the message loop,
// and reports a fatal start-up error in the start-up error box.
#include <memory>
#include <string>
#include <vector>

#include "client/shell/GameStarter.h"
#include "client/shell/ShellDialog.h"
#include "client/shell/StartScreen.h"
#include "client/shell/StartOptions.h"
#include "platform/MessageQueue.h"
#include "platform/OsWindow.h"

class CuevoraApp {
 public:
  CuevoraApp();
  ~CuevoraApp();
  CuevoraApp(const CuevoraApp&) = delete;
  CuevoraApp& operator=(const CuevoraApp&) = delete;

  // Starts the program with the command line text (GBK, without the program
  // name). False when start-up failed; the error box has been shown.
  // scale 0 picks 1 or 2 from the desktop's size.
  bool InitInstance(const std::string& commandLine, int scale = 0);
  // The start options taken from the command line before InitInstance, or
  // why they were refused (UTF-8; empty when they were not).
  void SetStart(StartOptions options, std::string errorUtf8);
  // After Run: whether the program starts again (a choice made on the start
  // panel, or the menu button at a table) and with which arguments.
  bool Restarts() const { return restarts_; }
  const std::vector<std::string>& RestartArguments() const { return restart_; }
  // The top bar's menu button: the start panel over this run's table when it
  // is not connected; at a table (between frames) the program starts again
  // without arguments, which leaves the table and shows the panel.
  void OpenMenu();
  StartScreen* Start() const { return startScreen_.get(); }
  // Runs the message loop until the program ends; returns the exit code.
  int Run();

  ShellDialog* Shell() const { return shell_.get(); }
  MessageQueue& Queue() { return queue_; }
  OsWindow& Os() { return os_; }

  // The command line text the lobby gave: the arguments after the program
  // name joined by spaces, as GBK; each argument is read in the encoding of
  // the process's locale (see platform/ArgumentEncoding.h).
  static std::string CommandLineText(int argc, char** argv);
  // Takes the program's own options (those beginning with "--") out of the
  // arguments, so the lobby's tokens are counted without them. Known:
  // "--scale N" (1..4). False with a reason for an unknown or bad option.
  static bool TakeOptions(std::vector<std::string>& args, int& scale, std::string& error);

 private:
  MessageQueue queue_;
  OsWindow os_;
  std::unique_ptr<ShellDialog> shell_;
#if CUEVORA_TEST_HOOKS
  // The end-to-end tests' scripted input; not in the release build.
  std::unique_ptr<class InputScript> script_;
#endif
  std::unique_ptr<GameStarter> starter_;
  std::unique_ptr<StartScreen> startScreen_;
  std::vector<std::string> restart_;
  bool restarts_ = false;
};
