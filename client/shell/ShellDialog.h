#pragma once
// The top-level window of the program. It hosts the game window, reads the
// command line, owns the link and the player directory, and passes messages
// between the network and the game: the game sees it as IGameSite and
// IPlayerDirectory, the link as INetSink, and everything in the program as
// the host window (IHostWindow).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "client/net/IGameSite.h"
#include "client/net/IHostWindow.h"
#include "client/net/INetLink.h"
#include "client/net/INetSink.h"
#include "client/net/PlayerDirectory.h"
#include "client/net/RoomProtocol.h"
#include "client/shell/LaunchRecord.h"
#include "client/shell/PlayWindow.h"
#include "platform/Message.h"
#include "platform/OsWindow.h"
#include "platform/Window.h"

class NetLink;

class ShellDialog final : public Window,
                          public IHostWindow,
                          public INetSink,
                          public IGameSite,
                          public IPlayerDirectory {
 public:
  static constexpr int kProgramDirSize = 255;
  static constexpr size_t kMaxMessage = 2068;  // id + body that Send builds at most

  // commandLine is the text after the program name, GBK. app is what
  // GetInstance answers.
  ShellDialog(MessageQueue& queue, OsWindow& os, std::string commandLine, void* app = nullptr);
  ~ShellDialog() override;

  // Creates the window and initialises it (the dialog's start-up). Fatal
  // failures, among them the link's connect errors, are thrown.
  void Open();

  // Reads the command line and starts the connection it names. False when
  // the client stays unconnected.
  virtual bool ParseCommandLine();

  PlayWindow* GameWindow() const { return gameWindow_.get(); }
  IGameModule* Game() const { return game_; }
  PlayerDirectory& Directory() { return directory_; }
  const LaunchRecord& Launch() const { return launch_; }
  NetLink* Link() const { return link_.get(); }

  // Keyboard pre-translation: Escape is swallowed, Return asks the game window
  // to send the chat line. True when the message is swallowed.
  bool PreTranslateKey(const Message& message);

  // IHostWindow.
  void BringToTop() override;
  void RequestExit() override;
  BOOL IsAlive() override { return Window::IsAlive(); }
  void* GetInstance() override { return app_; }
  HRESULT GetProgramDir(char* buf) override;
  const char* ProgramDir() override { return programDir_; }
  void SetSmallIcon(void* icon) override;
  void SetTitle(const char* text) override;
  int GetTitle(char* buf, int size) override;
  HWND GetHwnd() override { return this; }
  int GetOwnUserId() override { return directory_.OwnUserId(); }
  // IHostWindow and IGameSite.
  int Send(uint8_t id, const void* body, uint16_t length) override;

  // INetSink.
  void OnConnect(int code, const char* text) override;
  bool OnPacket(int id, const uint8_t* body, uint16_t length) override;
  void OnClose(uint8_t closedByPeer) override;

  // IGameSite.
  HRESULT GetPlayerDirectory(IPlayerDirectory** out) override;
  HRESULT GetSelf(IPlayerInfo** out) override;
  HRESULT GetGame(IGameModule** out) override;

  // IPlayerDirectory.
  IPlayerInfo* GetSeatPlayer(int seat) override { return directory_.GetSeatPlayer(seat); }
  IPlayerInfo* FindPlayer(int userId) override { return directory_.FindPlayer(userId); }

 protected:
  intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

 private:
  void OnInitDialog();
  // Game messages (ids 1..95) arrive here.
  void OnGameFrame(uint8_t id, const uint8_t* body, uint16_t length);
  // Destroys the game window and ends the message loop (exit code 0).
  void EndProgram();
  // A command line that names one existing replay file plays it.
  bool PlayReplayFromCommandLine();

  MessageQueue& queue_;
  OsWindow& os_;
  std::string commandLine_;
  // The current directory the program was started in: a replay file named
  // on the command line is relative to it, not to the program directory.
  std::filesystem::path launchDir_;
  void* app_;
  char programDir_[kProgramDirSize] = {};
  std::unique_ptr<PlayWindow> gameWindow_;
  IGameModule* game_ = nullptr;
  IRoomEvents* roomEvents_ = nullptr;
  std::unique_ptr<NetLink> link_;
  LaunchRecord launch_ = {};
  PlayerDirectory directory_;
  std::unique_ptr<RoomProtocol> room_;
};
