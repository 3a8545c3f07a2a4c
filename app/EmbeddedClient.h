// The program's main window run inside another program's window.
#pragma once
#include "fw/afxwin.h"

// The application's embedding entry with the page view (CViewCutPage) as the
// document template's view: the main window's handle, or null.
HWND EmbedClientInHost(HWND hHost);
