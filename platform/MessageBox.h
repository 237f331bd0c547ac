#pragma once
// Modal message boxes with GBK text. Tests install a hook (or a
// MessageBoxRecorder) so that a box is recorded instead of shown.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

constexpr uint32_t MB_OK = 0x00;
constexpr uint32_t MB_OKCANCEL = 0x01;
constexpr uint32_t MB_YESNO = 0x04;
constexpr uint32_t MB_ICONERROR = 0x10;
constexpr uint32_t MB_ICONQUESTION = 0x20;
constexpr uint32_t MB_ICONWARNING = 0x30;
constexpr uint32_t MB_ICONINFORMATION = 0x40;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Shows the box and waits for the player; returns the button pressed (IDOK
// for a plain box, and when no display can show it: the text then goes to
// standard error). A null title shows "Cuevora". The box is drawn by the
// cuevora-box program beside this one, started for it (SDL's box in this
// process when that program is missing or fails); SIGTERM and SIGINT end the
// program and the box while it is open.
int ShowMessageBox(const char* textGbk, const char* titleGbk, uint32_t flags);

// While a hook is set, ShowMessageBox calls it instead and returns its answer.
using MessageBoxHook = std::function<int(const std::string& textGbk, const std::string& titleGbk, uint32_t flags)>;
void SetMessageBoxHook(MessageBoxHook hook);

// Records every box shown while it lives (answers IDOK).
class MessageBoxRecorder {
 public:
  struct Entry {
    std::string textGbk;
    std::string titleGbk;
    uint32_t flags;
  };
  MessageBoxRecorder();
  ~MessageBoxRecorder();
  std::vector<Entry> Entries() const;

 private:
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
};
