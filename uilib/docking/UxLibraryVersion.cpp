/*
 * Keeps the version as packed bytes and unpacks them into text: 0x02020201 shifted by 24, 16, 8
 * and 0 bits gives 2, 2, 2 and 1.
 */
#include "uilib/docking/UxLibraryVersion.h"

DWORD GetLibraryVersion(bool bShort)
{
    return bShort ? 0x0202 : 0x02020201;
}

CString FormatLibraryVersion(CString& strOut, char chSeparator)
{
    const DWORD dw = GetLibraryVersion(false);
    strOut.Format("%d%c%d%c%d%c%d", (int)((dw >> 24) & 0xFF), chSeparator, (int)((dw >> 16) & 0xFF), chSeparator,
        (int)((dw >> 8) & 0xFF), chSeparator, (int)(dw & 0xFF));
    return strOut;
}
