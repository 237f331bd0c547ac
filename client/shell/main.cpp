// The table client: started by the lobby with nine tokens naming the server,
// or with none for practice.
#include "client/shell/CuevoraApp.h"

int main(int argc, char** argv) {
  CuevoraApp app;
  if (!app.InitInstance(CuevoraApp::CommandLineText(argc, argv))) return 1;
  return app.Run();
}
