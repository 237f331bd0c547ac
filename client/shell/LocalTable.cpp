/*
 * Runs the server and the computer player as child processes and watches over them from a window
 * of its own. StartServer blocks until the server names its port, which StartBot later passes to
 * the bot. When a child's output ends, a posted message marks it in pendingReport_, and CheckEnded
 * polls on a timer until the process can be reaped and its end judged. stopping_ marks an end that
 * was asked for, which is not reported.
 */
#include "client/shell/LocalTable.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "platform/Gbk.h"

namespace {
// Posted by a child's output reader when the output ends.
constexpr uint32_t kChildEnded = WM_USER + 1;
constexpr uintptr_t kBotTimer = 1;
constexpr uint32_t kBotCheckMs = 50;
// The output ends a moment before the process can be reaped.
constexpr uintptr_t kReapTimer = 2;
constexpr uint32_t kReapCheckMs = 20;
}  // namespace

LocalTable::LocalTable(MessageQueue& queue, std::filesystem::path programDir)
    : Window(queue), programDir_(std::move(programDir)) {
  // The window must exist before a callback can post to it. The callbacks only post, so
  // pendingReport_ is touched by the window's own message handling alone; wParam 0 stands for the
  // server, 1 for the bot.
  Create(nullptr, 0);
  server_.SetOnOutputEnd([this] { PostMessage(kChildEnded, 0, 0); });
  bot_.SetOnOutputEnd([this] { PostMessage(kChildEnded, 1, 0); });
}

LocalTable::~LocalTable() {
  // The children are stopped while the window their callbacks post to still exists.
  StopAll();
  Destroy();
}

bool LocalTable::StartServer(bool everyAddress, uint16_t port, std::string& error,
                             const std::vector<std::string>& seatsGbk) {
  portBusy_ = false;
  std::vector<std::string> args = {"--port", std::to_string(port), "--tables", "1", "--bind",
                                   everyAddress ? "0.0.0.0" : "127.0.0.1"};
  // The plan lives in a folder of its own, readable by this user only, until
  // the server has read it (it does before it listens).
  std::filesystem::path planDir;
  // Any other number of names starts the server without a plan.
  if (seatsGbk.size() == 2) {
    std::string pattern = (std::filesystem::temp_directory_path() / "cuevora-table-XXXXXX").string();
    // mkdtemp replaces the X's in pattern in place, so afterwards it holds the real folder name.
    if (!mkdtemp(pattern.data())) {
      error = "无法创建临时文件夹";
      return false;
    }
    planDir = pattern;
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // server starts.
    std::ofstream(planDir / "table.plan") << "0 " << GbkToUtf8(seatsGbk[0]) << " " << GbkToUtf8(seatsGbk[1]) << "\n";
    args.push_back("--plan");
    args.push_back((planDir / "table.plan").string());
  }
  const bool started = server_.Start((programDir_ / "cuevora-server").string(), args, {}, error);
  std::string line;
  const bool listening = started && server_.WaitForLine("listening on ", kListenTimeoutMs, line);
  // Removed whether or not the server came up, and a failed removal does not fail the start.
  if (!planDir.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(planDir, ignored);
  }
  if (!started) return false;
  if (listening) {
    // "port P" for one table ("ports P..Q" for several): the first port.
    size_t at = line.find(" port ");
    // The length of " port ", so that the number starts at at + skip. For "... ports 5000..5003"
    // the first search finds nothing, the second sets 7, and strtol stops at the dots with 5000.
    // With neither word the value is 0 and the start counts as failed.
    size_t skip = 6;
    if (at == std::string::npos) {
      at = line.find(" ports ");
      skip = 7;
    }
    const long value = at == std::string::npos ? 0 : std::strtol(line.c_str() + at + skip, nullptr, 10);
    if (value > 0 && value <= 65535) {
      port_ = uint16_t(value);
      return true;
    }
  }
  // Of several such lines the last one gives the reason.
  std::string last;
  for (const std::string& l : server_.LastLines())
    if (l.find("cannot listen") != std::string::npos) last = l;
  stopping_ = true;
  server_.Stop();
  stopping_ = false;
  if (last.find("in use") != std::string::npos) {
    portBusy_ = true;
    error = "端口 " + std::to_string(port) + " 已被其他程序占用";
  } else {
    error = "对局服务器没有启动" + (last.empty() ? std::string() : "：" + last.substr(0, 200));
  }
  return false;
}

