/*
 * Turns the start options into the launch line the shell connects with, running a local table
 * first where one is needed. For a computer or hosted game Prepare calls StartTable and builds the
 * line from the port the table reports. Opened then uses that same table to bring in the computer
 * player or to announce the links. An existing table_ is the sign that starting worked, so a
 * failed start clears it.
 */
#include "client/shell/GameStarter.h"

#include <cstdio>

#include "client/match/ClientSettings.h"
#include "client/net/PlayerInfo.h"
#include "client/net/NetLink.h"
#include "client/shell/ShellDialog.h"
#include "client/shell/StartOptions.h"
#include "platform/Gbk.h"
#include "platform/LocalAddresses.h"
#include "platform/MessageBox.h"

namespace {
constexpr const char* kDefaultName = "玩家";

void ShowError(const std::string& utf8) { ShowMessageBox(Utf8ToGbk(utf8).c_str(), nullptr, MB_OK | MB_ICONERROR); }

}  // namespace

GameStarter::GameStarter(MessageQueue& queue, std::filesystem::path programDir, StartOptions options,
                         std::string errorUtf8)
    : queue_(queue), programDir_(std::move(programDir)), options_(std::move(options)), error_(std::move(errorUtf8)) {}

GameStarter::~GameStarter() = default;

// The stored name is checked after its conversion from UTF-8 to GBK; a name with a reported
// problem gives way to the default.
std::string GameStarter::OwnName() {
  const ClientSettings settings = ClientSettings::Load();
  const std::string gbk = Utf8ToGbk(settings.GetString("join.name", ""));
  return PlayerNameProblem(gbk).empty() ? gbk : std::string(GbkText(kDefaultName));
}

// Compares as many bytes as the shorter name has. With own name "电脑2" the first candidate's 4 GBK
// bytes match and it is skipped, so the result is "机器人".
std::string GameStarter::BotName(const std::string& ownGbk) {
  // Neither name may begin the other: the client finds records by prefix.
  for (const char* name : {"电脑", "机器人", "Robo"}) {
    const std::string gbk = GbkText(name);
    const size_t n = std::min(gbk.size(), ownGbk.size());
    if (gbk.compare(0, n, ownGbk, 0, n) != 0) return gbk;
  }
  return "Robo2";  // own is a prefix of all three, so not of this one either
}

std::vector<std::string> GameStarter::HostLinks(uint16_t port) {
  std::vector<std::string> links;
  for (const std::string& address : LocalIPv4Addresses())
    links.push_back("cuevora://" + address + ":" + std::to_string(port) + "/?name=" + PercentEncodeName("客人"));
  return links;
}

std::string GameStarter::LaunchLine(const std::string& host, uint16_t port, const std::string& nameGbk) {
  // The tokens the client keeps but does not use stay "-".
  return "local " + host + " " + std::to_string(port) + " - - - - " + nameGbk + " 0";
}

bool GameStarter::StartTable(std::string& error) {
  table_ = std::make_unique<LocalTable>(queue_, programDir_);
  // Port 0 is enough here, since Prepare asks the table for its port afterwards.
  if (options_.kind == StartOptions::kComputer) return table_->StartServer(false, 0, error, {ownName_, BotName(ownName_)});
  uint16_t port = options_.port ? options_.port : kDefaultHostPort;
  // Starting at 5000, the ports tried are at most 5000 to 5019, each step up agreed to by the
  // player. A failure other than a busy port ends the loop at once, and so does 65535, where
  // adding 1 would wrap to 0.
  for (int tries = 0; tries < kPortTries; ++tries) {
    if (table_->StartServer(true, port, error)) return true;
    if (!table_->PortBusy() || port == 65535) return false;
    const uint16_t next = uint16_t(port + 1);
    const std::string ask = "端口 " + std::to_string(port) + " 已被其他程序占用。改用端口 " + std::to_string(next) + " 吗？";
    const int answer = ShowMessageBox(Utf8ToGbk(ask).c_str(), nullptr, MB_YESNO | MB_ICONQUESTION);
    if (answer != IDYES && answer != IDOK) {
      error = "端口 " + std::to_string(port) + " 已被其他程序占用";
      return false;
    }
    port = next;
  }
  return false;
}

std::string GameStarter::Prepare(const std::string& lobbyLine) {
  if (!error_.empty()) {
    ShowError("启动参数有误：" + error_);
    return {};
  }
  switch (options_.kind) {
    case StartOptions::kNone:
    // Practice gives an empty line just as a failed start does; ShowsStartPanel tells them apart
    // by the kind.
    case StartOptions::kPractice: return options_.kind == StartOptions::kNone ? lobbyLine : std::string();
    case StartOptions::kJoin: return LaunchLine(options_.host, options_.port, options_.nameGbk);
    case StartOptions::kComputer:
    case StartOptions::kHost: break;
  }
  // Kept in a member so that Opened derives the same computer name that StartTable gave the
  // server.
  ownName_ = OwnName();
  std::string error;
  if (!StartTable(error)) {
    table_.reset();
    ShowError(std::string(options_.kind == StartOptions::kHost ? "无法创建对局：" : "无法开始人机对战：") + error);
    return {};
  }
  const uint16_t port = table_->Port();
  if (options_.kind == StartOptions::kHost) {
    // For the player's terminal and scripts, beside the program's other
    // notices; the message history shows it too.
    std::fprintf(stderr, "cuevora: hosting on port %u\n", unsigned(port));
    for (const std::string& link : HostLinks(port)) std::fprintf(stderr, "cuevora: %s\n", link.c_str());
  }
  return LaunchLine("127.0.0.1", port, ownName_);
}

void GameStarter::Opened(ShellDialog& shell) {
  if (!table_ || !shell.GameWindow()) return;
  SnookerGame& game = shell.GameWindow()->Game();
  table_->onReport = [&game](const std::string& gbk) { game.Chat().ShowSystem(gbk); };
  if (options_.kind == StartOptions::kComputer) {
    table_->StartBotWhen(
        [&shell] {
          // Self may still be null when this is asked, which counts as not seated yet.
          PlayerInfo* self = shell.Directory().Self();
          return self && self->IsSeated();
        },
        BotName(ownName_), options_.skill);
  } else {
    // table_ exists only for a computer or a hosted game, so this branch is hosting.
    std::string text = "对局已创建，端口 " + std::to_string(table_->Port()) + "。朋友可用以下链接加入（名字可改）：";
    game.Chat().ShowSystem(Utf8ToGbk(text));
    const std::vector<std::string> links = HostLinks(table_->Port());
    if (links.empty()) game.Chat().ShowSystem(Utf8ToGbk("（本机没有可供他人连接的网络地址）"));
    for (const std::string& link : links) game.Chat().ShowSystem(link);
  }
}
