/*
 * Serves HTTP over asio as a chain of asynchronous steps, with one read or write pending per
 * connection. Accept admits a socket within the limits and Begin starts a request; Read and
 * ServeBuffered alternate until a whole head is there, and Respond writes the answer. After that
 * the connection goes back to Begin or through Drain to Close. The connection table, the
 * per-address counts and the rate buckets are shared by all handlers without a lock, so the
 * handlers must not run at the same time.
 */
#include "http/HttpServer.h"

#include <algorithm>
#include <array>

namespace {

constexpr size_t kMaxBuckets = 10000;

}  // namespace

// Each pending handler holds a shared_ptr to its connection, so the buffers here outlive the
// operation that uses them, even after Close has taken the connection out of the table.
struct HttpServer::Connection {
  explicit Connection(asio::io_context& io) : socket(io), timer(io) {}
  asio::ip::tcp::socket socket;
  asio::steady_timer timer;
  // Raised by each Arm and by Close; a timer handler carrying an older number does nothing.
  uint64_t timerGeneration = 0;
  std::string address;
  std::string buffer;  // received, not yet served
  std::array<char, 4096> chunk{};
  std::string head;    // of the response being written
  std::shared_ptr<const std::string> body;
  int requests = 0;
  bool closed = false;
};

HttpServer::HttpServer(asio::io_context& io, Limits limits, Handler handler)
    : io_(io), limits_(limits), handler_(std::move(handler)), acceptor_(io) {}

HttpServer::~HttpServer() { Stop(); }

const char* HttpServer::StatusText(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 413: return "Content Too Large";
    case 414: return "URI Too Long";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "Error";
  }
}

bool HttpServer::Listen(const std::string& address, uint16_t port, std::string& error) {
  asio::error_code ec;
  const asio::ip::address ip = asio::ip::make_address(address, ec);
  if (ec) return error = "'" + address + "' is not an IP address", false;
  const asio::ip::tcp::endpoint endpoint(ip, port);
  acceptor_.open(endpoint.protocol(), ec);
  if (!ec) acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) acceptor_.bind(endpoint, ec);
  if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) return error = "cannot listen on " + address + ":" + std::to_string(port) + ": " + ec.message(), false;
  // Read back from the socket because with port 0 the system picks the port.
  port_ = acceptor_.local_endpoint().port();
  Accept();
  return true;
}

void HttpServer::Stop() {
  if (stopped_) return;
  stopped_ = true;
  asio::error_code ignored;
  acceptor_.close(ignored);
  // Close erases from connections_, so the loop runs over a copy.
  auto all = connections_;
  for (auto& [p, c] : all) Close(c);
}

void HttpServer::Accept() {
  acceptor_.async_accept([this](asio::error_code ec, asio::ip::tcp::socket socket) {
    if (stopped_) return;
    if (ec) {
      // Out of descriptors, most likely: pause rather than spin.
      auto retry = std::make_shared<asio::steady_timer>(io_, std::chrono::milliseconds(50));
      // The handler holds retry because destroying the timer would cancel the wait.
      retry->async_wait([this, retry](asio::error_code) {
        if (!stopped_) Accept();
      });
      return;
    }
    asio::error_code peerError;
    const auto peer = socket.remote_endpoint(peerError);
    const std::string address = peerError ? std::string() : peer.address().to_string();
    if (connections_.size() >= limits_.maxConnections || perAddress_[address] >= limits_.perAddress) {
      // Over the limits: closed at once, before a byte is read.
      if (perAddress_[address] == 0) perAddress_.erase(address);
      asio::error_code ignored;
      socket.close(ignored);
    } else {
      auto c = std::make_shared<Connection>(io_);
      c->socket = std::move(socket);
      c->address = address;
      ++perAddress_[address];
      connections_[c.get()] = c;
      Begin(c);
    }
    Accept();
  });
}

