/*
 * Turns epoll readiness into window messages. The public calls change a socket's entry under
 * mutex_, and UpdateLocked turns that state into an epoll registration; the thread in Loop takes
 * the same lock, lets HandleLocked post notices and change the entry, then calls UpdateLocked
 * again. Read and write notices are one-shot: once posted, that condition is not watched until it
 * is armed again. Epoll carries socket ids, not pointers, so an event for a removed socket simply
 * finds no entry.
 */
#include "platform/SocketPoller.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/AsyncSocket.h"
#include "platform/Window.h"
#include "platform/WindowMessages.h"

namespace {
constexpr uint64_t kWakeKey = 0;  // socket ids start at 1
}

SocketPoller& SocketPoller::Instance() {
  static SocketPoller poller;
  return poller;
}

SocketPoller::SocketPoller() {
  epoll_ = epoll_create1(EPOLL_CLOEXEC);
  wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.u64 = kWakeKey;
  epoll_ctl(epoll_, EPOLL_CTL_ADD, wakeFd_, &ev);
  // Started last, because Loop uses epoll_ and wakeFd_ at once.
  thread_ = std::thread([this] { Loop(); });
}

SocketPoller::~SocketPoller() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  // Loop waits without a timeout, so only an event can wake it. stop_ is already set by then, and
  // the join comes before the closes because the thread still uses both descriptors.
  uint64_t one = 1;
  [[maybe_unused]] ssize_t n = write(wakeFd_, &one, sizeof one);
  if (thread_.joinable()) thread_.join();
  close(wakeFd_);
  close(epoll_);
}

void SocketPoller::Add(uintptr_t id, int fd) {
  std::lock_guard lock(mutex_);
  // Nothing goes into epoll yet: a fresh entry is neither connecting nor connected.
  entries_[id] = Entry{fd};
}

void SocketPoller::Remove(uintptr_t id) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(id);
  if (it == entries_.end()) return;
  Entry& e = it->second;
  if (e.watching) epoll_ctl(epoll_, EPOLL_CTL_DEL, e.fd, nullptr);
  // Notices are posted under mutex_, which is held here, so none for this id can slip in after the
  // queue is cleared.
  if (Window* w = WindowFromHandle(e.window)) w->Queue().RemovePosted(w, e.message, id);
  entries_.erase(it);
}

void SocketPoller::Select(uintptr_t id, HWND window, uint32_t message, uint16_t mask) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(id);
  if (it == entries_.end()) return;
  Entry& e = it->second;
  e.window = window;
  e.message = message;
  e.mask = window ? mask : 0;
  if (e.connected) {
    // Epoll is level-triggered here, so data that arrived before this selection is still reported
    // once reading is armed again.
    e.readArmed = true;
    e.writeArmed = (e.mask & FD_WRITE) != 0;
  }
  UpdateLocked(id, e);
}

void SocketPoller::Connecting(uintptr_t id) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(id);
  if (it == entries_.end()) return;
  // A pending connect is awaited as EPOLLOUT, whatever the mask says, so its result is noticed
  // even with no window selected.
  it->second.connecting = true;
  UpdateLocked(id, it->second);
}

void SocketPoller::ConnectFinished(uintptr_t id, int winsockError) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(id);
  if (it == entries_.end()) return;
  Entry& e = it->second;
  e.connecting = false;
  if (winsockError == 0) {
    e.connected = true;
    e.readArmed = true;
    // FD_CONNECT goes first, so the window learns of the connection before it is told that it may
    // write.
    PostLocked(id, e, FD_CONNECT, 0);
    PostLocked(id, e, FD_WRITE, 0);
  } else {
    // closed makes UpdateLocked ask for nothing, which ends the watching for good.
    e.closed = true;
    PostLocked(id, e, FD_CONNECT, winsockError);
  }
  UpdateLocked(id, e);
}

void SocketPoller::RearmRead(uintptr_t id) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(id);
  if (it == entries_.end() || !it->second.connected) return;
  it->second.readArmed = true;
  UpdateLocked(id, it->second);
}

void SocketPoller::ArmWrite(uintptr_t id) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(id);
  if (it == entries_.end() || !it->second.connected) return;
  it->second.writeArmed = true;
  UpdateLocked(id, it->second);
}

void SocketPoller::PostLocked(uintptr_t id, const Entry& e, uint16_t event, int error) {
  if (!e.window || !(e.mask & event)) return;
  e.window->PostMessage(e.message, id, MakeLongParam(event, uint16_t(error)));
}

