/*
 * Holds the rules for the chart periods and builds the request that asks for their bars. Names and
 * older-bar factors come from one table indexed by period code, with the multi-day period computed
 * from its day count instead. The bar counts worked out here go into a PeriodRequest, which
 * BuildKLineRequestPacket joins to a packet head. The held count inside that block also tells
 * whether asking for older bars still makes sense.
 */
#include "chart/kline/KLinePeriods.h"
#include "base/PublicData.h"
#include "base/SysOptionItem.h"
#include "datastore/ExRights.h"
#include "market/PacketHead.h"
#include <stdlib.h>

namespace {

struct PeriodRow
{
    const char* pszName;
    int nOlderFactor;
};

// Row n - 1 belongs to period code n, so the order must not change. The factor is the number of
// 5-minute or day bars in one bar: 15 minutes are 3, 180 minutes are 36, a week is 5.
const PeriodRow s_aRows[10] = {
    {"1分钟", 1}, {"5分钟", 1}, {"15分钟", 3}, {"30分钟", 6}, {"60分钟", 12},
    {"日线", 1},   {"周线", 5},   {"月线", 30},   {"多日线", 10}, {"180分", 36},
};

} // namespace

int GetMultiDayCount()
{
    int nDays = 0;
    CPublicData* pData = GetDisplaySettings();
    if (pData != NULL)
    {
        SysOptionItem* pItem = pData->GetSysOption(KLINE_OPTION_MULTI_DAYS);
        if (pItem != NULL)
            nDays = atoi(pItem->m_strText);
    }
    // A missing option, or a text that atoi reads as 0, ends up here as 10 days.
    return nDays < 1 ? 10 : nDays;
}

CString GetKLinePeriodName(int nPeriod, int nMultiDays)
{
    CString strName;
    if (nPeriod == KLINE_PERIOD_MULTI)
        strName.Format("%d日线", nMultiDays < 1 ? 10 : nMultiDays);
    else if (nPeriod >= 1 && nPeriod <= 10)
        strName = s_aRows[nPeriod - 1].pszName;
    else
        strName = "日线";
    return strName;
}

int NextKLinePeriod(int nPeriod)
{
    if (nPeriod >= 1 && nPeriod <= 8)
        return nPeriod + 1;
    if (nPeriod == KLINE_PERIOD_MULTI)
        return 1;
    return KLINE_PERIOD_DAY;
}

int OlderBarFactor(int nPeriod, int nMultiDays)
{
    if (nPeriod == KLINE_PERIOD_MULTI)
        return nMultiDays < 1 ? 10 : nMultiDays;
    return nPeriod >= 1 && nPeriod <= 10 ? s_aRows[nPeriod - 1].nOlderFactor : 1;
}

bool IsDayBasedPeriod(int nPeriod)
{
    return nPeriod >= 6 && nPeriod <= 9;
}

long GetHeldBarCount(const PeriodRequest& block)
{
    long lHeld = 0;
    // The count lies across two adjacent 16-bit fields, so it is copied bytewise instead of read
    // through a cast pointer.
    memcpy(&lHeld, &block.wReserved1, sizeof(lHeld));
    return lHeld;
}

void SetHeldBarCount(PeriodRequest& block, long lHeld)
{
    memcpy(&block.wReserved1, &lHeld, sizeof(lHeld));
}

WORD WantedBarCount(int nVisible, WORD wMultiplier)
{
    // 50 visible bars with multiplier 3 ask for 150; 20 visible bars count as 80 first and ask for
    // 240. A multiplier of 0 counts as 1.
    long long llWanted = nVisible < KLINE_WANTED_MIN_VISIBLE ? KLINE_WANTED_FEW : nVisible;
    llWanted *= wMultiplier == 0 ? 1 : wMultiplier;
    if (llWanted > 0x7FFF)
        llWanted = KLINE_WANTED_MAX;
    return (WORD)llWanted;
}

int OlderBarCount(const PeriodRequest& block, int nFactor)
{
    const long lHeld = GetHeldBarCount(block);
    if (lHeld == -1)
        return 0;
    long long llCount = (long long)nFactor * 100;
    // Factor 3 with 1000 bars held gives 300, raised to 500, so that requests grow with the
    // history already loaded.
    if (llCount < lHeld / 2)
        llCount = lHeld / 2;
    if (llCount >= 0x8000)
        llCount = KLINE_WANTED_MAX;
    return (int)llCount;
}

std::vector<BYTE> BuildKLineRequestPacket(const PeriodRequest& block, const StockKey& key, BYTE cSerial,
                                          long lRequester)
{
    std::vector<BYTE> packet(KLINE_REQUEST_SIZE, 0);
    PacketHead head;
    memset(&head, 0, sizeof(head));
    head.wType = 0x0402;
    head.cRequestIndex = cSerial;
    head.lRequester = lRequester;
    head.key = key;
    head.nCount = 3;
    head.nOption = 0x0080;
    memcpy(packet.data(), &head, sizeof(head));
    // Works on a copy, so the caller's block keeps its own key.
    PeriodRequest body = block;
    body.key = key;
    memcpy(packet.data() + sizeof(PacketHead), &body, sizeof(body));
    return packet;
}

DWORD ChartExRightsMode()
{
    enum
    {
        OPTION_AUTO_EXRIGHTS = 0x40000,
        OPTION_BACKWARD = 0x80000,
    };
    CPublicData* pData = GetDisplaySettings();
    const DWORD dwOptions = pData != NULL ? pData->GetDisplayOptions() : 0;
    if ((dwOptions & OPTION_AUTO_EXRIGHTS) == 0)
        return 0;
    return (dwOptions & OPTION_BACKWARD) != 0 ? EXRIGHTS_BACKWARD : EXRIGHTS_FORWARD;
}