// One deadline covers the whole head: Read does not arm the timer again, so sending byte by byte
// gains no time. The buffer is tried before the socket because a pipelined request may already be
// complete in it.
void HttpServer::Begin(const std::shared_ptr<Connection>& c) {
  Arm(c, limits_.headTimeoutMs);
  if (!ServeBuffered(c)) Read(c);
}

void HttpServer::Arm(const std::shared_ptr<Connection>& c, int ms) {
  // Setting a new expiry cancels the old wait, but a handler already queued as expired still runs
  // without an error. The number tells it that its deadline was replaced.
  const uint64_t generation = ++c->timerGeneration;
  c->timer.expires_after(std::chrono::milliseconds(ms));
  c->timer.async_wait([this, c, generation](asio::error_code ec) {
    if (ec || c->closed || generation != c->timerGeneration) return;
    Close(c);  // too slow: the deadline of this head or this response passed
  });
}

void HttpServer::Read(const std::shared_ptr<Connection>& c) {
  c->socket.async_read_some(asio::buffer(c->chunk), [this, c](asio::error_code ec, size_t n) {
    if (c->closed) return;
    if (ec) return Close(c);
    c->buffer.append(c->chunk.data(), n);
    if (!ServeBuffered(c)) {
      // Without this check a head that never ends would grow the buffer until the deadline.
      if (c->buffer.size() > limits_.maxHeadBytes) return Refuse(c, 431);
      Read(c);
    }
  });
}

// Returns true once an answer has been started, and the caller must then not read; false means the
// head is still incomplete. Whichever blank line comes first ends the head: "GET / HTTP/1.0\n\n"
// gives end 14 and skip 2.
bool HttpServer::ServeBuffered(const std::shared_ptr<Connection>& c) {
  size_t end = c->buffer.find("\r\n\r\n");
  size_t skip = 4;
  const size_t bare = c->buffer.find("\n\n");
  if (bare != std::string::npos && (end == std::string::npos || bare < end)) {
    end = bare;
    skip = 2;
  }
  if (end == std::string::npos) return false;
  // A complete head can still be too long, since one read may add up to 4096 bytes and bring the
  // blank line with it.
  if (end > limits_.maxHeadBytes) {
    Refuse(c, 431);
    return true;
  }
  HttpRequest request;
  const int problem = ParseRequestHead(std::string_view(c->buffer).substr(0, end), request);
  // The request owns copies of its strings, so the buffer may change now. Bytes after the blank
  // line stay for the next round.
  c->buffer.erase(0, end + skip);
  if (problem) {
    Refuse(c, problem);
    return true;
  }
  ++c->requests;
  // The request that reaches the limit is still answered, but with "Connection: close"; with a
  // limit of 3, the third gets 3 < 3, false.
  const bool keepAlive = request.keepAlive && c->requests < limits_.maxRequestsPerConnection;
  const bool headOnly = request.method == "HEAD";
  if (request.method != "GET" && !headOnly) {
    HttpResponse r;
    r.status = 405;
    r.headers = "Allow: GET, HEAD\r\n";
    Respond(c, std::move(r), keepAlive, false);
    return true;
  }
  if (!TakeToken(c->address)) {
    HttpResponse r;
    r.status = 429;
    r.headers = "Retry-After: 1\r\n";
    Respond(c, std::move(r), keepAlive, headOnly);
    return true;
  }
  Respond(c, handler_(request), keepAlive, headOnly);
  return true;
}

void HttpServer::Refuse(const std::shared_ptr<Connection>& c, int status) {
  HttpResponse r;
  r.status = status;
  // After a refusal the start of the next request is not known, so the buffered rest is dropped
  // and the connection ends.
  c->buffer.clear();
  Respond(c, std::move(r), false, false);
}

