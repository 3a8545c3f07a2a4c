// Detail kinds: F1/F2, titles and the switch menu's entry.
#include "grid/tablewnd/DetailKinds.h"
#include "base/StockInfoRecord.h"
#include "base/StockKey.h"

namespace {

// The kind normalised for an index or another security.
long Normalise(long lKind, bool bIndex)
{
    // An index keeps only 0x65, 0x66 and 0x67; another security never keeps 0x66 or 0x67. The two
    // sets are mapped onto each other, so a table stays of the same sort when the security
    // changes: 0x62 becomes 0x67 on an index, and 0x67 becomes 0x62 again on a share. Unknown
    // kinds fall back to 0x66 or 0x61.
    if (bIndex)
    {
        switch (lKind)
        {
        case DETAIL_KIND_TICKS:
        case DETAIL_KIND_MINUTE_TICKS:
        case DETAIL_KIND_NONE: return DETAIL_KIND_INDEX_MINUTES;
        case DETAIL_KIND_SPREAD: return DETAIL_KIND_INDEX_FIVE_MINUTES;
        case DETAIL_KIND_DAYS:
        case DETAIL_KIND_INDEX_MINUTES:
        case DETAIL_KIND_INDEX_FIVE_MINUTES: return lKind;
        default: return DETAIL_KIND_INDEX_MINUTES;
        }
    }
    switch (lKind)
    {
    case DETAIL_KIND_NONE:
    case DETAIL_KIND_INDEX_MINUTES: return DETAIL_KIND_TICKS;
    case DETAIL_KIND_INDEX_FIVE_MINUTES: return DETAIL_KIND_SPREAD;
    case DETAIL_KIND_TICKS:
    case DETAIL_KIND_SPREAD:
    case DETAIL_KIND_MINUTE_TICKS:
    case DETAIL_KIND_DAYS:
    case DETAIL_KIND_BID_ASK: return lKind;
    default: return DETAIL_KIND_TICKS;
    }
}

} // namespace

BOOL SetDetailTableParams(StockInfoRecord* pRecord, int nCode)
{
    if (pRecord == NULL || (nCode != DETAIL_CODE_TICKS && nCode != DETAIL_CODE_SPREAD))
        return FALSE;
    pRecord->lValue = nCode == DETAIL_CODE_TICKS ? DETAIL_KIND_TICKS : DETAIL_KIND_SPREAD;
    pRecord->lKindWord = 0;
    return TRUE;
}

// Works from the kind held on entry and writes the new one into the record. The daily state lasts
// only while that kind is held: from 0x65, F2 on a share gives 0x62, and F1 then gives 0x61, not
// 0x65.
BOOL NextDetailKind(StockInfoRecord* pRecord, UINT nKey)
{
    if (pRecord == NULL || pRecord->lValue == DETAIL_KIND_KEEP)
        return FALSE;
    const bool bIndex = IsExchangeIndex(pRecord->key.wMarketType);
    const long lKind = pRecord->lValue;
    // Tested on the raw kind, since Normalise does not know 0x24 and 0x69 and would turn them into
    // ticks or index minutes. F1 takes all three to 0x65.
    const bool bDaily = lKind == 0x24 || lKind == DETAIL_KIND_DAYS || lKind == 0x69;
    if (nKey == VK_F1)
        pRecord->lValue = bDaily ? DETAIL_KIND_DAYS : bIndex ? DETAIL_KIND_INDEX_MINUTES : DETAIL_KIND_TICKS;
    else if (nKey == VK_F2)
        pRecord->lValue = bIndex ? DETAIL_KIND_INDEX_FIVE_MINUTES : DETAIL_KIND_SPREAD;
    else
        pRecord->lValue = Normalise(lKind, bIndex);
    return TRUE;
}

CString DetailKindTitle(long lKind, WORD wMarketType)
{
    // 0x90 must bypass Normalise, which would give it the title of a default kind; this way it
    // falls through to the empty title. Kind 0x64 is normalised first, so it gets the title of
    // 0x61 or 0x66.
    if (lKind != DETAIL_KIND_KEEP)
        lKind = Normalise(lKind, IsExchangeIndex(wMarketType));
    const WORD wGroup = (WORD)(wMarketType & 0xFF00);
    // Changes the local copy for the title only; the record's kind stays 0x65.
    if (lKind == DETAIL_KIND_DAYS && (wGroup == 0x5900 || wGroup == 0x5C00))
        lKind = DETAIL_KIND_TICKS;
    switch (lKind)
    {
    case DETAIL_KIND_TICKS: return "成交明细";
    case DETAIL_KIND_SPREAD: return "分价表";
    case DETAIL_KIND_MINUTE_TICKS: return "一分钟成交明细";
    case DETAIL_KIND_DAYS: return "日线成交明细";
    case DETAIL_KIND_INDEX_MINUTES: return "大盘一分钟成交明细";
    case DETAIL_KIND_INDEX_FIVE_MINUTES: return "大盘五分钟成交明细";
    case DETAIL_KIND_BID_ASK: return "买卖盘明细";
    default: return CString();
    }
}

// The kind is taken as it is, without normalising. The key offered is the one NextDetailKind
// answers with the table named in the text, so the two functions have to be changed together: on
// an index, 0x65 offers F2, which leads to 0x67.
BOOL DetailSwitchEntry(long lKind, WORD wMarketType, CString& strText, UINT& nKey)
{
    switch (lKind)
    {
    case DETAIL_KIND_TICKS:
    case DETAIL_KIND_MINUTE_TICKS:
        strText = "分价表", nKey = VK_F2;
        return TRUE;
    case DETAIL_KIND_SPREAD:
        strText = "成交明细", nKey = VK_F1;
        return TRUE;
    case DETAIL_KIND_DAYS:
        strText = IsExchangeIndex(wMarketType) ? "大盘五分钟成交明细" : "分价表", nKey = VK_F2;
        return TRUE;
    case DETAIL_KIND_INDEX_MINUTES:
        strText = "大盘五分钟成交明细", nKey = VK_F2;
        return TRUE;
    case DETAIL_KIND_INDEX_FIVE_MINUTES:
        strText = "大盘一分钟成交明细", nKey = VK_F1;
        return TRUE;
    default:
        strText.Empty();
        nKey = 0;
        return FALSE;
    }
}
