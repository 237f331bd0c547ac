/*
 * Drives the start panel and its join and host dialogs, which all hang from the game scene's root
 * control. Practice and replays go straight to the running game; the computer, host and join
 * choices end in a call to restart_ with tokens that TakeStartOptions understands. The two dialogs
 * check their input and save it to the client settings before that call, and cancelling either one
 * brings the panel back.
 */
#include "client/shell/StartScreen.h"

#include "client/match/ClientSettings.h"
#include "client/match/SnookerGame.h"
#include "client/shell/GameStarter.h"
#include "client/shell/StartOptions.h"
#include "platform/Clipboard.h"
#include "platform/Gbk.h"

namespace {

// The port text as a number in lo..65535, or 0.
long ReadPort(const std::string& text, long lo) {
  // 0 can stand for "no port" because both callers pass a lo of at least 1. The length limit keeps
  // v from overflowing.
  if (text.empty() || text.size() > 5) return 0;
  long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    v = v * 10 + (c - '0');
  }
  return v >= lo && v <= 65535 ? v : 0;
}
}  // namespace

// The callbacks set here capture this, so the object must stay at its address for as long as they
// can be called.
StartScreen::StartScreen(SnookerGame& game, std::function<void(std::vector<std::string>)> restart)
    : game_(game), restart_(std::move(restart)) {
  Control& root = game_.Scene().Controls();
  panel_.Create(&root, RECT{0, 0, 0, 0});
  panel_.SetVisible(0);
  join_.Create(&root, RECT{0, 0, 0, 0});
  join_.SetVisible(0);
  host_.Create(&root, RECT{0, 0, 0, 0});
  host_.SetVisible(0);
  const ClientSettings settings = ClientSettings::Load();
  panel_.SetSkillIndex(int(settings.GetInt("computer.level", 2, 0, StartPanel::kSkillCount - 1)));
  panel_.onChoice = [this](StartPanel::Choice c) { OnChoice(c); };
  // The reasons come back as UTF-8 while the dialogs work in GBK, so they are converted here. An
  // empty result means the input was accepted.
  join_.onConfirm = [this](const std::string& h, const std::string& p, const std::string& n) {
    const std::string why = ConfirmJoin(h, p, n);
    return why.empty() ? why : Utf8ToGbk(why);
  };
  join_.onCancel = [this] { panel_.Show(true); };
  host_.linksFor = [](uint16_t port) { return GameStarter::HostLinks(port); };
  host_.copy = [](const std::string& link) { return SetClipboardGbk(link); };
  host_.onConfirm = [this](const std::string& p) {
    const std::string why = ConfirmHost(p);
    return why.empty() ? why : Utf8ToGbk(why);
  };
  host_.onCancel = [this] { panel_.Show(true); };
}

StartScreen::~StartScreen() = default;

// Help is only toggled while visible; toggling it when closed would open it.
void StartScreen::Show() {
  // The help a first start opens would lie under the panel: the panel is the
  // way in now.
  if (game_.ChatUi().Help().IsVisible()) game_.ChatUi().ToggleHelp();
  panel_.Show(true);
}

void StartScreen::OnChoice(StartPanel::Choice choice) {
  // Loaded anew for each choice, so values a dialog has saved since the last one are seen.
  ClientSettings settings = ClientSettings::Load();
  switch (choice) {
    case StartPanel::kPractice:
      panel_.Show(false);
      game_.PracticeRequested();
      return;
    case StartPanel::kReplays:
      panel_.Show(false);
      game_.ToggleReplayList();
      return;
    case StartPanel::kComputer: {
      // The setting holds the panel's index, while --skill gets the level SkillLevel gives for it.
      // That level must lie in 0..10, or TakeStartOptions refuses it.
      settings.SetInt("computer.level", panel_.SkillIndex());
      settings.Save();
      if (restart_) restart_({"--computer", "--skill", std::to_string(StartPanel::SkillLevel(panel_.SkillIndex()))});
      return;
    }
    case StartPanel::kHost:
      panel_.Show(false);
      host_.Show(true, std::to_string(settings.GetInt("host.port", kDefaultHostPort, 1024, 65535)));
      return;
    case StartPanel::kJoin:
      panel_.Show(false);
      // The port is read as text, so the field stays empty when none has been saved.
      join_.Show(true, Utf8ToGbk(settings.GetString("join.host", "")),
                 Utf8ToGbk(settings.GetString("join.port", "")), Utf8ToGbk(settings.GetString("join.name", "")));
      return;
    case StartPanel::kChoiceCount: return;
  }
}

std::string StartScreen::ConfirmHost(const std::string& portGbk) {
  // The same lower bound as --port has in TakeStartOptions, so a port accepted here is accepted
  // there too.
  const long port = ReadPort(portGbk, 1024);
  if (!port) return "端口应是 1024 到 65535 的数字";
  ClientSettings settings = ClientSettings::Load();
  settings.SetInt("host.port", port);
  settings.Save();
  if (restart_) restart_({"--host", "--port", std::to_string(port)});
  return {};
}

// Checks host, port and name in that order and returns the first reason, before any setting is
// changed.
std::string StartScreen::ConfirmJoin(const std::string& hostGbk, const std::string& portGbk,
                                     const std::string& nameGbk) {
  std::string host, error;
  if (!ParseHost(hostGbk, host, error)) return error;
  const long port = ReadPort(portGbk, 1);
  if (!port) return "端口应是 1 到 65535 的数字";
  if (const std::string why = PlayerNameProblem(nameGbk); !why.empty()) return why;
  const std::string nameUtf8 = GbkToUtf8(nameGbk);
  // Remembered for next time, the newest server first.
  ClientSettings settings = ClientSettings::Load();
  settings.Set("join.host", host);
  settings.SetInt("join.port", port);
  settings.Set("join.name", nameUtf8);
  const std::string server = host + ":" + std::to_string(port);
  std::vector<std::string> recent = {server};
  // Each old entry is read and then erased, so a shorter new list leaves no stale keys behind.
  // With A, B, C saved, joining B gives B, A, C; when the list is full, the oldest entries drop
  // out.
  for (int i = 0; i < kRecentServers; ++i) {
    const std::string key = "recent." + std::to_string(i);
    const std::string old = settings.GetString(key, "");
    if (!old.empty() && old != server && int(recent.size()) < kRecentServers) recent.push_back(old);
    settings.Erase(key);
  }
  for (size_t i = 0; i < recent.size(); ++i) settings.Set("recent." + std::to_string(i), recent[i]);
  settings.Save();
  // A link carries the name the same way whatever the locale.
  if (restart_) restart_({"cuevora://" + server + "/?name=" + PercentEncodeName(nameUtf8)});
  return {};
}
