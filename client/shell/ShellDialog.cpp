#include "client/shell/ShellDialog.h"

#include "client/replay/ReplayFileName.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "client/net/GameMessageId.h"
#include "client/net/GameMessages.h"
#include "client/net/NetLink.h"
#include "client/net/RoomMessages.h"
#include "client/net/IAdminMessages.h"
#include "platform/FilePath.h"
#include "platform/Files.h"
#include "platform/Gbk.h"
#include "platform/MessageBox.h"
#include "platform/WindowMessages.h"

namespace {
constexpr const char* kWindowTitle = "斯诺克";
constexpr int kDragHeight = 24;
}  // namespace

ShellDialog::ShellDialog(MessageQueue& queue, OsWindow& os, std::string commandLine, void* app)
    : Window(queue), queue_(queue), os_(os), commandLine_(std::move(commandLine)), app_(app) {
  std::error_code ignored;
  launchDir_ = std::filesystem::current_path(ignored);
}

ShellDialog::~ShellDialog() {
  if (HostWindow() == this) SetHostWindow(nullptr);
  os_.SetKeyFilter(nullptr);
  os_.SetDragTest(nullptr);
  os_.SetInputTarget(nullptr);
  os_.SetCloseTarget(nullptr);
  link_.reset();
  gameWindow_.reset();
  Destroy();
}

void ShellDialog::Open() {
  if (!Create(nullptr, 0)) throw std::runtime_error("游戏主窗口创建失败");
  OnInitDialog();
}

void ShellDialog::OnInitDialog() {
  // Every relative file name of the program resolves against its own directory.
  const std::filesystem::path dir = ProgramDirectory();
  GbkCopyCut(programDir_, ProgramDirectoryGbk());
  std::error_code ignored;
  std::filesystem::current_path(dir, ignored);

  SetHostWindow(this);

  gameWindow_ = std::make_unique<PlayWindow>(queue_, &os_);
  if (!gameWindow_->Create(this, PlayWindow::kControlId)) throw std::runtime_error("游戏主窗口创建失败");
  void* out = nullptr;
  gameWindow_->Game().QueryInterface(IID_IGameModule, &out);
  game_ = static_cast<IGameModule*>(out);
  game_->QueryInterface(IID_IRoomEvents, &out);
  roomEvents_ = static_cast<IRoomEvents*>(out);
  game_->SetSite(this);
  room_ = std::make_unique<RoomProtocol>(directory_, game_, roomEvents_, [this](bool show) {
    if (show) os_.Show();
    else os_.Hide();
  });

  // Input goes to the game window; the close button asks the shell. The strip
  // the game window lets through (HTTRANSPARENT) in the top 24 pixels drags
  // the whole program window.
  os_.SetInputTarget(gameWindow_.get());
  os_.SetCloseTarget(this);
  os_.SetKeyFilter([this](const Message& m) { return PreTranslateKey(m); });
  os_.SetDragTest([](int x, int y) { return y < kDragHeight && PlayWindow::HitTest(x, y) == HTTRANSPARENT; });

  ParseCommandLine();

  os_.SetBorderless(true);
  SetTitle(GbkText(kWindowTitle));
  os_.Show();
}

bool ShellDialog::PlayReplayFromCommandLine() {
  // One token (a path with spaces came as one argument, so the whole text
  // counts), ending in ".cvr", naming a plain file that exists.
  std::string_view text = commandLine_;
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (!IsReplayFileName(text)) return false;
  std::filesystem::path path = GbkToNative(text);
  if (path.is_relative()) path = launchDir_ / path;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  void* out = nullptr;
  if (!game_ || game_->QueryInterface(IID_IAdminMessages, &out) != S_OK || !out) return false;
  auto* admin = static_cast<IAdminMessages*>(out);
  admin->Notify(ADMIN_PLAY_REPLAY, 0, NativeToGbk(path).c_str());
  admin->Release();
  return true;
}

bool ShellDialog::ParseCommandLine() {
  if (PlayReplayFromCommandLine()) {
    std::memset(&launch_, 0, sizeof launch_);
    return true;
  }
  switch (ReadLaunchText(commandLine_, launch_)) {
    case LAUNCH_UNCONNECTED: return true;
    case LAUNCH_BAD_TOKENS:
      ShowMessageBox(GbkText("1号错误，无法正常启动游戏！"), nullptr, MB_OK);
      return false;
    case LAUNCH_CONNECT: break;
  }
  directory_.SetOwnName(launch_.ownName);
  if (gameWindow_) gameWindow_->Game().SetStartName(launch_.ownName);
  link_ = std::make_unique<NetLink>(queue_);
  link_->SetSink(this);
  return link_->Connect(launch_.serverAddress, launch_.serverPort);
}

bool ShellDialog::PreTranslateKey(const Message& message) {
  if (message.message != WM_KEYDOWN) return false;
  if (message.wParam == VK_ESCAPE) return true;
  if (message.wParam == VK_RETURN) {
    if (gameWindow_) gameWindow_->PostMessage(WM_SEND_CHAT_LINE, 0, 0);
    return true;
  }
  return false;
}

