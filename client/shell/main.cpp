// The table client: started by the lobby with nine tokens naming the server,
// with a start option or a cuevora:// link (client/shell/StartOptions.h), or
// with none for the start panel.
#include <cstdio>
#include <string>
#include <vector>

#include "client/shell/CuevoraApp.h"
#include "platform/ProgramRestart.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  int scale = 0;
  std::string error;
  StartOptions start;
  std::string startError;
  TakeStartOptions(args, CommandLineEncoding(), start, startError);
  if (!CuevoraApp::TakeOptions(args, scale, error)) {
    std::fprintf(stderr, "Cuevora: %s\n", error.c_str());
    return 2;
  }
  std::vector<char*> rest{argv[0]};
  for (std::string& a : args) rest.push_back(a.data());
  int code = 0;
  std::vector<std::string> restart;
  bool restarts = false;
  {
    CuevoraApp app;
    app.SetStart(start, startError);
    if (!app.InitInstance(CuevoraApp::CommandLineText(int(rest.size()), rest.data()), scale)) return 1;
    code = app.Run();
    restarts = app.Restarts();
    restart = app.RestartArguments();
  }
  // A game chosen on the start panel, or the menu asked for at a table: the
  // program starts again with that option (or none), everything of this run
  // closed first.
  if (restarts) RestartProgram(restart);
  return code;
}
