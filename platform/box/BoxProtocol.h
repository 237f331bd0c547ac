#pragma once
// How the client asks cuevora-box for a message box, and how the program
// answers. The program links nothing of the client, so this header stands
// alone: the client builds the arguments from it, the program reads them.
//
//   cuevora-box [--parent=PID] ICON BUTTONS TITLE TEXT
//
//   PID      the client's process id: the box ends when that process does
//   ICON     error | warning | information
//   BUTTONS  ok | okcancel | yesno
//   TITLE    UTF-8, at most kMaxTitleBytes, no control characters
//   TEXT     UTF-8, at most kMaxTextBytes, no control characters but tab,
//            line feed and carriage return
//
// The exit status names the button pressed (closing the box presses the
// Escape key's button). The codes stay clear of those a program gives when it
// fails on its own: 1 (the address sanitizer), 23 (the leak checker), 66 (the
// thread sanitizer), 126 and 127 (it could not be run), 128 and up (signals).
#include <cstddef>
#include <string_view>

namespace box {

constexpr const char* kProgramName = "cuevora-box";
constexpr std::string_view kParentOption = "--parent=";
constexpr size_t kMaxTitleBytes = 512;
constexpr size_t kMaxTextBytes = 32 * 1024;

enum class Icon { Error, Warning, Information };
enum class Buttons { Ok, OkCancel, YesNo };

constexpr std::string_view kIconWords[] = {"error", "warning", "information"};
constexpr std::string_view kButtonWords[] = {"ok", "okcancel", "yesno"};

constexpr std::string_view Word(Icon icon) { return kIconWords[int(icon)]; }
constexpr std::string_view Word(Buttons buttons) { return kButtonWords[int(buttons)]; }

// The buttons' labels (UTF-8), in the box program and in the client's own
// fallback box alike.
constexpr const char* kLabelOk = "\xE7\xA1\xAE\xE5\xAE\x9A";      // 确定
constexpr const char* kLabelCancel = "\xE5\x8F\x96\xE6\xB6\x88";  // 取消
constexpr const char* kLabelYes = "\xE6\x98\xAF";                  // 是
constexpr const char* kLabelNo = "\xE5\x90\xA6";                   // 否

constexpr int kExitOk = 10;
constexpr int kExitCancel = 11;
constexpr int kExitYes = 12;
constexpr int kExitNo = 13;
constexpr int kExitRefused = 64;   // the arguments were refused: nothing was shown
constexpr int kExitNotShown = 69;  // no box could be shown (no display, no X server)

}  // namespace box