intptr_t ShellDialog::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case WM_CLOSE:
      // A seated player is asked before leaving a frame, unless the system
      // itself is ending the program.
      if (wParam == CLOSE_BY_SYSTEM) EndProgram();
      else RequestExit();
      return 0;
    case WM_LBUTTONDOWN:
      if (PointParamY(lParam) < kDragHeight) {
        PostMessage(WM_NCLBUTTONDOWN, uintptr_t(HTCAPTION), lParam);
        return 0;
      }
      break;
    default: break;
  }
  return Window::WindowProc(message, wParam, lParam);
}

// IHostWindow ---------------------------------------------------------------

void ShellDialog::BringToTop() { os_.Raise(); }

void ShellDialog::RequestExit() {
  if (!Window::IsAlive()) return;
  PlayerInfo* self = directory_.Self();
  if (self && self->IsSeated() && game_ && game_->CanExit() < 0) return;
  EndProgram();
}

void ShellDialog::EndProgram() {
  if (gameWindow_) gameWindow_->Destroy();
  // Nothing more reaches the game once it is going away.
  if (link_) link_->Close(false);
  queue_.PostQuit(0);
}

HRESULT ShellDialog::GetProgramDir(char* buf) {
  if (!buf) return E_INVALIDARG;
  std::memcpy(buf, programDir_, std::strlen(programDir_) + 1);
  return S_OK;
}

void ShellDialog::SetSmallIcon(void*) {
  // The OS window keeps the program's own icon; nothing to change here.
}

void ShellDialog::SetTitle(const char* text) {
  SetText(text ? text : "");
  os_.SetTitle(Text().c_str());
}

int ShellDialog::GetTitle(char* buf, int size) {
  if (!buf || size <= 0) return 0;
  return int(GbkCopyCut(buf, size_t(size), Text()));
}

int ShellDialog::Send(uint8_t id, const void* body, uint16_t length) {
  if (!link_ || size_t(length) + 1 > kMaxMessage || (length && !body)) return 0;
  uint8_t message[kMaxMessage];
  message[0] = id;
  if (length) std::memcpy(message + 1, body, length);
  link_->Send(message, uint16_t(length + 1));
  return 0;
}

// INetSink -------------------------------------------------------------------

void ShellDialog::OnConnect(int code, const char* text) {
  if (code == 0) {
    const std::vector<uint8_t> greeting = BuildGreeting();
    if (link_) link_->Send(greeting.data(), uint16_t(greeting.size()));
    return;
  }
  // The window stays open unconnected (practice still works), but the player
  // learns why nobody else is at the table.
  ShowMessageBox(text, nullptr, MB_OK | MB_ICONERROR);
}

bool ShellDialog::OnPacket(int id, const uint8_t* body, uint16_t length) {
  if (id >= kGameFirstId && id <= kGameLastId) OnGameFrame(uint8_t(id), body, length);
  else if (id >= kRoomFirstId && id <= kRoomLastId && room_) room_->Handle(uint8_t(id), body, length);
  // A frame never closes the link because of its content.
  return true;
}

void ShellDialog::OnGameFrame(uint8_t id, const uint8_t* body, uint16_t length) {
  if (!game_) return;
  // Four messages are the shell's to act on before the game sees them all.
  switch (id) {
    case MSG_MATCH_START: {
      const std::vector<uint8_t> ack = BuildMatchSessionAck();
      if (link_) link_->Send(ack.data(), uint16_t(ack.size()));
      game_->MatchStarted();
      break;
    }
    case MSG_TABLE_SNAPSHOT:
      game_->OnTableSnapshot(body, length);
      break;
    case MSG_SERVER_ERROR: {
      // The server's text may lack its terminator; it ends with the body.
      const std::string text = DecodeZeroTerminatedText(body, length);
      game_->ShowServerError(text.c_str());
      break;
    }
    case MSG_MATCH_END:
      game_->MatchEnded();
      break;
    default:
      break;
  }
  // A server error ends the program; nothing more goes to a closed game.
  if (!gameWindow_ || !gameWindow_->IsAlive()) return;
  game_->OnGameMessage(id, body, length);
}

void ShellDialog::OnClose(uint8_t) {
  if (Window::IsAlive()) EndProgram();
}

// IGameSite ------------------------------------------------------------------

HRESULT ShellDialog::GetPlayerDirectory(IPlayerDirectory** out) {
  if (!out) return E_INVALIDARG;
  *out = this;
  return S_OK;
}

HRESULT ShellDialog::GetSelf(IPlayerInfo** out) {
  if (!out) return E_INVALIDARG;
  *out = directory_.Self();
  return S_OK;
}

HRESULT ShellDialog::GetGame(IGameModule** out) {
  if (!out) return E_INVALIDARG;
  *out = game_;
  return S_OK;
}
