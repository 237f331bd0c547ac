/*
 * Passes text entry calls on to SDL and keeps one process-wide composition, whose text and cursor
 * are replaced together and cleared when input stops.
 */
#include "platform/TextInput.h"

#include <SDL.h>

#include "platform/Gbk.h"

namespace {
std::string g_composition;
size_t g_compositionCursor = 0;

// Bytes of the first `chars` UTF-8 characters of text.
size_t Utf8Prefix(std::string_view text, int chars) {
  size_t i = 0;
  for (int n = 0; n < chars && i < text.size(); ++n) {
    // Steps over a lead byte, then its continuation bytes (10xxxxxx).
    ++i;
    while (i < text.size() && (uint8_t(text[i]) & 0xC0) == 0x80) ++i;
  }
  return i;
}
}  // namespace

void StartTextInput() { SDL_StartTextInput(); }

void StopTextInput() {
  SDL_StopTextInput();
  ClearComposition();
}

bool IsTextInputActive() { return SDL_IsTextInputActive() == SDL_TRUE; }

void SetTextInputRect(const RECT& rect) {
  SDL_Rect r{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
  SDL_SetTextInputRect(&r);
}

const std::string& CompositionText() { return g_composition; }

size_t CompositionCursor() { return g_compositionCursor; }

void SetCompositionUtf8(std::string_view utf8, int cursorChars) {
  g_composition = Utf8ToGbkDropping(utf8);
  // Converting just the text before the cursor gives its GBK offset: after one Chinese character,
  // 3 UTF-8 bytes become 2. A negative cursor means the end.
  size_t cursor = cursorChars < 0 ? utf8.size() : Utf8Prefix(utf8, cursorChars);
  g_compositionCursor = Utf8ToGbkDropping(utf8.substr(0, cursor)).size();
  if (g_compositionCursor > g_composition.size()) g_compositionCursor = g_composition.size();
}

void ClearComposition() {
  g_composition.clear();
  g_compositionCursor = 0;
}
