#include "client/shell/CuevoraApp.h"

#include <cstdio>
#include <exception>
#include <new>

#include "platform/ArgumentEncoding.h"
#include "platform/Gbk.h"
#include "platform/MessageBox.h"

CuevoraApp::CuevoraApp() : os_(queue_) {}

CuevoraApp::~CuevoraApp() {
  shell_.reset();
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

bool CuevoraApp::InitInstance(const std::string& commandLine) {
  try {
    if (!os_.Open(GbkText("斯诺克"))) throw std::runtime_error("游戏主窗口创建失败");
    shell_.reset(new (std::nothrow) ShellDialog(queue_, os_, commandLine, this));
    if (!shell_) throw std::runtime_error("游戏主窗口创建失败");
    shell_->Open();
    os_.Move(0, 0);
    os_.CenterOnScreen();
    return true;
  } catch (const std::exception& e) {
    char text[512];
    std::snprintf(text, sizeof text, "由于 [ %s ] 游戏程序即将退出。", e.what());
    ShowMessageBox(Utf8ToGbk(text).c_str(), nullptr, MB_OK | MB_ICONERROR);
    shell_.reset();
    return false;
  }
}

int CuevoraApp::Run() { return queue_.Run(); }
