// The module's handles: the instance the program runs as and the module its
// resources (strings, dialogs, menus, bitmaps) are loaded from.
#pragma once
#include "fw/FwDefs.h"

HINSTANCE AFXAPI AfxGetInstanceHandle();
void AFXAPI AfxSetInstanceHandle(HINSTANCE hInstance);
HINSTANCE AFXAPI AfxGetResourceHandle();
void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource);
// The module to load a resource of this type and name from (the resource
// module when it holds it, else the instance).
HINSTANCE AFXAPI AfxFindResourceHandle(LPCSTR lpszName, LPCSTR lpszType);
