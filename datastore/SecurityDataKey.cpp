/*
 * Turns a market and a code into the text key of the data tables, and guesses the market from a
 * bare code; the StockKey overload formats through the other one, so both give the same form.
 */
#include "datastore/SecurityDataKey.h"

WORD InferMarketSlotOfCode(LPCSTR lpszCode)
{
    if (lpszCode == NULL)
        return 0;
    // A NUL fails the digit test, so a short code ends the loop before anything past it is read.
    for (int i = 0; i < 6; i++)
        if (lpszCode[i] < '0' || lpszCode[i] > '9')
            return 0;
    switch (lpszCode[0])
    {
    case '5': case '6': case '9': return MARKET_TYPE_SH;
    case '0': case '2': case '3': return MARKET_TYPE_SZ;
    default: return 0;
    }
}

CString MakeSecurityDataKey(WORD wMarketSlot, LPCSTR lpszCode)
{
    char szCode[7] = {};
    if (lpszCode != NULL)
        for (int i = 0; i < 6 && lpszCode[i] != '\0'; i++)
            szCode[i] = lpszCode[i];
    CString strCode(szCode);
    strCode.TrimRight(' ');
    CString strKey;
    // Slot 0x0100 with code 600000 gives "0100:600000".
    strKey.Format("%04X:%s", (unsigned)wMarketSlot, (LPCSTR)strCode);
    return strKey;
}

CString MakeSecurityDataKey(const StockKey& key)
{
    char szCode[7];
    return MakeSecurityDataKey(SecurityMarketSlot(key.wMarketType), StockCodeText(key, szCode));
}

CString SecurityCodeOf(const StockKey& key)
{
    char szCode[7];
    CString strCode(StockCodeText(key, szCode));
    strCode.TrimRight(' ');
    return strCode;
}
