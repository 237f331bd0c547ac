/*
 * Chooses the answer to a request by its exact path. The page files are copied into shared strings
 * once, at construction, and later answers just share them. The table list is fetched through the
 * tables_ callback on each request, so it is as fresh as what that callback hands out.
 */
#include "lobby/LobbySite.h"

#include "lobby/WebFiles.h"

namespace {

// Each header ends in CRLF, because Handle appends further header lines straight after these.
const char kPageHeaders[] =
    "Content-Security-Policy: default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; "
    "img-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'\r\n"
    "Referrer-Policy: no-referrer\r\n"
    "X-Frame-Options: DENY\r\n";

std::shared_ptr<const std::string> Load(const char* name) {
  return std::make_shared<const std::string>(WebFile(name));
}

}  // namespace

LobbySite::LobbySite(Tables tables)
    : tables_(std::move(tables)), index_(Load("index.html")), script_(Load("lobby.js")), style_(Load("lobby.css")) {}

HttpResponse LobbySite::Handle(const HttpRequest& request) const {
  HttpResponse r;
  r.headers = kPageHeaders;
  if (request.path == "/api/tables") {
    r.contentType = "application/json";
    r.body = tables_();
    // The list keeps changing, so no cache may store it; the wildcard lets scripts from other
    // origins read it.
    r.headers += "Cache-Control: no-store\r\nAccess-Control-Allow-Origin: *\r\n";
  } else if (request.path == "/" || request.path == "/index.html") {
    r.contentType = "text/html; charset=utf-8";
    r.body = index_;
    r.headers += "Cache-Control: no-cache\r\n";
  } else if (request.path == "/lobby.js") {
    r.contentType = "text/javascript; charset=utf-8";
    r.body = script_;
    r.headers += "Cache-Control: no-cache\r\n";
  } else if (request.path == "/lobby.css") {
    r.contentType = "text/css; charset=utf-8";
    r.body = style_;
    r.headers += "Cache-Control: no-cache\r\n";
  } else {
    r.status = 404;
  }
  return r;
}
