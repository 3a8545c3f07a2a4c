// The information tree's text request.
#include "market/TextRequest.h"
#include <string.h>

BYTE* BuildTextRequest(LPCSTR lpszText, BYTE cSerial, WORD& nSize, long lValue)
{
    nSize = 0;
    const size_t n = lpszText != NULL ? strlen(lpszText) : 0;
    // The counted part holds the value (4), the length (4), the text and one zero byte, hence n +
    // 9, rounded up to units of 8. For n = 3 that is 2 units and 36 bytes in all.
    const size_t nUnits = (n + 9 + 7) / 8;
    const size_t nTotal = 20 + 8 * nUnits;
    // The longest text that passes has 65503 bytes, giving 65532 in all.
    if (nTotal > 0xFFFF)
        return NULL;
    BYTE* p = new BYTE[nTotal];
    memset(p, 0, nTotal);
    const WORD wType = PACKET_TEXT_REQUEST, wUnits = (WORD)nUnits;
    const long lLength = (long)n;
    memcpy(p, &wType, 2);
    p[2] = cSerial;
    memcpy(p + 16, &wUnits, 2);
    memcpy(p + 20, &lValue, 4);
    memcpy(p + 24, &lLength, 4);
    if (n > 0)
        memcpy(p + 28, lpszText, n);
    nSize = (WORD)nTotal;
    return p;
}
