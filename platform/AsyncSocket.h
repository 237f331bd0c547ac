#pragma once
// Non-blocking IPv4 TCP sockets whose readiness arrives as window messages,
// with the rules of WSAAsyncSelect:
//   wParam = Handle(), lParam = MakeLongParam(event, error);
//   FD_CONNECT once when a connect finishes (error 0 or the Winsock code);
//   FD_READ when data is waiting, posted again only after the next Recv;
//   FD_WRITE once connected, and again after a Send that would block, when
//     the socket can take data again;
//   FD_CLOSE once when the peer has closed (error 0) or reset the connection
//     (WSAECONNRESET); after an orderly close it comes once every byte sent
//     before it has been received, so no data is lost.
// One poller thread watches every socket and posts the notices; nothing
// busy-waits. Use a socket from the window thread only; Close drops notices
// of the socket that are still queued.
#include <cstdint>

#include "interfaces/WindowHandle.h"
#include "platform/WinsockErrors.h"

constexpr uint16_t FD_READ = 0x01;
constexpr uint16_t FD_WRITE = 0x02;
constexpr uint16_t FD_ACCEPT = 0x08;
constexpr uint16_t FD_CONNECT = 0x10;
constexpr uint16_t FD_CLOSE = 0x20;

constexpr uint32_t INADDR_NONE_VALUE = 0xFFFFFFFFu;
constexpr int SOCKET_ERROR_VALUE = -1;

// Dotted IPv4 text to an address in network byte order; INADDR_NONE_VALUE when
// the text is not a dotted address.
uint32_t ParseIPv4(const char* text);
// Name resolution (blocking): the first IPv4 address of host, network order.
bool ResolveIPv4(const char* host, uint32_t* addressNetOrder);

class AsyncSocket {
 public:
  AsyncSocket() = default;
  ~AsyncSocket() { Close(); }
  AsyncSocket(const AsyncSocket&) = delete;
  AsyncSocket& operator=(const AsyncSocket&) = delete;

  // Creates the non-blocking TCP socket; false (LastError set) on failure.
  bool Open();
  bool IsOpen() const { return fd_ >= 0; }
  // The value the notices carry in wParam; unique for the life of the
  // process, never reused by a later socket. 0 when closed.
  uintptr_t Handle() const { return id_; }

  // Posts `message` to window for the events in mask (0 stops the notices).
  bool Select(HWND window, uint32_t message, uint16_t eventMask);
  // Starts connecting to (address, port), both in host order for the port and
  // network order for the address. Returns 0 when the connect completed at
  // once, or -1 with LastError: WSAEWOULDBLOCK while it is in progress (the
  // result then comes as FD_CONNECT), another code on failure.
  int Connect(uint32_t addressNetOrder, uint16_t port);
  // Bytes sent, or -1 with LastError (WSAEWOULDBLOCK when the socket is full).
  int Send(const void* data, int length);
  // Bytes received, 0 when the peer closed, -1 with LastError
  // (WSAEWOULDBLOCK when nothing is waiting). Re-arms FD_READ.
  int Recv(void* buffer, int length);
  void Close();
  int LastError() const { return lastError_; }

 private:
  int Fail(int err);
  int fd_ = -1;
  uintptr_t id_ = 0;
  int lastError_ = 0;
};
