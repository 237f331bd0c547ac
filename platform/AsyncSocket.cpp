/*
 * Wraps a non-blocking TCP socket in Winsock's conventions, with errno values translated to WSA
 * codes. The socket calls run here, while SocketPoller is told of each change that affects which
 * notices are due: a connect begun or finished, a full send buffer, a read done. The two sides
 * know a socket by id_, which Open assigns and Close clears. Open must come first, then Select and
 * Connect; on a closed socket these calls fail with WSAENOTSOCK.
 */
#include "platform/AsyncSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/SocketPoller.h"

namespace {
// Starts at 1 because 0 is the handle of a closed socket.
std::atomic<uintptr_t> g_nextId{1};
}

int WinsockErrorFromErrno(int err) {
  switch (err) {
    case 0: return 0;
    case EINTR: return WSAEINTR;
    case EBADF: return WSAENOTSOCK;
    case EACCES:
    case EPERM: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EINVAL: return WSAEINVAL;
    case EMFILE:
    case ENFILE: return WSAEMFILE;
    case EAGAIN:
    case EINPROGRESS: return WSAEWOULDBLOCK;  // a non-blocking connect in progress, as Winsock says it
    case EALREADY: return WSAEALREADY;
    case ENOTSOCK: return WSAENOTSOCK;
    case EMSGSIZE: return WSAEMSGSIZE;
    case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    // The player is told to check the connection in both cases.
    case ENETUNREACH:
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    case ENETRESET: return WSAENETRESET;
    case ECONNABORTED:
    case EPIPE: return WSAECONNABORTED;
    case ECONNRESET: return WSAECONNRESET;
    case ENOBUFS:
    case ENOMEM: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return WSAENOTCONN;
    case ESHUTDOWN: return WSAESHUTDOWN;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case EHOSTDOWN: return WSAEHOSTDOWN;
    // Errors without a counterpart above stay distinguishable by their errno, offset by 10000.
    default: return 10000 + err;
  }
}

uint32_t ParseIPv4(const char* text) {
  in_addr addr;
  if (!text || inet_pton(AF_INET, text, &addr) != 1) return INADDR_NONE_VALUE;
  return addr.s_addr;
}

bool ResolveIPv4(const char* host, uint32_t* addressNetOrder) {
  if (!host || !*host) return false;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  if (getaddrinfo(host, nullptr, &hints, &list) != 0 || !list) return false;
  bool found = false;
  for (addrinfo* a = list; a; a = a->ai_next) {
    if (a->ai_family == AF_INET) {
      // A null addressNetOrder is allowed, for a caller that only asks whether the name resolves.
      if (addressNetOrder) *addressNetOrder = reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr.s_addr;
      found = true;
      break;
    }
  }
  freeaddrinfo(list);
  return found;
}

// Lets callers set the error and return -1 in one statement. A successful Send or Recv does not
// clear lastError_, so it is worth reading only after a failure.
int AsyncSocket::Fail(int err) {
  lastError_ = err;
  return SOCKET_ERROR_VALUE;
}

bool AsyncSocket::Open() {
  // A second Open is refused and the existing socket stays in use; it has to be closed first.
  if (fd_ >= 0) {
    lastError_ = WSAEINVAL;
    return false;
  }
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
  if (fd < 0) {
    lastError_ = WinsockErrorFromErrno(errno);
    return false;
  }
  // Frames are small and interactive: send them at once.
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  fd_ = fd;
  id_ = g_nextId.fetch_add(1);
  lastError_ = 0;
  SocketPoller::Instance().Add(id_, fd_);
  return true;
}

bool AsyncSocket::Select(HWND window, uint32_t message, uint16_t eventMask) {
  if (fd_ < 0) {
    lastError_ = WSAENOTSOCK;
    return false;
  }
  SocketPoller::Instance().Select(id_, window, message, eventMask);
  return true;
}

int AsyncSocket::Connect(uint32_t addressNetOrder, uint16_t port) {
  if (fd_ < 0) return Fail(WSAENOTSOCK);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = addressNetOrder;
  // Even an immediate success is passed to the poller, so it learns the outcome on this path too.
  if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    SocketPoller::Instance().ConnectFinished(id_, 0);
    lastError_ = 0;
    return 0;
  }
  int err = errno;
  switch (err) {
    case EINPROGRESS:
    // An interrupted connect carries on in the kernel, so it counts as in progress and must not be
    // started again.
    case EINTR:
      SocketPoller::Instance().Connecting(id_);
      return Fail(WSAEWOULDBLOCK);
    // Winsock reports these through FD_CONNECT for a non-blocking socket;
    // do the same when the kernel already knows the answer.
    case ECONNREFUSED:
    case ETIMEDOUT:
    case ENETUNREACH:
    case EHOSTUNREACH:
    case ECONNRESET:
      SocketPoller::Instance().ConnectFinished(id_, WinsockErrorFromErrno(err));
      return Fail(WSAEWOULDBLOCK);
    // Other errors go straight back to the caller, and the poller is not told of a finished
    // connect.
    default:
      return Fail(WinsockErrorFromErrno(err));
  }
}

int AsyncSocket::Send(const void* data, int length) {
  if (fd_ < 0) return Fail(WSAENOTSOCK);
  if (length < 0 || (length > 0 && !data)) return Fail(WSAEFAULT);
  // MSG_NOSIGNAL turns a write to a broken connection into EPIPE instead of a SIGPIPE. The count
  // may be less than length, and the caller must send the rest; write notices are armed here only
  // when the call would block.
  ssize_t n = send(fd_, data, size_t(length), MSG_NOSIGNAL | MSG_DONTWAIT);
  if (n >= 0) return int(n);
  int err = errno;
  if (err == EAGAIN || err == EWOULDBLOCK) SocketPoller::Instance().ArmWrite(id_);
  return Fail(WinsockErrorFromErrno(err));
}

int AsyncSocket::Recv(void* buffer, int length) {
  if (fd_ < 0) return Fail(WSAENOTSOCK);
  if (length < 0 || (length > 0 && !buffer)) return Fail(WSAEFAULT);
  ssize_t n = recv(fd_, buffer, size_t(length), MSG_DONTWAIT);
  // errno is saved first because RearmRead may make calls that change it. Reading is re-armed
  // whatever the outcome, even when nothing was waiting.
  int err = errno;
  SocketPoller::Instance().RearmRead(id_);
  if (n >= 0) return int(n);
  return Fail(WinsockErrorFromErrno(err));
}

void AsyncSocket::Close() {
  if (fd_ < 0) return;
  // The poller must let go before close, since the kernel may give the same descriptor number to
  // the next file opened.
  SocketPoller::Instance().Remove(id_);
  close(fd_);
  fd_ = -1;
  id_ = 0;
}
