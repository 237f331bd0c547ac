#pragma once
// The text a message box may show: well-formed UTF-8 within a byte bound,
// without control characters (a text keeps its tab, line feed and carriage
// return; a title has none). The box program refuses anything else; the
// client makes its text fit before it asks.
#include <cstddef>
#include <string>
#include <string_view>

namespace box {

enum class TextKind { Title, Text };

bool IsBoxText(std::string_view utf8, size_t maxBytes, TextKind kind);

// utf8 made acceptable: a malformed sequence becomes U+FFFD, a control
// character a space, and a text longer than maxBytes is cut at a character
// boundary and ends in an ellipsis. *cut tells whether anything was cut.
std::string ToBoxText(std::string_view utf8, size_t maxBytes, TextKind kind, bool* cut = nullptr);

}  // namespace box
