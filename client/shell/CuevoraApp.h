#pragma once
// The application: opens the OS window and the shell, runs the message loop,
// and reports a fatal start-up error in the start-up error box.
#include <memory>
#include <string>

#include "client/shell/ShellDialog.h"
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
  bool InitInstance(const std::string& commandLine);
  // Runs the message loop until the program ends; returns the exit code.
  int Run();

  ShellDialog* Shell() const { return shell_.get(); }
  MessageQueue& Queue() { return queue_; }
  OsWindow& Os() { return os_; }

  // The command line text the lobby gave: the arguments after the program
  // name joined by spaces, as GBK; each argument is read in the encoding of
  // the process's locale (see platform/ArgumentEncoding.h).
  static std::string CommandLineText(int argc, char** argv);

 private:
  MessageQueue queue_;
  OsWindow os_;
  std::unique_ptr<ShellDialog> shell_;
};
