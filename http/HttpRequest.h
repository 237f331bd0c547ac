#pragma once
// The head of an HTTP/1.x request, as far as our read-only servers need it: GET and
// HEAD of a few fixed paths, no bodies. Everything else is refused with a
// status, and the connection is closed after it.
#include <string>
#include <string_view>

struct HttpRequest {
  std::string method;  // GET or HEAD (others are parsed, then refused)
  std::string path;    // the target up to '?'
  bool http11 = false;
  bool keepAlive = false;  // HTTP/1.1 without "Connection: close", or 1.0 with keep-alive
};

constexpr size_t kMaxRequestTarget = 2048;
constexpr size_t kMaxHeaderCount = 64;

// head: the bytes before the blank line that ends it. Returns 0 when the
// request may be served, else the status to answer (400, 413, 414, 431, 501, 505).
int ParseRequestHead(std::string_view head, HttpRequest& out);
