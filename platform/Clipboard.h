#pragma once
// The system clipboard. It holds UTF-8 text; the program works in GBK, so the
// text is converted on the way in and out. Needs the video subsystem (the OS
// window opens it; SDL's dummy driver keeps a clipboard of its own).
#include <string>
#include <string_view>

// Puts text (GBK) on the clipboard; false when the clipboard refused it.
bool SetClipboardGbk(std::string_view gbk);
// The clipboard's text as GBK; characters GBK cannot hold are left out.
std::string GetClipboardGbk();
