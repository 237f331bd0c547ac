#pragma once
// Cursors from .cur files as SDL colour cursors. The caller keeps the cursor
// and frees it with SDL_FreeCursor; null means "use the default cursor".
#include <string_view>

#include "platform/CursorFile.h"

struct SDL_Cursor;

// A colour cursor with the decoded picture and hot spot; null (with one
// stderr line) when SDL refuses it.
SDL_Cursor* CreateColourCursor(const CursorFile& cursor);

// Reads, decodes and makes the cursor of a program path (GBK, '\' separators).
// A missing file gives null silently; a damaged one null and one stderr line.
SDL_Cursor* LoadCursorFromFile(std::string_view pathGbk);
