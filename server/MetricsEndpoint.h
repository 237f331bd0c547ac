#pragma once
// Serves GET /metrics (and HEAD) on the server's own io_context for a
// Prometheus scraper; every other path is 404, every other method 405. The
// HTTP server bounds the request head (4 KiB), the connections (16, 4 per
// address) and their idle time (5 s for a request head), so a scraper costs
// the game thread a little text every few seconds and nothing more.
#include <asio.hpp>
#include <functional>
#include <string>

#include "http/HttpServer.h"

class MetricsEndpoint {
 public:
  // Writes the whole exposition, on the io_context's thread.
  using Render = std::function<std::string()>;

  MetricsEndpoint(asio::io_context& io, Render render);
  bool Listen(const std::string& address, uint16_t port, std::string& error) {
    return http_.Listen(address, port, error);
  }
  uint16_t Port() const { return http_.Port(); }
  void Stop() { http_.Stop(); }

  static HttpServer::Limits DefaultLimits();
  static HttpResponse Answer(const HttpRequest& request, const Render& render);

 private:
  Render render_;
  HttpServer http_;
};
