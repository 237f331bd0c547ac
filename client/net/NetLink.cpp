/*
 * Runs one non-blocking socket through window messages. ConnectAddress opens the socket, binds its
 * events to this window and starts a timer; WindowProc then routes each notice to the connect,
 * read, write or close handling. Received bytes go through receiver_ to the sink, while outgoing
 * frames pass through pending_, which both Send and the write event drain by FlushPending. Close
 * is the common way back to LINK_IDLE, and a new connect needs that state and no socket.
 */
#include "client/net/NetLink.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "client/net/ConnectErrorText.h"
#include "client/net/LinkError.h"
#include "platform/Gbk.h"
#include "platform/WindowMessages.h"

namespace {
constexpr uint16_t kSelectedEvents = FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE;
constexpr size_t kConnectTextSize = 128;
constexpr uintptr_t kConnectTimer = 1;
}  // namespace

NetLink::NetLink(MessageQueue& queue) : Window(queue), receiver_(std::make_unique<FrameReceiver>()) {
  pending_.reserve(4096);
}

NetLink::~NetLink() {
  // Close comes first because it still needs the window, to kill the timer and deselect the
  // socket's events.
  Close(false);
  Destroy();
}

bool NetLink::SetSink(INetSink* sink) {
  sink_ = sink;
  return sink != nullptr;
}

bool NetLink::Connect(const char* host, uint16_t port) {
  if (!host || port == 0) return false;
  uint32_t address = ParseIPv4(host);
  // A host that neither parses nor resolves goes on as -1, so it fails with the LinkError
  // ConnectAddress throws for a bad address.
  if (address == INADDR_NONE_VALUE && !ResolveIPv4(host, &address)) return ConnectAddress(-1, port);
  return ConnectAddress(int32_t(address), port);
}

bool NetLink::ConnectAddress(int32_t address, uint16_t port) {
  // These three checks stand outside the try block, so a refused second connect leaves the
  // existing link untouched.
  if (socket_) throw LinkError("连接 SOCKET 句柄已经存在");
  if (state_ != LINK_IDLE) throw LinkError("连接状态不是等待连接状态");
  if (address == -1) throw LinkError("目标服务器地址格式不正确，请检查后再次尝试！");
  try {
    receiver_->Reset();
    socket_ = std::make_unique<AsyncSocket>();
    if (!socket_->Open()) throw LinkError("SOCKET 创建失败");
    if (!IsAlive() && !Create(nullptr, kControlId)) throw LinkError("SOCKET 内部窗口创建失败");
    if (!socket_->Select(this, WM_NETLINK_EVENT, kSelectedEvents)) throw LinkError("绑定内部窗口错误");
    // WSAEWOULDBLOCK is the normal answer of a non-blocking connect; the outcome arrives later as
    // FD_CONNECT.
    if (socket_->Connect(uint32_t(address), port) != 0 && socket_->LastError() != WSAEWOULDBLOCK) {
      char text[64];
      std::snprintf(text, sizeof text, "连接发生错误，错误代码 [ %d ]", socket_->LastError());
      throw LinkError(text);
    }
  } catch (const LinkError&) {
    Close(false);
    throw;
  } catch (...) {
    Close(false);
    throw LinkError("连接产生未知异常错误");
  }
  state_ = LINK_CONNECTING;
  SetTimer(kConnectTimer, kConnectTimeoutMs);
  return true;
}

bool NetLink::Send(const uint8_t* data, uint16_t length) {
  // Null data is accepted only with length 0, which sends a bare 4-byte header.
  if (!socket_ || state_ != LINK_CONNECTED || length > kMaxSendPayload || (length && !data)) return false;
  const size_t frameSize = size_t(length) + 4;
  if (pending_.size() + frameSize > kMaxPending) return false;

  // The frame goes behind anything still waiting, so frames keep their order.
  const size_t start = pending_.size();
  // The header is a zero byte and the frame size, high byte first, counting the header itself: a
  // payload of 2046 gives 2050, sent as 00 00 08 02.
  pending_.push_back(0);
  pending_.push_back(uint8_t(frameSize >> 16));
  pending_.push_back(uint8_t(frameSize >> 8));
  pending_.push_back(uint8_t(frameSize));
  pending_.insert(pending_.end(), data, data + length);
  if (start > 0) return true;  // the socket is full; FD_WRITE sends it
  if (!FlushPending()) {
    pending_.clear();
    return false;
  }
  return true;
}

