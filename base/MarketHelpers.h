// Small shared rules about markets and securities: markets excluded by the
// client's parameter file, chart period types, the word for a traded item,
// futures trade kinds, hexadecimal text, the Hong Kong price step and the
// positions of quote fields. (The restricted-market set is in
// base/RestrictedMarkets.h.)
#pragma once
#include "fw/afx.h"

// Base period codes of chart periods.
enum
{
    PERIOD_BASE_DAY = 16,
    PERIOD_BASE_5MIN = 48,
    PERIOD_BASE_1MIN = 192,
    PERIOD_BASE_SECONDS = 224,
};

#define PERIOD_PROFILE_SECTION "多日线天数"

// 0-15 for '0'-'9', 'a'-'f', 'A'-'F'; 0 for any other character.
int HexDigitValue(char ch);
// Two characters per byte, first the high nibble; an odd last character
// alone gives the last byte.
CString HexToBytes(LPCSTR lpszText);

// 1 when the market (empty code) or the security is listed in the
// exclusion text decoded from Params\CheckParams.dat beside the program.
BOOL IsStockExcluded(WORD wMarketType, LPCSTR lpszCode);
// Forgets the kept exclusion text, so that the file is read again.
void ResetStockExclusions();

// 1 for a known period type with multiplier, base and (when asked) name and
// multi-period kind; 0 with the multiplier 1 otherwise. Type 9 reads the
// user's multi-period from the application profile.
BOOL GetPeriodTypeInfo(int nPeriodType, WORD& wMultiplier, WORD& wBase, CString* pName, int* pKind = NULL);

// "股票", "合约" (futures and overseas) or "货币" (foreign exchange).
CString GetTradedItemWord(WORD wMarketType);
CString GetFuturesTradeKindText(long lVolume, long lChange, BYTE cBuyer);
CString PadRight(LPCSTR lpszText, int nWidth);

// The tick size of a Hong Kong price; 0.05 for a market of kind 3.
float GetHKPriceStep(float fPrice, WORD wMarketType);
// Position of a quote field id in a quote value block; -1 for other ids.
int GetQuoteFieldIndex(int nFieldId);
