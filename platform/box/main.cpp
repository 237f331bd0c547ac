// cuevora-box: shows one message box and answers with its exit status
// (BoxProtocol.h). The client starts it rather than showing the box itself:
// SDL's X11 box forks the calling process, and a fork of the many-threaded
// client can hang on a lock another thread held at that moment. This program
// has a single thread, so the fork is harmless here.
#include <SDL.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/box/BoxRequest.h"

namespace {

pid_t g_self = 0;

// SDL draws the box in a forked child of this program: it ends with it, so
// no box outlives a client that was killed.
void TieForkedChildToThisProgram() {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != g_self) ::_exit(box::kExitNotShown);
}

}  // namespace

int main(int argc, char** argv) {
  box::BoxRequest request;
  std::string error;
  if (!box::ReadBoxRequest(argc, argv, request, error)) {
    std::fprintf(stderr, "cuevora-box: %s\n", error.c_str());
    return box::kExitRefused;
  }
  if (request.parent > 0) {
    // Killed when the client ends; a client gone before the signal was set
    // would never send it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != request.parent) {
      std::fprintf(stderr, "cuevora-box: its client has ended\n");
      return box::kExitNotShown;
    }
  }
  g_self = ::getpid();
  ::pthread_atfork(nullptr, nullptr, TieForkedChildToThisProgram);

  // The button ids are the exit statuses. The Escape key's button is also
  // the answer when the box is closed.
  std::vector<SDL_MessageBoxButtonData> buttons;
  switch (request.buttons) {
    case box::Buttons::Ok:
      buttons = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, box::kExitOk,
                  box::kLabelOk}};
      break;
    case box::Buttons::OkCancel:
      buttons = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, box::kExitOk, box::kLabelOk},
                 {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, box::kExitCancel, box::kLabelCancel}};
      break;
    case box::Buttons::YesNo:
      buttons = {{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, box::kExitYes, box::kLabelYes},
                 {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, box::kExitNo, box::kLabelNo}};
      break;
  }
  const std::string title(request.title);
  const std::string text(request.text);
  SDL_MessageBoxData data{};
  data.flags = request.icon == box::Icon::Error     ? SDL_MESSAGEBOX_ERROR
               : request.icon == box::Icon::Warning ? SDL_MESSAGEBOX_WARNING
                                                    : SDL_MESSAGEBOX_INFORMATION;
  data.title = title.c_str();
  data.message = text.c_str();
  data.numbuttons = int(buttons.size());
  data.buttons = buttons.data();
  int pressed = -1;
  if (SDL_ShowMessageBox(&data, &pressed) != 0) {
    std::fprintf(stderr, "cuevora-box: no message box could be shown: %s\n", SDL_GetError());
    return box::kExitNotShown;
  }
  return pressed < 0 ? buttons.back().buttonid : pressed;
}