bool NetLink::FlushPending() {
  size_t sent = 0;
  while (sent < pending_.size()) {
    const int n = socket_->Send(pending_.data() + sent, int(pending_.size() - sent));
    if (n < 0) {
      if (socket_->LastError() != WSAEWOULDBLOCK) return false;
      break;
    }
    sent += size_t(n);
  }
  // Only the unsent tail stays, at the front: if the socket takes 1500 of 2050 bytes, 550 wait for
  // FD_WRITE.
  pending_.erase(pending_.begin(), pending_.begin() + long(sent));
  return true;
}

bool NetLink::Close(bool notify) {
  state_ = LINK_IDLE;
  if (IsAlive()) KillTimer(kConnectTimer);
  const bool hadSocket = socket_ != nullptr;
  if (socket_) {
    socket_->Select(this, WM_NETLINK_EVENT, 0);
    socket_->Close();
    socket_.reset();
  }
  // Copied before the reset below, since the sink is told last, when the link is already idle and
  // empty. Without a socket there is no OnClose, so closing twice reports once.
  const uint8_t closedByPeer = closedByPeer_;
  receiver_->Reset();
  pending_.clear();
  closedByPeer_ = 0;
  if (notify && hadSocket && sink_) {
    try {
      sink_->OnClose(closedByPeer);
    } catch (...) {
      // The link is closed whatever the sink does with the news.
    }
  }
  return true;
}

intptr_t NetLink::WindowProc(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  if (message == WM_TIMER && wParam == kConnectTimer) {
    KillTimer(kConnectTimer);
    if (state_ == LINK_CONNECTING) OnConnectEvent(WSAETIMEDOUT);
    return 0;
  }
  if (message != WM_NETLINK_EVENT) return Window::WindowProc(message, wParam, lParam);
  // A notice of a socket closed since it was posted is stale.
  if (!socket_ || wParam != socket_->Handle()) return 0;
  // The low word of lParam holds the event and the high word its error code, as WSAAsyncSelect
  // packs them.
  const uint16_t event = LowWord(lParam);
  const int error = HighWord(lParam);
  switch (event) {
    case FD_CONNECT: OnConnectEvent(error); return 1;
    case FD_READ: OnReadEvent(); return 1;
    case FD_WRITE: OnWriteEvent(); return 1;
    case FD_CLOSE:
      // Must be set before Close, which passes it to the sink and clears it.
      closedByPeer_ = 1;
      Close(true);
      return 1;
    default: return 0;
  }
}

void NetLink::OnConnectEvent(int error) {
  if (state_ != LINK_CONNECTING) return;
  KillTimer(kConnectTimer);
  // A failed attempt closes silently, because OnConnect below already reports the error.
  if (error != 0) Close(false);
  else state_ = LINK_CONNECTED;
  char text[kConnectTextSize];
  GbkCopyCut(text, sizeof text, Utf8ToGbk(ConnectErrorText(error)));
  if (sink_) sink_->OnConnect(error, text);
}

void NetLink::OnReadEvent() {
  if (state_ != LINK_CONNECTED) return;
  const int n = socket_->Recv(receiver_->FreeSpace(), int(receiver_->FreeSize()));
  if (n < 0) {
    if (socket_->LastError() == WSAEWOULDBLOCK) return;
    Close(true);  // "网络连接关闭，读取数据失败"
    return;
  }
  if (n == 0 || !sink_) return;  // a close arrives as FD_CLOSE
  const FrameReceiver::Result result = receiver_->Deliver(size_t(n), *sink_);
  // Here closedByPeer_ is still 0, so the sink sees a close from this side.
  if (result != FrameReceiver::FRAMES_OK && result != FrameReceiver::FRAMES_STOPPED) Close(true);
}

void NetLink::OnWriteEvent() {
  if (state_ != LINK_CONNECTED || pending_.empty()) return;
  if (!FlushPending()) Close(true);
}
