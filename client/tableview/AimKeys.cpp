/*
 * Maps a virtual-key code to a single aiming step; any other key returns the default AimKey, for
 * which Any() is false.
 */
#include "client/tableview/AimKeys.h"

#include "platform/WindowMessages.h"

AimKey AimKeyFor(uintptr_t key, bool shift) {
  AimKey k;
  switch (key) {
    case VK_LEFT: k.turnDegrees = shift ? -0.1 : -1.0; break;
    case VK_RIGHT: k.turnDegrees = shift ? 0.1 : 1.0; break;
    case VK_UP: k.powerStep = shift ? 1 : 5; break;
    case VK_DOWN: k.powerStep = shift ? -1 : -5; break;
    case VK_SPACE: k.strike = true; break;
    default: break;
  }
  return k;
}
