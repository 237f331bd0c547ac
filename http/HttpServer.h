#pragma once
// A small HTTP/1.1 server on Asio for a few read-only resources: the lobby's
// page and table list, the game server's metrics.
// One thread; every connection has a deadline for its request head and for
// writing its response, so a slow or silent client is closed, not waited for;
// connections are capped in total and per address, request heads in size and
// requests in rate per address. A response body is shared, never copied, so
// many readers of the same table list cost one copy of it.
#include <asio.hpp>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "http/HttpRequest.h"

struct HttpResponse {
  int status = 200;
  std::string contentType;                   // empty: no body type
  std::shared_ptr<const std::string> body;   // null: empty
  std::string headers;                       // extra header lines, each ending in "\r\n"
};

class HttpServer {
 public:
  struct Limits {
    size_t maxConnections = 1024;
    size_t perAddress = 64;
    size_t maxHeadBytes = 8192;
    int headTimeoutMs = 5000;    // from connecting, or from the last response, to a whole request head
    int writeTimeoutMs = 10000;  // to write one response
    int maxRequestsPerConnection = 100;
    double ratePerSecond = 20;   // requests per address; 0: no limit
    double burst = 60;
  };
  using Handler = std::function<HttpResponse(const HttpRequest&)>;

  HttpServer(asio::io_context& io, Limits limits, Handler handler);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  bool Listen(const std::string& address, uint16_t port, std::string& error);
  uint16_t Port() const { return port_; }
  void Stop();
  size_t ConnectionCount() const { return connections_.size(); }

  static const char* StatusText(int status);

 private:
  struct Connection;
  struct Bucket {
    double tokens = 0;
    std::chrono::steady_clock::time_point last;
  };

  void Accept();
  void Begin(const std::shared_ptr<Connection>& c);
  void Arm(const std::shared_ptr<Connection>& c, int ms);
  void Read(const std::shared_ptr<Connection>& c);
  // Serves a request already in the buffer; false when none is complete.
  bool ServeBuffered(const std::shared_ptr<Connection>& c);
  void Respond(const std::shared_ptr<Connection>& c, HttpResponse response, bool keepAlive, bool headOnly);
  void Refuse(const std::shared_ptr<Connection>& c, int status);
  void Drain(const std::shared_ptr<Connection>& c);
  void DrainMore(const std::shared_ptr<Connection>& c);
  void Close(const std::shared_ptr<Connection>& c);
  bool TakeToken(const std::string& address);

  asio::io_context& io_;
  const Limits limits_;
  Handler handler_;
  asio::ip::tcp::acceptor acceptor_;
  uint16_t port_ = 0;
  bool stopped_ = false;
  std::unordered_map<Connection*, std::shared_ptr<Connection>> connections_;
  std::unordered_map<std::string, size_t> perAddress_;
  std::unordered_map<std::string, Bucket> buckets_;
};