// Needs a successful StartServer before it, because StartBot builds the address from port_.
void LocalTable::StartBotWhen(std::function<bool()> ready, const std::string& botNameGbk, int skill) {
  botReady_ = std::move(ready);
  botNameGbk_ = botNameGbk;
  botSkill_ = skill;
  SetTimer(kBotTimer, kBotCheckMs);
}

void LocalTable::StartBot() {
  // Stopped before the start, so one request launches one bot; a failed launch is reported and not
  // tried again.
  KillTimer(kBotTimer);
  const std::vector<std::string> args = {"--server", "127.0.0.1:" + std::to_string(port_), "--name",
                                         GbkToUtf8(botNameGbk_), "--skill", std::to_string(botSkill_)};
  std::string error;
  if (!bot_.Start((programDir_ / "cuevora-bot").string(), args, {}, error) && onReport)
    onReport(Utf8ToGbk("电脑玩家没有启动：" + error));
}

// True means the child is settled: never started, ended as expected, or reported just now. Exit
// code 0 is fine for the bot, which may leave after its game, but is still reported for the
// server.
bool LocalTable::Report(Subprocess& child, const char* whoUtf8, bool exitZeroIsFine) {
  int status = 0;
  if (!child.Started()) return true;
  if (!child.Ended(&status)) return false;
  if (exitZeroIsFine && WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  std::string text = std::string(whoUtf8) + "意外退出";
  if (WIFEXITED(status)) text += "（退出码 " + std::to_string(WEXITSTATUS(status)) + "）";
  else if (WIFSIGNALED(status)) text += "（信号 " + std::to_string(WTERMSIG(status)) + "）";
  const std::vector<std::string> lines = child.LastLines();
  // The child's last output line is added as the likeliest reason, cut to 200 bytes.
  if (!lines.empty()) text += "：" + lines.back().substr(0, 200);
  if (onReport) onReport(Utf8ToGbk(text));
  return true;
}

void LocalTable::CheckEnded() {
  if (stopping_) {
    KillTimer(kReapTimer);
    return;
  }
  if (pendingReport_[0] && Report(server_, "对局服务器", false)) pendingReport_[0] = false;
  if (pendingReport_[1] && Report(bot_, "电脑玩家", true)) pendingReport_[1] = false;
  // Keeps checking while either child is unsettled; a settled one is not reported twice because
  // its flag is already cleared.
  if (pendingReport_[0] || pendingReport_[1]) SetTimer(kReapTimer, kReapCheckMs);
  else KillTimer(kReapTimer);
}

void LocalTable::StopAll() {
  // Set before the children are stopped, so the end of their output is taken as expected.
  stopping_ = true;
  KillTimer(kBotTimer);
  KillTimer(kReapTimer);
  // The player goes first, then the table it plays at.
  bot_.Stop();
  server_.Stop();
}

intptr_t LocalTable::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case kChildEnded:
      pendingReport_[wParam ? 1 : 0] = true;
      CheckEnded();
      return 0;
    case WM_TIMER:
      if (wParam == kBotTimer) {
        // A bot still waiting for its seat is given up once the table is stopping.
        if (stopping_) KillTimer(kBotTimer);
        else if (botReady_ && botReady_()) StartBot();
        return 0;
      }
      if (wParam == kReapTimer) {
        CheckEnded();
        return 0;
      }
      break;
    default: break;
  }
  return Window::WindowProc(message, wParam, lParam);
}
