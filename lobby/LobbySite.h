#pragma once
// What the lobby serves: the page and its two files, and the table list.
//   GET /             the page
//   GET /lobby.js     its script;  GET /lobby.css  its style
//   GET /api/tables   the table list (TablesJson.h)
// Anything else is 404. The page may run only its own script and reach only
// its own origin (Content-Security-Policy), a second guard behind the
// script's own escaping of every name.
#include <functional>
#include <memory>
#include <string>

#include "http/HttpServer.h"

class LobbySite {
 public:
  using Tables = std::function<std::shared_ptr<const std::string>()>;
  explicit LobbySite(Tables tables);
  HttpResponse Handle(const HttpRequest& request) const;

 private:
  Tables tables_;
  std::shared_ptr<const std::string> index_, script_, style_;
};
