// Registration of the common control window classes: each wrapper asks for
// the classes it creates before its first window is made.
#pragma once
#include "fw/FwDefs.h"
#include <commctrl.h>

// Registers the common control classes named by the ICC_ flags once per
// process; later calls for classes already registered cost nothing.
BOOL AFXAPI AfxInitCommonControls(DWORD dwICC);
