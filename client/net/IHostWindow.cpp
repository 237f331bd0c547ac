/*
 * Holds one process-wide pointer; setting it takes no reference.
 */
#include "client/net/IHostWindow.h"

namespace {
IHostWindow* g_hostWindow = nullptr;
}

IHostWindow* HostWindow() { return g_hostWindow; }
void SetHostWindow(IHostWindow* host) { g_hostWindow = host; }
