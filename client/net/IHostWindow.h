#pragma once
// The shell window as the game reaches it (through HostWindow()).
#include <cstdint>

#include "interfaces/HResult.h"
#include "interfaces/WindowHandle.h"

struct IHostWindow {
  virtual void BringToTop() = 0;                    // slot 0
  virtual void RequestExit() = 0;                   // 1: leave, asking the game first
  virtual BOOL IsAlive() = 0;                       // 2: the shell window exists
  virtual void* GetInstance() = 0;                  // 3: the application object
  virtual HRESULT GetProgramDir(char* buf) = 0;     // 4: at most 255 bytes; null gives E_INVALIDARG
  virtual const char* ProgramDir() = 0;             // 5
  virtual void SetSmallIcon(void* icon) = 0;        // 6
  virtual void SetTitle(const char* text) = 0;      // 7: GBK
  virtual int GetTitle(char* buf, int size) = 0;    // 8: GBK, returns the length copied
  virtual HWND GetHwnd() = 0;                       // 9
  virtual int GetOwnUserId() = 0;                   // 10
  virtual int Send(uint8_t id, const void* body, uint16_t length) = 0;  // 11: as IGameSite::Send
};

// The process-wide host window the shell publishes while it initialises;
// null before that and after the shell is gone.
IHostWindow* HostWindow();
void SetHostWindow(IHostWindow* host);
