/*
 * Turns the text of a request head into an HttpRequest, or into the HTTP status that refuses it.
 * ParseRequestHead checks the request line first, then walks the header lines and stops at the
 * first problem, so the order of the checks decides which status the client gets. Header names are
 * checked but not stored; only those that announce a body or steer the connection have an effect.
 * The result is built in a local object and reaches the caller only on success.
 */
#include "http/HttpRequest.h"

#include <cctype>

namespace {

bool IsTokenChar(char c) {
  // The cast matters: isalnum is undefined for negative values, which a plain char above 0x7F can
  // be.
  if (std::isalnum(uint8_t(c))) return true;
  switch (c) {
    case '!': case '#': case '$': case '%': case '&': case '\'': case '*': case '+':
    case '-': case '.': case '^': case '_': case '`': case '|': case '~':
      return true;
    default:
      return false;
  }
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(uint8_t(a[i])) != std::tolower(uint8_t(b[i]))) return false;
  return true;
}

// For "keep-alive, close" the first item ends at the comma at index 10 and the second is trimmed
// to "close". The last item ends at the list's size, so start becomes size + 1 and the loop stops.
bool ContainsTokenNoCase(std::string_view list, std::string_view token) {
  size_t start = 0;
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    if (comma == std::string_view::npos) comma = list.size();
    std::string_view item = list.substr(start, comma - start);
    while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.remove_prefix(1);
    while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.remove_suffix(1);
    if (EqualsNoCase(item, token)) return true;
    start = comma + 1;
  }
  return false;
}

}  // namespace

int ParseRequestHead(std::string_view head, HttpRequest& out) {
  HttpRequest r;
  size_t lineEnd = head.find('\n');
  std::string_view line = head.substr(0, lineEnd);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

  // Request line: METHOD SP TARGET SP VERSION, single spaces.
  const size_t sp1 = line.find(' ');
  if (sp1 == std::string_view::npos || sp1 == 0 || sp1 > 16) return 400;
  const size_t sp2 = line.find(' ', sp1 + 1);
  if (sp2 == std::string_view::npos) return 400;
  const std::string_view method = line.substr(0, sp1);
  const std::string_view target = line.substr(sp1 + 1, sp2 - sp1 - 1);
  // A third space stays in the version, so "HTTP/1.1 x" matches neither known version and gets
  // 505.
  const std::string_view version = line.substr(sp2 + 1);
  for (char c : method)
    if (!IsTokenChar(c)) return 400;
  if (target.size() > kMaxRequestTarget) return 414;
  if (target.empty() || target[0] != '/') return 400;
  for (char c : target)
    if (uint8_t(c) <= 0x20 || uint8_t(c) >= 0x7F) return 400;
  if (version == "HTTP/1.1") r.http11 = true;
  else if (version != "HTTP/1.0") return version.rfind("HTTP/", 0) == 0 ? 505 : 400;
  r.method = std::string(method);
  r.path = std::string(target.substr(0, target.find('?')));

  bool closeAsked = false, keepAliveAsked = false;
  size_t headers = 0;
  // lineEnd is the index of the newline that ended the previous line; npos means the head ran out
  // without one.
  while (lineEnd != std::string_view::npos && lineEnd + 1 < head.size()) {
    const size_t start = lineEnd + 1;
    lineEnd = head.find('\n', start);
    line = head.substr(start, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) break;
    if (++headers > kMaxHeaderCount) return 431;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) return 400;
    const std::string_view name = line.substr(0, colon);
    for (char c : name)
      if (!IsTokenChar(c)) return 400;  // also refuses folded lines and a space before the colon
    std::string_view value = line.substr(colon + 1);
    for (char c : value)
      if ((uint8_t(c) < 0x20 && c != '\t') || c == 0x7F) return 400;
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    // The server removes only the head from its buffer, so the bytes of an accepted body would be
    // parsed as the next request.
    if (EqualsNoCase(name, "Content-Length")) {
      // No request of the lobby has a body; a zero length is harmless.
      if (value != "0") return 413;
    } else if (EqualsNoCase(name, "Transfer-Encoding")) {
      return 413;
    } else if (EqualsNoCase(name, "Connection")) {
      if (ContainsTokenNoCase(value, "close")) closeAsked = true;
      if (ContainsTokenNoCase(value, "keep-alive")) keepAliveAsked = true;
    }
  }
  // "close" wins when both options are sent, in either version.
  r.keepAlive = r.http11 ? !closeAsked : keepAliveAsked && !closeAsked;
  out = std::move(r);
  return 0;
}
