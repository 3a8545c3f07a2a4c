/*
 * Translates typed numbers and report parameters into reports and page commands. GetQuickCodeView
 * holds the code ranges and market tables; MapWizardNumberToCommand calls it without an output
 * record, just to learn whether a code is known, and then picks the command by range. For an empty
 * text it falls back on the key in the shared drag-data record.
 */
#include "pages/WizardNumbers.h"
#include "base/DragData.h"
#include <stdlib.h>

namespace {

// Indexed by the code itself; a zero entry means that the code has no report.
const WORD s_boardMarkets[10] = {0, 0x1101, 0x1102, 0x1201, 0x1202, 0x1103, 0x1203, 0x1208, 0, 0x1206};
const WORD s_rankMarkets[10] = {0x1141, 0x1101, 0x1102, 0x1201, 0x1202, 0x1103, 0x1203, 0x1104, 0x1204, 0x1206};
// Codes 80 to 89 (88 unknown).
const WORD s_multiMarkets[10] = {0x1141, 0x1101, 0x1102, 0x1201, 0x1202, 0x1103, 0x1203, 0x1208, 0, 0x1206};

int Set(QuickCodeView* pOut, long lKind, long lSelector, WORD wThird)
{
    pOut->lKind = lKind;
    pOut->lSelector = lSelector;
    pOut->nThird = (short)wThird;
    return 1;
}

} // namespace

int GetQuickCodeView(QuickCodeView* pOut, int nCode)
{
    QuickCodeView dummy;
    if (pOut == NULL)
        pOut = &dummy;
    pOut->lKind = 0;
    pOut->lSelector = 0;
    pOut->nThird = 0;
    if (nCode >= 1 && nCode <= 9 && s_boardMarkets[nCode] != 0)
        return Set(pOut, 130, 0x8100, s_boardMarkets[nCode]);
    if (nCode == 31)
        return Set(pOut, 272, 320, 0x120E);
    if (nCode >= 60 && nCode <= 69)
        return Set(pOut, 272, 320, s_rankMarkets[nCode - 60]);
    // Code 71 gives selector 28514 and code 76 gives 28519.
    if (nCode >= 71 && nCode <= 76)
        return Set(pOut, 80, nCode + 28443, 28513);
    if (nCode >= 80 && nCode <= 89 && s_multiMarkets[nCode - 80] != 0)
        return Set(pOut, 272, 330, s_multiMarkets[nCode - 80]);
    if (nCode >= 8000 && nCode <= 8999)
    {
        // For 8315 the high part 83 picks entry 3, market 0x1201, and 15 goes into the top byte
        // above 330. The test refuses 87nn and 88nn.
        int nHigh = nCode / 100;
        if (nHigh <= 86 || nHigh == 89)
            return Set(pOut, 272, ((long)(nCode % 100) << 24) | 330, s_multiMarkets[nHigh - 80]);
    }
    return 0;
}

int MapWizardNumberToCommand(const CString& strText, int nCode)
{
    if (nCode == 4101)
        return 26201;
    int nLength = strText.GetLength();
    // The mask drops the low four bits, so market types 0x1400 to 0x140F all match.
    if (nLength == 0)
        return (LastWizardChoice().key.wMarketType & 0xFFF0) == 0x1400 ? 26201 : -1;
    // Leading zeros vanish here, so "05" and "0005" both reach case 5 below, while a lone "5" is
    // taken as a quick code.
    int n = atoi(strText);
    if (nLength == 1)
    {
        if (n == 0)
            return 30121;
        return GetQuickCodeView(NULL, n) ? 26201 : -1;
    }
    if (nLength != 2 && nLength != 4)
        return -1;
    switch (n)
    {
    case 1:
    case 2:
        return 26023;
    case 5:
        return -5;
    case 6:
        return 26236;
    case 9:
        return 29797;
    case 10:
        return 28491;
    default:
        break;
    }
    if (!GetQuickCodeView(NULL, n))
        return -1;
    if (n >= 60 && n <= 69)
        return 26201;
    if (n >= 71 && n <= 76)
        return 28691;
    // Unknown codes such as 88 or 8712 were already refused above, so these ranges can be tested
    // whole.
    if ((n >= 80 && n <= 89) || (n / 100 >= 80 && n / 100 <= 89))
        return 29856;
    return -1;
}

int GetWizardRecordCommand(const StockInfoRecord* pRecord)
{
    if (pRecord == NULL)
        return -1;
    if (pRecord->lValue == 130)
        return 26201;
    if (pRecord->lValue == 272)
        return (pRecord->lKindWord & 0xFF) == 'J' ? 29856 : 26201;
    return -1;
}

DragDataParam& LastWizardChoice()
{
    // The one program-wide selection record: the page views read the typed
    // text and the chosen key from it when the wizard's Enter reaches them.
    return *GetDragData();
}
