#pragma once
// Window messages the simulation posts.
#include <cstdint>

// wParam = ball index, lParam = pocket number; once per ball that drops, in order.
constexpr uint32_t WM_BALL_POTTED = 0x400 + 101;
// wParam = 0, lParam = 0; once per shot, when every ball is at rest.
constexpr uint32_t WM_BALLS_STOPPED = 0x400 + 100;
