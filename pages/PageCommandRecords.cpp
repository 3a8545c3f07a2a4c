// Fixed page commands and their records.
#include "pages/PageCommandRecords.h"

namespace {
// The last three columns go to the record's lValue, lKindWord and key.wMarketType.
struct FixedCommand
{
    UINT nCommand;
    long lKind;
    DWORD dwFlags;
    WORD wMarket;
};
const FixedCommand kFixed[] = {
    {26202, 130, 0x8100, 0x1100}, {26203, 130, 0x8100, 0x1101}, {26204, 130, 0x8100, 0x1102},
    {26205, 130, 0x8100, 0x1104}, {26206, 130, 0x8100, 0x1105}, {26207, 130, 0x8100, 0x1103},
    {26211, 130, 0x8100, 0x1200}, {26212, 130, 0x8100, 0x1201}, {26213, 130, 0x8100, 0x1202},
    {26214, 130, 0x8100, 0x1204}, {26215, 130, 0x8100, 0x1205}, {26216, 130, 0x8100, 0x1203},
    {26229, 131, 0x8A00, 0x1101}, {26230, 131, 0x8B00, 0x1101}, {26231, 131, 0x8C00, 0x1101},
    {26232, 131, 0x8D00, 0x1101}, {27293, 272, 320, 0x1101},    {27294, 272, 320, 0x1102},
    {27295, 272, 320, 0x1103},    {27302, 272, 320, 0x1201},    {27303, 272, 320, 0x1202},
    {27304, 272, 320, 0x1203},
};
}

// Only these fields are written; the rest of the record keeps what the caller put there.
BOOL GetFixedPageCommandRecord(UINT nCommand, StockInfoRecord& record)
{
    for (const FixedCommand& c : kFixed)
        if (c.nCommand == nCommand)
        {
            record.lValue = c.lKind;
            record.lKindWord = (long)c.dwFlags;
            record.key.wMarketType = c.wMarket;
            return TRUE;
        }
    // All six commands give the same record, so it does not tell which one was chosen.
    if (nCommand >= 26221 && nCommand <= 26226)
    {
        record.lValue = 130;
        record.lKindWord = 0x8100;
        record.key.wMarketType = 0xFFFF;
        return TRUE;
    }
    // The market type is left as the caller had it.
    if (nCommand >= 27321 && nCommand <= 27331)
    {
        record.lValue = 272;
        // 27321 gives 64 | 0x100 = 320, the flags of the table's 272 rows, and 27331 gives 330.
        record.lKindWord = (long)((64 + (nCommand - 27321)) | 0x100);
        return TRUE;
    }
    return FALSE;
}

// Besides -1, 26201 is the one result for which GetFixedPageCommandRecord returns FALSE, so a
// caller cannot count on a record for number 5.
int PageCommandOfNumber(WPARAM wParam)
{
    switch (wParam)
    {
    case 1: return 26203;
    case 2: return 26204;
    case 3: return 26206;
    case 5: return 26201;
    case 6: return 26202;
    case 7: return 26205;
    case 10: return 26221;
    default: return -1;
    }
}
