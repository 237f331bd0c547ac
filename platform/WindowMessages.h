#pragma once
// Window message numbers, keep their Windows values: the control tree's
// routing and the messages that cross subsystems are defined by them.
#include <cstdint>

// Standard messages.
constexpr uint32_t WM_NULL = 0x0000;
constexpr uint32_t WM_CREATE = 0x0001;
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_MOVE = 0x0003;
constexpr uint32_t WM_SIZE = 0x0005;
constexpr uint32_t WM_SETFOCUS = 0x0007;
constexpr uint32_t WM_KILLFOCUS = 0x0008;
constexpr uint32_t WM_SETTEXT = 0x000C;
constexpr uint32_t WM_PAINT = 0x000F;
constexpr uint32_t WM_CLOSE = 0x0010;
// wParam of a WM_CLOSE by which the system ends the program (a signal, the
// session closing): no question may hold it up. The window's own close
// button sends 0.
constexpr uintptr_t CLOSE_BY_SYSTEM = 1;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_ERASEBKGND = 0x0014;
constexpr uint32_t WM_SHOWWINDOW = 0x0018;
constexpr uint32_t WM_SETCURSOR = 0x0020;
constexpr uint32_t WM_SETICON = 0x0080;
constexpr uint32_t WM_NCDESTROY = 0x0082;
constexpr uint32_t WM_NCHITTEST = 0x0084;
constexpr uint32_t WM_NCLBUTTONDOWN = 0x00A1;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_IME_STARTCOMPOSITION = 0x010D;
constexpr uint32_t WM_IME_ENDCOMPOSITION = 0x010E;
constexpr uint32_t WM_IME_COMPOSITION = 0x010F;
constexpr uint32_t WM_SYSCOMMAND = 0x0112;
constexpr uint32_t WM_TIMER = 0x0113;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t WM_MBUTTONUP = 0x0208;
constexpr uint32_t WM_MBUTTONDBLCLK = 0x0209;
constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
constexpr uint32_t WM_DROPFILES = 0x0233;
constexpr uint32_t WM_MOUSEHOVER = 0x02A1;
constexpr uint32_t WM_MOUSELEAVE = 0x02A3;
constexpr uint32_t WM_USER = 0x0400;

// Private messages of this program.
constexpr uint32_t WM_NETLINK_EVENT = WM_USER + 10;       // 1034: socket readiness (AsyncSocket)
constexpr uint32_t WM_BALLS_STOPPED = WM_USER + 100;      // 0x464: every ball at rest
constexpr uint32_t WM_BALL_POTTED = WM_USER + 101;        // 0x465: wParam ball, lParam pocket
constexpr uint32_t WM_TUTORIAL_LINE = 1126;               // 0x466: show a tutorial line
constexpr uint32_t WM_SET_WALLPAPER = 1127;               // 0x467: lParam wallpaper index
constexpr uint32_t WM_SIMULATION_STEP = 2858;             // 0xB2A: one simulation tick at once
constexpr uint32_t WM_CONTROL_CLICKED = 3024;             // 0xBD0: wParam the button
constexpr uint32_t WM_ANIMATION_FINISHED = 3124;          // 0xC34: wParam the widget
constexpr uint32_t WM_SEND_CHAT_LINE = 5737;              // 0x1669: send the chat box text
constexpr uint32_t WM_SOUND_FINISHED = 13369;             // 0x3439: wParam sound id, lParam 0 ended / 1 stopped

// Timer id of the frame tick (WM_TIMER wParam).
constexpr uintptr_t FRAME_TIMER_ID = 6024;

// WM_NCHITTEST answers and WM_SYSCOMMAND commands.
constexpr intptr_t HTTRANSPARENT = -1;
constexpr intptr_t HTCLIENT = 1;
constexpr intptr_t HTCAPTION = 2;
constexpr uintptr_t SC_MINIMIZE = 0xF020;
constexpr uintptr_t SC_RESTORE = 0xF120;
constexpr uintptr_t ICON_SMALL = 0;

// Mouse message wParam flags.
constexpr uintptr_t MK_LBUTTON = 0x0001;
constexpr uintptr_t MK_RBUTTON = 0x0002;
constexpr uintptr_t MK_SHIFT = 0x0004;
constexpr uintptr_t MK_CONTROL = 0x0008;
constexpr uintptr_t MK_MBUTTON = 0x0010;

// Virtual-key codes (WM_KEYDOWN / WM_KEYUP wParam). Letters and digits use
// their upper-case ASCII values ('A' .. 'Z', '0' .. '9').
constexpr uintptr_t VK_BACK = 0x08;
constexpr uintptr_t VK_TAB = 0x09;
constexpr uintptr_t VK_RETURN = 0x0D;
constexpr uintptr_t VK_SHIFT = 0x10;
constexpr uintptr_t VK_CONTROL = 0x11;
constexpr uintptr_t VK_MENU = 0x12;
constexpr uintptr_t VK_PAUSE = 0x13;
constexpr uintptr_t VK_CAPITAL = 0x14;
constexpr uintptr_t VK_ESCAPE = 0x1B;
constexpr uintptr_t VK_SPACE = 0x20;
constexpr uintptr_t VK_PRIOR = 0x21;
constexpr uintptr_t VK_NEXT = 0x22;
constexpr uintptr_t VK_END = 0x23;
constexpr uintptr_t VK_HOME = 0x24;
constexpr uintptr_t VK_LEFT = 0x25;
constexpr uintptr_t VK_UP = 0x26;
constexpr uintptr_t VK_RIGHT = 0x27;
constexpr uintptr_t VK_DOWN = 0x28;
constexpr uintptr_t VK_INSERT = 0x2D;
constexpr uintptr_t VK_DELETE = 0x2E;
constexpr uintptr_t VK_F1 = 0x70;
constexpr uintptr_t VK_F5 = 0x74;
constexpr uintptr_t VK_F12 = 0x7B;

// A point packed into lParam: signed 16-bit x in the low word, y in the high.
constexpr intptr_t MakePointParam(int x, int y) {
  return intptr_t(int32_t(uint32_t(uint16_t(int16_t(x))) | (uint32_t(uint16_t(int16_t(y))) << 16)));
}
constexpr int PointParamX(intptr_t lParam) { return int16_t(uint16_t(uintptr_t(lParam) & 0xFFFF)); }
constexpr int PointParamY(intptr_t lParam) { return int16_t(uint16_t((uintptr_t(lParam) >> 16) & 0xFFFF)); }

// Two 16-bit halves packed into lParam (low word first), as the socket
// notices pack (event, error).
constexpr intptr_t MakeLongParam(uint16_t low, uint16_t high) {
  return intptr_t(int32_t(uint32_t(low) | (uint32_t(high) << 16)));
}
constexpr uint16_t LowWord(intptr_t v) { return uint16_t(uintptr_t(v) & 0xFFFF); }
constexpr uint16_t HighWord(intptr_t v) { return uint16_t((uintptr_t(v) >> 16) & 0xFFFF); }
