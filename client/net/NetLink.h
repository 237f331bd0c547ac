#pragma once
// The client's one TCP connection to the game server. A window object on the
// window thread: the socket's readiness arrives as WM_NETLINK_EVENT, the byte
// stream is cut into frames for the sink, and frames are sent whole.
//
// A frame that cannot be sent at once (the socket is full) is not dropped:
// its unsent rest, and every frame sent after it, wait in order and go out
// when the socket reports FD_WRITE, so the stream the server reads stays whole.
//
// A connect that gets no answer ends after kConnectTimeoutMs on the window
// thread's clock, reported like the system's own time-out (WSAETIMEDOUT), so
// a server that never answers does not leave the player waiting for minutes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "client/net/FrameReceiver.h"
#include "client/net/INetLink.h"
#include "platform/AsyncSocket.h"
#include "platform/Window.h"

class NetLink final : public Window, public INetLink {
 public:
  static constexpr uint16_t kMaxSendPayload = 2046;  // id + body; the frame adds 4
  // Frames waiting for the socket beyond this are refused (Send gives false),
  // so a server that stops reading cannot make the client grow without end.
  static constexpr size_t kMaxPending = 256 * 1024;
  static constexpr int kControlId = 10;
  static constexpr uint32_t kConnectTimeoutMs = 21000;

  explicit NetLink(MessageQueue& queue);
  ~NetLink() override;

  bool SetSink(INetSink* sink) override;
  int GetState() override { return state_; }
  bool Connect(const char* host, uint16_t port) override;
  bool ConnectAddress(int32_t address, uint16_t port) override;
  bool Send(const uint8_t* data, uint16_t length) override;
  bool Close(bool notify) override;

  // Bytes accepted by Send that the socket has not taken yet.
  size_t PendingBytes() const { return pending_.size(); }
  // Bytes received that do not make a whole frame yet.
  size_t ReceivedBytes() const { return receiver_->Count(); }

 protected:
  intptr_t WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;

 private:
  void OnConnectEvent(int error);
  void OnReadEvent();
  void OnWriteEvent();
  // Sends from pending_ until it is empty or the socket is full; false on a
  // socket error.
  bool FlushPending();

  std::unique_ptr<AsyncSocket> socket_;
  int state_ = LINK_IDLE;
  uint8_t closedByPeer_ = 0;
  INetSink* sink_ = nullptr;
  std::unique_ptr<FrameReceiver> receiver_;
  std::vector<uint8_t> pending_;
};
