// Registration of the common control window classes.
#include "fw/CommCtrlInit.h"

namespace {
volatile LONG g_dwRegistered = 0;   // ICC_ flags already registered
}

BOOL AFXAPI AfxInitCommonControls(DWORD dwICC)
{
    if ((g_dwRegistered & (LONG)dwICC) == (LONG)dwICC)
        return TRUE;
    INITCOMMONCONTROLSEX icc;
    icc.dwSize = sizeof(icc);
    icc.dwICC = dwICC;
    if (!::InitCommonControlsEx(&icc))
        return FALSE;
    LONG old, now;
    do {
        old = g_dwRegistered;
        now = old | (LONG)dwICC;
    } while (::InterlockedCompareExchange(&g_dwRegistered, now, old) != old);
    return TRUE;
}