// Registers in epoll exactly what the socket waits for now. A socket that
// waits for nothing is taken out of the set, so that a pending error or
// hang-up (which epoll always reports) cannot make the thread spin.
void SocketPoller::UpdateLocked(uintptr_t id, Entry& e) {
  uint32_t want = 0;
  if (!e.closed) {
    if (e.connecting) want |= EPOLLOUT;
    if (e.connected && e.readArmed && (e.mask & (FD_READ | FD_CLOSE))) want |= EPOLLIN | EPOLLRDHUP;
    if (e.connected && e.writeArmed && (e.mask & FD_WRITE)) want |= EPOLLOUT;
  }
  // watching also tells whether the descriptor is in the set. With FD_READ and FD_WRITE selected
  // and both armed, a posted FD_WRITE leaves only the read events (MOD); a posted FD_READ then
  // leaves 0 (DEL), and the next arming registers it anew (ADD).
  if (want == e.watching) return;
  epoll_event ev{};
  ev.events = want;
  ev.data.u64 = id;
  if (want == 0) epoll_ctl(epoll_, EPOLL_CTL_DEL, e.fd, nullptr);
  else epoll_ctl(epoll_, e.watching ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, e.fd, &ev);
  e.watching = want;
}

void SocketPoller::HandleLocked(uintptr_t id, Entry& e, uint32_t events) {
  if (e.closed) return;
  if (e.connecting) {
    if (!(events & (EPOLLOUT | EPOLLERR | EPOLLHUP))) return;
    int err = 0;
    socklen_t len = sizeof err;
    // A failed connect also wakes the poll, so SO_ERROR decides: 0 means connected, otherwise it
    // holds the errno value, such as ECONNREFUSED.
    if (getsockopt(e.fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
    e.connecting = false;
    if (err == 0) {
      e.connected = true;
      e.readArmed = true;
      PostLocked(id, e, FD_CONNECT, 0);
      PostLocked(id, e, FD_WRITE, 0);
    } else {
      e.closed = true;
      PostLocked(id, e, FD_CONNECT, WinsockErrorFromErrno(err));
    }
    // Data that came with the connect is not lost; the next epoll_wait reports it again.
    return;
  }
  if (!e.connected) return;
  bool acted = false;
  if ((events & (EPOLLOUT | EPOLLERR | EPOLLHUP)) && e.writeArmed) {
    e.writeArmed = false;
    PostLocked(id, e, FD_WRITE, 0);
    acted = true;
  }
  if ((events & (EPOLLIN | EPOLLRDHUP | EPOLLERR | EPOLLHUP)) && e.readArmed) {
    // Peek decides between data (FD_READ), an orderly end after the last
    // byte (FD_CLOSE, error 0) and a reset (FD_CLOSE with its code).
    char byte;
    // MSG_PEEK leaves the byte for the real reader, and MSG_DONTWAIT keeps this thread from
    // blocking while it holds mutex_.
    ssize_t n = recv(e.fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (n > 0) {
      if (e.mask & FD_READ) {
        // Without this the same unread data would post FD_READ on every pass. If the peer has also
        // closed, the data is told first; after RearmRead and the last byte read, the peek gives 0
        // and FD_CLOSE follows.
        e.readArmed = false;
        PostLocked(id, e, FD_READ, 0);
        acted = true;
      } else if (events & (EPOLLRDHUP | EPOLLHUP | EPOLLERR)) {
        e.closed = true;  // nobody reads: the close is all there is to tell
        PostLocked(id, e, FD_CLOSE, 0);
        acted = true;
      } else {
        e.readArmed = false;  // data nobody asked for: stop looking
        acted = true;
      }
    } else if (n == 0) {
      e.closed = true;
      PostLocked(id, e, FD_CLOSE, 0);
      acted = true;
    } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      e.closed = true;
      PostLocked(id, e, FD_CLOSE, WinsockErrorFromErrno(errno));
      acted = true;
    }
  }
  // Neither step above dealt with the error or hang-up, for instance because the peek gave EAGAIN.
  // Epoll would report it again at once, so the entry is closed here.
  if (!acted && (events & (EPOLLERR | EPOLLHUP))) {
    int err = 0;
    socklen_t len = sizeof err;
    getsockopt(e.fd, SOL_SOCKET, SO_ERROR, &err, &len);
    e.closed = true;
    PostLocked(id, e, FD_CLOSE, err ? WinsockErrorFromErrno(err) : 0);
  }
}

void SocketPoller::Loop() {
  epoll_event events[32];
  for (;;) {
    int n = epoll_wait(epoll_, events, 32, -1);
    // Locked only after the wait, so other threads can change entries while this one sleeps. An
    // interrupted wait gives n = -1, which skips the loop below and waits again.
    std::lock_guard lock(mutex_);
    if (stop_) return;
    for (int i = 0; i < n; ++i) {
      uint64_t key = events[i].data.u64;
      if (key == kWakeKey) continue;
      // The socket may have been removed between the return of epoll_wait and the lock.
      auto it = entries_.find(uintptr_t(key));
      if (it == entries_.end()) continue;
      HandleLocked(it->first, it->second, events[i].events);
      UpdateLocked(it->first, it->second);
    }
  }
}