void HttpServer::Respond(const std::shared_ptr<Connection>& c, HttpResponse response, bool keepAlive,
                         bool headOnly) {
  // An error without its own body gets a short text one, such as "404 Not Found\n" with length 14.
  // A 200 without a body is sent with length 0.
  if (!response.body && response.status != 200) {
    const std::string text = std::to_string(response.status) + " " + StatusText(response.status) + "\n";
    response.body = std::make_shared<const std::string>(text);
    response.contentType = "text/plain; charset=utf-8";
  }
  const size_t length = response.body ? response.body->size() : 0;
  std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + StatusText(response.status) + "\r\n";
  if (!response.contentType.empty()) head += "Content-Type: " + response.contentType + "\r\n";
  head += "Content-Length: " + std::to_string(length) + "\r\n";
  head += "X-Content-Type-Options: nosniff\r\n";
  // Inserted as is, so each line in it must carry its own "\r\n".
  head += response.headers;
  head += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
  c->head = std::move(head);
  // HEAD keeps the Content-Length computed above but sends no body. async_write only refers to the
  // bytes, so the connection holds both strings until it finishes.
  c->body = headOnly ? nullptr : response.body;
  std::array<asio::const_buffer, 2> buffers = {asio::buffer(c->head),
                                               c->body ? asio::buffer(*c->body) : asio::const_buffer()};
  Arm(c, limits_.writeTimeoutMs);
  asio::async_write(c->socket, buffers, [this, c, keepAlive](asio::error_code ec, size_t) {
    if (c->closed) return;
    c->body.reset();
    if (ec) return Close(c);
    if (!keepAlive) return Drain(c);
    Begin(c);
  });
}

void HttpServer::Drain(const std::shared_ptr<Connection>& c) {
  // Closing with unread input would reset the connection and could destroy
  // the answer in flight: send the end, then read and drop what still comes,
  // for a second at most.
  asio::error_code ignored;
  c->socket.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
  Arm(c, 1000);
  DrainMore(c);
}

void HttpServer::DrainMore(const std::shared_ptr<Connection>& c) {
  // The timer is not armed again here, so a client that keeps sending is still cut off by the
  // deadline set in Drain.
  c->socket.async_read_some(asio::buffer(c->chunk), [this, c](asio::error_code ec, size_t) {
    if (c->closed) return;
    if (ec) return Close(c);
    DrainMore(c);
  });
}

// May be called repeatedly; only the first call counts the address down. The caller must hold its
// own shared_ptr, because the final erase destroys the one in the table that c could otherwise
// refer to.
void HttpServer::Close(const std::shared_ptr<Connection>& c) {
  if (c->closed) return;
  c->closed = true;
  ++c->timerGeneration;
  c->timer.cancel();
  asio::error_code ignored;
  c->socket.close(ignored);
  if (auto it = perAddress_.find(c->address); it != perAddress_.end() && --it->second == 0) perAddress_.erase(it);
  connections_.erase(c.get());
}

// A token bucket per address, refilled by elapsed time and capped at the burst. At 2 per second an
// empty bucket holds 0.5 after 250 ms and refuses; 250 ms later it holds 1 and lets one request
// through. Refusals keep the fraction, so retrying early does not delay the refill. A rate of zero
// or less turns the limit off.
bool HttpServer::TakeToken(const std::string& address) {
  if (limits_.ratePerSecond <= 0) return true;
  const auto now = std::chrono::steady_clock::now();
  auto it = buckets_.find(address);
  if (it == buckets_.end()) {
    // Buckets of long-gone addresses are dropped wholesale once there are
    // many; a client then starts again with a full burst, which is harmless.
    if (buckets_.size() >= kMaxBuckets) buckets_.clear();
    it = buckets_.emplace(address, Bucket{limits_.burst, now}).first;
  }
  Bucket& b = it->second;
  const double seconds = std::chrono::duration<double>(now - b.last).count();
  b.tokens = std::min(limits_.burst, b.tokens + seconds * limits_.ratePerSecond);
  b.last = now;
  if (b.tokens < 1) return false;
  b.tokens -= 1;
  return true;
}
