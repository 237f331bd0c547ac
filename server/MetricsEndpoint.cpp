/*
 * Answers a scrape by calling the render function anew for each request to the metrics path, so
 * nothing is cached here.
 */
#include "server/MetricsEndpoint.h"

#include <memory>

#include "server/MetricsText.h"

// The handler captures this and reads render_, which is declared before http_ and so is built
// before the HTTP server and destroyed after it.
MetricsEndpoint::MetricsEndpoint(asio::io_context& io, Render render)
    : render_(std::move(render)),
      http_(io, DefaultLimits(), [this](const HttpRequest& request) { return Answer(request, render_); }) {}

HttpServer::Limits MetricsEndpoint::DefaultLimits() {
  HttpServer::Limits limits;
  limits.maxConnections = 16;
  limits.perAddress = 4;
  limits.maxHeadBytes = 4096;
  limits.headTimeoutMs = 5000;
  limits.writeTimeoutMs = 5000;
  limits.maxRequestsPerConnection = 100;
  limits.ratePerSecond = 5;
  limits.burst = 20;
  return limits;
}

HttpResponse MetricsEndpoint::Answer(const HttpRequest& request, const Render& render) {
  HttpResponse response;
  // The path is compared exactly and first, so other requests never pay for rendering.
  if (request.path != "/metrics") {
    response.status = 404;
    return response;
  }
  response.contentType = MetricsText::kContentType;
  response.body = std::make_shared<const std::string>(render());
  response.headers = "Cache-Control: no-store\r\n";
  return response;
}
