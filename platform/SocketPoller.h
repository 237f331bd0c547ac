#pragma once
// The one thread that watches every AsyncSocket (epoll) and posts its
// notices. Internal to AsyncSocket.
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>

#include "interfaces/WindowHandle.h"

class SocketPoller {
 public:
  static SocketPoller& Instance();
  ~SocketPoller();

  void Add(uintptr_t id, int fd);
  // Stops watching and drops the socket's notices still queued.
  void Remove(uintptr_t id);
  void Select(uintptr_t id, HWND window, uint32_t message, uint16_t mask);
  void Connecting(uintptr_t id);
  // The connect finished at once (error 0) or failed at once with a code
  // that Winsock reports through FD_CONNECT.
  void ConnectFinished(uintptr_t id, int winsockError);
  void RearmRead(uintptr_t id);
  void ArmWrite(uintptr_t id);

 private:
  struct Entry {
    int fd;
    HWND window = nullptr;
    uint32_t message = 0;
    uint16_t mask = 0;
    bool connecting = false;
    bool connected = false;
    bool readArmed = false;
    bool writeArmed = false;
    bool closed = false;
    uint32_t watching = 0;  // epoll events registered; 0 = not in the set
  };
  SocketPoller();
  void Loop();
  void UpdateLocked(uintptr_t id, Entry& e);
  void PostLocked(uintptr_t id, const Entry& e, uint16_t event, int error);
  void HandleLocked(uintptr_t id, Entry& e, uint32_t events);

  std::mutex mutex_;
  std::map<uintptr_t, Entry> entries_;
  int epoll_ = -1;
  int wakeFd_ = -1;
  bool stop_ = false;
  std::thread thread_;
};
