/*
 * Turns a decoded cursor picture into an SDL cursor, either directly or from a path whose file is
 * read, decoded and passed on. Every failure gives null; a missing file and a pixel buffer that
 * does not fit the picture size do so without a stderr line.
 */
#include "platform/CursorImage.h"

#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/Files.h"

SDL_Cursor* CreateColourCursor(const CursorFile& cursor) {
  // SDL takes the buffer as height rows of width * 4 bytes without knowing its length, so the
  // length must match: a 32 x 32 picture needs exactly 4096 bytes.
  if (cursor.width <= 0 || cursor.height <= 0 ||
      cursor.rgba.size() != size_t(cursor.width) * size_t(cursor.height) * 4)
    return nullptr;
  // SDL copies the pixels into the cursor, so the surface may borrow them.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(cursor.rgba.data()), cursor.width,
                                                            cursor.height, 32, cursor.width * 4,
                                                            SDL_PIXELFORMAT_ABGR8888);
  if (surface == nullptr) {
    std::fprintf(stderr, "cursor: %s\n", SDL_GetError());
    return nullptr;
  }
  SDL_Cursor* result = SDL_CreateColorCursor(surface, cursor.hotX, cursor.hotY);
  SDL_FreeSurface(surface);
  if (result == nullptr) std::fprintf(stderr, "cursor: %s\n", SDL_GetError());
  return result;
}

SDL_Cursor* LoadCursorFromFile(std::string_view pathGbk) {
  std::vector<uint8_t> bytes;
  // Tested before reading so that a missing file stays silent while an unreadable one is reported.
  if (!FileExists(pathGbk)) return nullptr;
  // A cursor file is a few kilobytes; anything over 1 MiB is not one.
  if (!ReadWholeFile(pathGbk, bytes, 1u << 20)) {
    std::fprintf(stderr, "cursor %.*s: cannot be read\n", int(pathGbk.size()), pathGbk.data());
    return nullptr;
  }
  CursorFile cursor;
  std::string error;
  if (!DecodeCursorFile(bytes.data(), bytes.size(), &cursor, &error)) {
    std::fprintf(stderr, "cursor %.*s: %s\n", int(pathGbk.size()), pathGbk.data(), error.c_str());
    return nullptr;
  }
  return CreateColourCursor(cursor);
}
