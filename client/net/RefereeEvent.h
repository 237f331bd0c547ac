#pragma once
// Bits of the referee event set of a table snapshot. What each one shows on the
// table (pictures, referee lines) is the match flow's business.
#include <cstdint>

enum RefereeEvent : int32_t {
  EVENT_GAME_STARTED = 0x001,
  EVENT_0x002 = 0x002,
  EVENT_SHOW_VALUE = 0x004,      // the event value rises on the event seat's side
  EVENT_STRIKER_CONTINUES = 0x008,  // with the ball kind byte
  EVENT_0x010 = 0x010,
  EVENT_0x020 = 0x020,
  EVENT_0x040 = 0x040,
  EVENT_0x080 = 0x080,
  EVENT_0x100 = 0x100,
  EVENT_0x200 = 0x200,
  EVENT_CONCEDE = 0x400,  // concede announcement, about the event seat
};
