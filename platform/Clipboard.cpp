/*
 * Both directions convert the whole text on every call; SDL's buffer is converted first and then
 * freed.
 */
#include "platform/Clipboard.h"

#include <SDL.h>

#include "platform/Gbk.h"

bool SetClipboardGbk(std::string_view gbk) {
  return SDL_SetClipboardText(GbkToUtf8(gbk).c_str()) == 0;
}

std::string GetClipboardGbk() {
  char* text = SDL_GetClipboardText();
  if (!text) return {};
  std::string gbk = Utf8ToGbkDropping(text);
  SDL_free(text);
  return gbk;
}
