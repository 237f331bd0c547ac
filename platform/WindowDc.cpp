/*
 * Maps window handles to their drawing targets without locking; GetDC asks IsWindow first, so an
 * entry left by a destroyed window yields null.
 */
#include "platform/WindowDc.h"

#include <map>

#include "platform/Window.h"

namespace {
std::map<HWND, HDC>& Dcs() {
  static std::map<HWND, HDC> dcs;
  return dcs;
}
}  // namespace

HDC GetDC(HWND window) {
  if (!window || !IsWindow(window)) return nullptr;
  auto it = Dcs().find(window);
  return it == Dcs().end() ? nullptr : it->second;
}

void SetWindowDc(HWND window, HDC dc) {
  if (!window) return;
  if (dc) Dcs()[window] = dc;
  else Dcs().erase(window);
}
