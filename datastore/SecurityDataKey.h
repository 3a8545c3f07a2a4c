// The key under which the finance and ex-rights tables keep a security's
// data: the market (class and exchange of the market-type word) and the
// code, so that Shanghai and Shenzhen securities of the same code (the
// index 000001 and the share 000001) never share data.
#pragma once
#include "fw/afx.h"
#include "base/StockKey.h"

// The market part of the key: the market-type word's class and exchange.
inline WORD SecurityMarketSlot(WORD wMarketType)
{
    return (WORD)(wMarketType & 0xFF00);
}

// The market of a code read from a file that names none: Shanghai for six
// digits beginning 5, 6 or 9, Shenzhen for 0, 2 or 3 (the A-, B-share and
// fund ranges of the two exchanges); 0 (market unknown) otherwise.
WORD InferMarketSlotOfCode(LPCSTR lpszCode);

// "XXXX:code": the slot in hexadecimal, the code up to six characters cut
// at its first NUL and trailing blanks.
CString MakeSecurityDataKey(WORD wMarketSlot, LPCSTR lpszCode);
CString MakeSecurityDataKey(const StockKey& key);
// The code text (at most six characters, no trailing blanks) of a key.
CString SecurityCodeOf(const StockKey& key);
