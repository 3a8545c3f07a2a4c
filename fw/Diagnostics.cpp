// Debug output helpers behind ASSERT and TRACE.
#include "fw/FwDefs.h"

// Formats assertion and trace text in stack buffers for the debugger; longer text is cut, and the
// last byte is zeroed because _snprintf and _vsnprintf may leave it unterminated.
void AFXAPI AfxAssertFailedLine(LPCSTR lpszFileName, int nLine)
{
    char sz[512];
    _snprintf(sz, sizeof(sz) - 1, "Assertion failed: %s(%d)\n", lpszFileName, nLine);
    sz[sizeof(sz) - 1] = 0;
    OutputDebugStringA(sz);
}

void AFX_CDECL AfxTrace(LPCSTR lpszFormat, ...)
{
    char sz[1024];
    va_list args;
    va_start(args, lpszFormat);
    _vsnprintf(sz, sizeof(sz) - 1, lpszFormat, args);
    va_end(args);
    sz[sizeof(sz) - 1] = 0;
    OutputDebugStringA(sz);
}
