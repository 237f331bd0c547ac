/*
 * Turns the command line of cuevora-box into a BoxRequest, stopping at the first argument that
 * fails and naming the reason in error. The optional parent comes first and shifts the four fixed
 * arguments by one. Fields are filled as they are read, so a refused request may be partly
 * written.
 */
#include "platform/box/BoxRequest.h"

#include <climits>

#include "platform/box/BoxText.h"

namespace box {
namespace {

// The position in the word table becomes the enum value, so both must keep the same order: yesno
// at index 2 gives Buttons::YesNo.
template <typename Kind, size_t N>
bool FindWord(std::string_view word, const std::string_view (&words)[N], Kind& kind) {
  for (size_t i = 0; i < N; ++i) {
    if (words[i] == word) {
      kind = Kind(i);
      return true;
    }
  }
  return false;
}

// A process id: decimal digits only, above 1 (not init) and within pid_t.
bool ReadPid(std::string_view digits, pid_t& pid) {
  // Ten digits are enough for INT_MAX (2147483647) and cannot overflow long long; 9999999999
  // passes here and fails the range check below.
  if (digits.empty() || digits.size() > 10) return false;
  long long value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value <= 1 || value > INT_MAX) return false;
  pid = pid_t(value);
  return true;
}

}  // namespace

bool ReadBoxRequest(int argc, const char* const* argv, BoxRequest& request, std::string& error) {
  int at = 1;
  if (argc > at && std::string_view(argv[at]).substr(0, kParentOption.size()) == kParentOption) {
    if (!ReadPid(std::string_view(argv[at]).substr(kParentOption.size()), request.parent)) {
      error = "the parent is not a process id";
      return false;
    }
    ++at;
  }
  if (argc - at != 4) {
    error = "usage: cuevora-box [--parent=PID] error|warning|information ok|okcancel|yesno TITLE TEXT";
    return false;
  }
  if (!FindWord(argv[at], kIconWords, request.icon)) {
    error = "unknown icon";
    return false;
  }
  if (!FindWord(argv[at + 1], kButtonWords, request.buttons)) {
    error = "unknown button set";
    return false;
  }
  // Both views point into argv, which must outlive the request.
  request.title = argv[at + 2];
  request.text = argv[at + 3];
  if (!IsBoxText(request.title, kMaxTitleBytes, TextKind::Title)) {
    error = "the title is too long, not UTF-8, or holds control characters";
    return false;
  }
  if (!IsBoxText(request.text, kMaxTextBytes, TextKind::Text)) {
    error = "the text is too long, not UTF-8, or holds control characters";
    return false;
  }
  return true;
}

}  // namespace box
