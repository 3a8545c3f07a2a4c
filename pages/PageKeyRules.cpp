// The page views' record key rules.
#include "pages/PageKeyRules.h"
#include <stdlib.h>
#include <string.h>

int StepIndexKind(int nKind, BOOL bDown)
{
    if (nKind < 16 || nKind > 34)
        return -1;
    if (bDown)
    {
        // The plain step may land on a skipped kind and is then moved on: 17 gives 18 and becomes
        // 19, 20 gives 21 and becomes 24, 34 gives 35 and becomes 16. A skipped kind is still
        // accepted as input: 22 gives 23, so 24.
        int k = nKind + 1;
        if (k == 18)
            k = 19;
        else if (k == 27)
            k = 28;
        else if (k >= 21 && k <= 23)
            k = 24;
        else if (k >= 30 && k <= 32)
            k = 33;
        else if (k > 34)
            k = 16;
        return k;
    }
    // The mirror image: 24 gives 23 and becomes 20, 16 gives 15 and becomes 34.
    int k = nKind - 1;
    if (k == 18)
        k = 17;
    else if (k == 27)
        k = 26;
    else if (k >= 21 && k <= 23)
        k = 20;
    else if (k >= 30 && k <= 32)
        k = 29;
    else if (k < 16)
        k = 34;
    return k;
}

int CycleMarketIndexKind(int nKind, WORD wMarketType, BOOL bNext)
{
    static const int kShanghai[] = {17, 18, 21, 22, 23};
    static const int kShenzhen[] = {26, 27, 30, 31, 32};
    if (nKind < 16 || nKind > 34)
        return 0;
    const int* pCycle;
    // The low four bits of the market type are ignored, so 0x1101 uses the 0x1100 cycle.
    switch (wMarketType & 0xFFF0)
    {
    case 0x1100:
        pCycle = kShanghai;
        break;
    case 0x1200:
        pCycle = kShenzhen;
        break;
    default:
        return 0;
    }
    // Adding 4 modulo 5 steps back without a negative index: from 17 at index 0 it reaches index
    // 4, kind 23.
    for (int i = 0; i < 5; ++i)
        if (pCycle[i] == nKind)
            return pCycle[bNext ? (i + 1) % 5 : (i + 4) % 5];
    return 0;
}

BOOL ToggleTrendAnalysis(StockInfoRecord& record, int nIndexKindOfStock, BOOL bUnit)
{
    const long K = record.lValue;
    const DWORD F = (DWORD)record.lKindWord;
    if ((K >= 16 && K <= 23) || (K >= 25 && K <= 32) || K == 40)
    {
        record.lValue = 36;
        // The mask keeps the second and the top byte, clears the third and makes room for the new
        // low byte: 0x12340305 becomes 0x12000306.
        record.lKindWord = (long)((F & 0xFF00FF00u) | 6);
        return TRUE;
    }
    if (K == 36)
    {
        record.lValue = nIndexKindOfStock;
        record.lKindWord = (long)(F & 0xFF00FF00u);
        return TRUE;
    }
    if (K == 80 || K == 105 || K == 114 || K == 116)
    {
        record.lValue = 96;
        record.lKindWord = (long)((F & 0xFF00FF00u) | 48);
        return TRUE;
    }
    // The way back does not recall the kind it came from: 80, 114 and 116 also return as 105. In a
    // unit the whole high word becomes 2, so 0x12000230 gives 0x00020206, otherwise 0x12000206.
    if (K == 96)
    {
        record.lValue = 105;
        DWORD dwHigh = bUnit ? 2u : ((F >> 16) & 0xFF00u);
        record.lKindWord = (long)((dwHigh << 16) | (F & 0xFF00u) | 6);
        return TRUE;
    }
    return FALSE;
}

