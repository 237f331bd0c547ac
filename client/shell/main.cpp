// The table client: started by the lobby with nine tokens naming the server,
// or with none for practice.
#include <cstdio>
#include <string>
#include <vector>

#include "client/shell/CuevoraApp.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  int scale = 0;
  std::string error;
  if (!CuevoraApp::TakeOptions(args, scale, error)) {
    std::fprintf(stderr, "Cuevora: %s\n", error.c_str());
    return 2;
  }
  std::vector<char*> rest{argv[0]};
  for (std::string& a : args) rest.push_back(a.data());
  CuevoraApp app;
  if (!app.InitInstance(CuevoraApp::CommandLineText(int(rest.size()), rest.data()), scale)) return 1;
  return app.Run();
}
