#pragma once
// A failure to set up the connection, carrying the text the start-up error
// box shows (UTF-8 here; converted to GBK where it is shown).
#include <stdexcept>
#include <string>

class LinkError : public std::runtime_error {
 public:
  explicit LinkError(const std::string& text) : std::runtime_error(text) {}
};