int NextPeriodCode(int nPeriod, BOOL bNext)
{
    if (bNext)
    {
        switch (nPeriod)
        {
        case 1: return 2;
        case 2: return 3;
        case 3: return 4;
        case 4: return 5;
        case 6: return 7;
        case 7: return 8;
        case 8: return 9;
        case 9: return 1;
        // Serves code 5 and also codes outside 1 to 9; in the backward table the default serves 7
        // the same way.
        default: return 6;
        }
    }
    switch (nPeriod)
    {
    case 1: return 9;
    case 2: return 1;
    case 3: return 2;
    case 4: return 3;
    case 5: return 4;
    case 6: return 5;
    case 8: return 7;
    case 9: return 8;
    default: return 6;
    }
}

namespace {

// The record as technical analysis (kind 105) with the flags' low word; the
// high word 1 in an analysis unit, else the old one with its low byte 3.
void SetAnalysisFlags(StockInfoRecord& record, DWORD dwLow, BOOL bUnit)
{
    const DWORD F = (DWORD)record.lKindWord;
    const DWORD dwHigh = bUnit ? 1u : (((F >> 16) & 0xFF00u) | 3u);
    record.lValue = 105;
    record.lKindWord = (long)((dwHigh << 16) | dwLow);
}

} // namespace

void StepPeriod(StockInfoRecord& record, BOOL bNext, BOOL bUnit)
{
    const DWORD F = (DWORD)record.lKindWord;
    // From kind 96 no period is stepped: the low byte becomes 2 or 1 and the byte above it stays,
    // so 0x0230 gives 0x0202 on next. Other kinds lose that byte: 0x0206 gives 0x0007.
    if (record.lValue == 96)
        SetAnalysisFlags(record, (F & 0xFF00u) | (bNext ? 2u : 1u), bUnit);
    else
        SetAnalysisFlags(record, (DWORD)NextPeriodCode((int)(F & 0xFF), bNext), bUnit);
}

void ChoosePeriod(StockInfoRecord& record, int nPeriod, BOOL bUnit)
{
    SetAnalysisFlags(record, (DWORD)nPeriod, bUnit);
}

int WheelNotches(int nDelta)
{
    // A remainder is dropped, not carried over: 100 gives 0 and -250 gives -2.
    return nDelta / 120;
}

BOOL IsWheelPagingCode(int nPageCode)
{
    return (nPageCode >= 3 && nPageCode <= 9) || nPageCode == 17;
}

TypedCommandKind ClassifyTypedText(LPCSTR lpszText, int* pnValue)
{
    int nDummy;
    int& nValue = pnValue != NULL ? *pnValue : nDummy;
    nValue = 0;
    const size_t n = lpszText != NULL ? strlen(lpszText) : 0;
    if (n == 0)
        return TYPED_NONE;
    const int nNumber = atoi(lpszText);
    if (n == 1)
    {
        nValue = nNumber;
        if (lpszText[0] == '0')
            return TYPED_MAIN_MENU;
        return nNumber >= 1 && nNumber <= 9 ? TYPED_QUICK_CODE : TYPED_NONE;
    }
    bool bDigits = true;
    for (size_t i = 0; i < n; ++i)
        bDigits = bDigits && lpszText[i] >= '0' && lpszText[i] <= '9';
    // Two or four digits are numbers; letters (pinyin initials) name a
    // security at every length.
    if ((n == 2 || n == 4) && bDigits)
    {
        // Leading zeros vanish in the number, so "0058" reads as 58, block 7. What fits neither
        // range is a quick code, such as "09" as 9; three digits such as "600" do not get here and
        // name a security.
        if (nNumber >= 51 && nNumber <= 58)
        {
            nValue = nNumber - 51;
            return TYPED_SYSTEM_BLOCK;
        }
        if ((nNumber >= 1 && nNumber <= 8) || nNumber == 10)
        {
            nValue = nNumber;
            return TYPED_FUNCTION_KEY;
        }
        nValue = nNumber;
        return TYPED_QUICK_CODE;
    }
    return TYPED_SECURITY;
}
