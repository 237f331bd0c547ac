/*
 * Carries the program from its arguments to the message loop and records whether it is to start
 * again. InitInstance opens the OS window, lets the starter prepare a table and opens the shell
 * with the line it returns, so SetStart has to come before it. OpenMenu either shows the start
 * panel or notes a restart and asks the shell to exit; the choice is read after Run.
 */
#include "client/shell/CuevoraApp.h"

#include <cstdio>
#include <exception>
#include <new>

#if CUEVORA_TEST_HOOKS
#include "client/shell/InputScript.h"
#endif
#include "platform/ArgumentEncoding.h"
#include "platform/Files.h"
#include "platform/Gbk.h"
#include "platform/MessageBox.h"

CuevoraApp::CuevoraApp() : os_(queue_) {}

// The order is set by hand because the members' own order would end the starter before the shell.
// The start panel goes before the shell, whose game it was given.
CuevoraApp::~CuevoraApp() {
#if CUEVORA_TEST_HOOKS
  script_.reset();
#endif
  startScreen_.reset();
  shell_.reset();
  // The local table's programs end after the client has left their table.
  starter_.reset();
  os_.Close();
}

std::string CuevoraApp::CommandLineText(int argc, char** argv) {
  const ArgumentEncoding encoding = CommandLineEncoding();
  std::string text;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) text += ' ';
    text += ArgumentToGbk(argv[i], encoding);
  }
  return text;
}

// args is replaced only when everything was accepted: "a --scale 2 b" leaves "a" and "b" with
// scale 2. A --scale in last place has no value and is reported as unknown.
bool CuevoraApp::TakeOptions(std::vector<std::string>& args, int& scale, std::string& error) {
  std::vector<std::string> kept;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.rfind("--", 0) != 0) {
      kept.push_back(a);
      continue;
    }
    if (a == "--scale" && i + 1 < args.size()) {
      const std::string& v = args[++i];
      if (v.size() != 1 || v[0] < '1' || v[0] > '4') {
        error = "--scale takes 1, 2, 3 or 4";
        return false;
      }
      scale = v[0] - '0';
    } else {
      error = "unknown option " + a.substr(0, 64);
      return false;
    }
  }
  args = std::move(kept);
  return true;
}

void CuevoraApp::SetStart(StartOptions options, std::string errorUtf8) {
  starter_ = std::make_unique<GameStarter>(queue_, ProgramDirectory(), std::move(options), std::move(errorUtf8));
}

bool CuevoraApp::InitInstance(const std::string& commandLine, int scale) {
  try {
    if (!os_.Open(GbkText("斯诺克"))) throw std::runtime_error("游戏主窗口创建失败");
    // Prepare runs before the shell exists because the shell is built with its line; Opened waits
    // for the game window it writes to.
    const std::string line = starter_ ? starter_->Prepare(commandLine) : commandLine;
    shell_.reset(new (std::nothrow) ShellDialog(queue_, os_, line, this));
    if (!shell_) throw std::runtime_error("游戏主窗口创建失败");
    shell_->Open();
    if (starter_) starter_->Opened(*shell_);
    if (starter_ && shell_->GameWindow()) {
      PlayWindow& window = *shell_->GameWindow();
      window.Game().Scene().Bar().ShowButton(SeatBar::BUTTON_MENU, true);
      window.onMenu = [this] { OpenMenu(); };
      if (starter_->ShowsStartPanel(line)) OpenMenu();
    }
    os_.SetScale(scale > 0 ? scale : os_.AutoScale());
    os_.Move(0, 0);
    os_.CenterOnScreen();
#if CUEVORA_TEST_HOOKS
    std::vector<std::string> lines;
    if (InputScript::ReadFromEnvironment(lines)) {
      script_ = std::make_unique<InputScript>(queue_, *shell_->GameWindow(), std::move(lines));
      script_->Start();
    }
#endif
    return true;
  } catch (const std::exception& e) {
    char text[512];
    std::snprintf(text, sizeof text, "由于 [ %s ] 游戏程序即将退出。", e.what());
    ShowMessageBox(Utf8ToGbk(text).c_str(), nullptr, MB_OK | MB_ICONERROR);
    shell_.reset();
    return false;
  }
}

void CuevoraApp::OpenMenu() {
  if (!shell_ || !shell_->GameWindow()) return;
  SnookerGame& game = shell_->GameWindow()->Game();
  if (game.FrameInPlay()) return;
  if (shell_->Link()) {
    restart_.clear();
    restarts_ = true;
    shell_->RequestExit();
    return;
  }
  if (!startScreen_) {
    // Made on first use and shown again later. The choice is stored before the exit is requested,
    // as it is read once the loop has ended.
    startScreen_ = std::make_unique<StartScreen>(game, [this](std::vector<std::string> args) {
      restart_ = std::move(args);
      restarts_ = true;
      shell_->RequestExit();
    });
  }
  startScreen_->Show();
}

int CuevoraApp::Run() { return queue_.Run(); }
