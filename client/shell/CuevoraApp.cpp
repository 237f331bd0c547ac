#include "client/shell/CuevoraApp.h"

#include <cstdio>
#include <exception>
#include <new>

#include "platform/Gbk.h"
#include "platform/MessageBox.h"

namespace {
bool IsUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const uint8_t c = uint8_t(s[i]);
    const int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || s.size() - i <= size_t(extra)) return false;
    for (int k = 1; k <= extra; ++k)
      if ((uint8_t(s[i + size_t(k)]) & 0xC0) != 0x80) return false;
    i += size_t(extra) + 1;
  }
  return true;
}
}  // namespace

CuevoraApp::CuevoraApp() : os_(queue_) {}

CuevoraApp::~CuevoraApp() {
  shell_.reset();
  os_.Close();
}

std::string CuevoraApp::CommandLineText(int argc, char** argv) {
  std::string text;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) text += ' ';
    text += argv[i];
  }
  return IsUtf8(text) ? Utf8ToGbk(text) : text;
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
