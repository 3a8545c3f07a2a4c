/*
 * Builds index requests, checks and decodes the answers and pushes, and turns keys and prices into
 * cursor targets, zoom levels and title items. For a full answer the record size comes from the
 * type, the count is checked against the packet length, and the records then go through the minute
 * reader in ascending order, since each minute leans on the one before. No state is kept here: the
 * running volume and the points belong to the caller.
 */
#include "chart/trend/IndexPageTools.h"
#include "chart/objects/KqBase.h"
#include "chart/painter/FigurePainter.h"
#include "chart/requests/RequestSubmitter.h"
#include "chart/side/CutRMainManager.h"
#include "chart/trend/TrendTypes.h"
#include "market/PimMain.h"
#include "chart/trend/PacketFields.h"
#include "chart/trend/TrendFigureTools.h"
#include "market/PacketHead.h"
#include "market/StockRules.h"
#include <algorithm>
#include <cstring>

namespace {
// The PUSH_ offsets count from the start of the found record, not of the packet. PUSH_READ_SIZE
// ends just behind the last field read, 92 + 4 = 96, and has to grow with any field added after
// it.
enum
{
    PUSH_MINUTE = 8,
    PUSH_HIGH = 36,
    PUSH_LOW = 40,
    PUSH_PRICE = 44,
    PUSH_VOLUME = 48,
    PUSH_BUY = 64,
    PUSH_SELL = 68,
    PUSH_RATIO = 74,
    PUSH_COUNT1 = 76,
    PUSH_COUNT2 = 78,
    PUSH_ADL = 92,
    PUSH_READ_SIZE = 96,
    COLOR_NAME_TEXT = 37,   // "名称文本"
    COLOR_FLAT = 19,        // "平盘"
};
} // namespace

BYTE* NewIndexRequest(WORD wType, BYTE cSerial, const CKqBase* pRequester, const StockKey& key)
{
    BYTE* pPacket = new BYTE[INDEX_REQUEST_SIZE];
    memset(pPacket, 0, INDEX_REQUEST_SIZE);
    PacketHead* pHead = reinterpret_cast<PacketHead*>(pPacket);
    pHead->wType = wType;
    pHead->cRequestIndex = cSerial;
    pHead->lRequester = RequesterFieldOf(pRequester);
    pHead->key = key;
    pHead->nCount = 1;
    // The second copy of the key goes directly behind the header, so header and key together must
    // fit in INDEX_REQUEST_SIZE or this writes past the buffer.
    memcpy(pPacket + sizeof(PacketHead), &key, sizeof(StockKey));
    return pPacket;
}

int IndexRecordSize(WORD wType)
{
    switch (wType)
    {
    case 0x0703: return 8;
    case 0x0704: return 12;
    case 0x0702:
    case 0x0705:
    case 0x0706: return 16;
    default: return 0;
    }
}

int IndexAnswerCount(const BYTE* pPacket, int nLength, int nRecordSize)
{
    if (pPacket == NULL || nRecordSize <= 0 || nLength < INDEX_ANSWER_RECORDS)
        return -1;
    const int n = packetfields::Short(pPacket + INDEX_ANSWER_COUNT);
    // The sum is made in 64 bits so that a large count cannot overflow it. With 16-byte records
    // and a length of 260, a count of 10 needs 100 + 160 = 260 and passes, while 11 needs 276 and
    // gives -1.
    if (n < 0 || (long long)INDEX_ANSWER_RECORDS + (long long)n * nRecordSize > nLength)
        return -1;
    return n;
}

void SubmitIndexBatch(CKqView* pView, BYTE cSerial, CPtrArray& packets, CDWordArray& lengths, CPtrArray& stocks,
                      bool bCompanion, bool bMainData)
{
    // Both additions come before the submit so that what they append goes out with the batch.
    if (bCompanion)
        CCutRMainManager::AddCompanionRequests(pView, cSerial, packets, lengths, &stocks);
    CPimMain* pMain = bMainData ? GetPimMain(pView) : NULL;
    if (pMain != NULL)
        pMain->AddBatchRequests(&stocks, &packets, &lengths);
    SubmitRequests(cSerial, &packets, &lengths, &stocks, 1);
    // Frees whatever the list holds by now, so each packet in it must come from new BYTE[]. Only
    // the packet list is emptied; lengths and stocks keep their entries.
    for (INT_PTR i = 0; i < packets.GetSize(); i++)
        delete[] static_cast<BYTE*>(packets[i]);
    packets.RemoveAll();
}

long TakeIndexAnswerMinute(const BYTE* pRecord, int i, TrendPoint* pPoints, double* pdLastCumVolume,
                           long lFirstFallback)
{
    const long lPrice = packetfields::Long(pRecord);
    const double dCum = packetfields::Dword(pRecord + 4);
    long lVolume = 0;
    // The stored value is a running maximum, so a dip is not counted again on the way up: from 0,
    // cumulative volumes of 500, 800, 0, 750 and 900 give minute volumes of 500, 300, 0, 0 and
    // 100.
    if (dCum != 0)
    {
        lVolume = dCum > *pdLastCumVolume ? (long)(dCum - *pdLastCumVolume) : 0;
        *pdLastCumVolume = std::max(*pdLastCumVolume, dCum);
    }
    TrendPoint& point = pPoints[i];
    point.nFlags = 0;
    point.lExtra = 0;
    if (lVolume > 0 || lPrice > 0)
        point.lPrice = lPrice;
    else if (i > 0)
        point = pPoints[i - 1];
    else
        point.lPrice = lFirstFallback;
    return lVolume;
}

int ReadIndexPush(CKqBase* pFinder, const BYTE* pPacket, int nLength, const StockKey& key, IndexPushRecord* pOut)
{
    if (pFinder == NULL || pPacket == NULL || pOut == NULL || nLength < 20)
        return -1;
    const BYTE* pFound = NULL;
    if (pFinder->FindQuoteRecordByKey(pPacket, nLength, &pFound, &key) < 0 || pFound == NULL)
        return -1;
    const long long llAvailable = (long long)(pPacket + nLength - pFound);
    // The record must reach through the cumulative volume, 52 bytes. Later fields may be cut off
    // and then come from the zeroed copy: with 72 bytes left, buy and sell are whole while the
    // ratio, the counts and the last field read 0.
    if (llAvailable < PUSH_VOLUME + 4)
        return -1;
    BYTE abRecord[PUSH_READ_SIZE] = {};
    memcpy(abRecord, pFound, (size_t)std::min<long long>(PUSH_READ_SIZE, llAvailable));
    // Going through WORD keeps the minute from turning negative when its top bit is set.
    pOut->nMinute = (WORD)packetfields::Short(abRecord + PUSH_MINUTE);
    pOut->lHigh = packetfields::Long(abRecord + PUSH_HIGH);
    pOut->lLow = packetfields::Long(abRecord + PUSH_LOW);
    pOut->lPrice = packetfields::Long(abRecord + PUSH_PRICE);
    pOut->dwCumVolume = packetfields::Dword(abRecord + PUSH_VOLUME);
    pOut->lBuy = packetfields::Long(abRecord + PUSH_BUY);
    pOut->lSell = packetfields::Long(abRecord + PUSH_SELL);
    pOut->lAdl = packetfields::Long(abRecord + PUSH_ADL);
    pOut->nRatio = packetfields::Short(abRecord + PUSH_RATIO);
    pOut->nCount1 = packetfields::Short(abRecord + PUSH_COUNT1);
    pOut->nCount2 = packetfields::Short(abRecord + PUSH_COUNT2);
    return 0;
}

// *pnTarget is written only for Escape and for a move over at least one point, so the caller
// should give it a value before the call.
int IndexCursorTarget(UINT nKey, bool bCtrl, int nCursor, int nFirst, int nVisible, int nCount, int* pnTarget)
{
    // At least 1, so that Ctrl still moves the cursor when fewer than four points are shown: 240
    // shown points give 60, three give 1.
    const int nQuarter = std::max(1, nVisible / 4);
    int nTarget;
    switch (nKey)
    {
    case VK_ESCAPE: *pnTarget = -1; return 0;
    case VK_END: nTarget = bCtrl ? nCount - 1 : std::min(nFirst + nVisible - 1, nCount - 1); break;
    case VK_HOME: nTarget = bCtrl ? 0 : nFirst; break;
    case VK_LEFT:
        nTarget = nCursor - (bCtrl ? nQuarter : 1);
        // A step past the left end is left unhandled when the window already starts at point 0;
        // otherwise the cursor goes to point 0, even though that lies outside the window.
        if (nTarget < 0)
        {
            if (nFirst == 0)
                return 0;
            nTarget = 0;
        }
        break;
    case VK_RIGHT: nTarget = std::min(nCount - 1, nCursor + (bCtrl ? nQuarter : 1)); break;
    default: return 0;
    }
    if (nCount <= 0)
        return 1;   // nothing to move over: the key is still the cursor's
    *pnTarget = std::max(0, std::min(nCount - 1, nTarget));
    return 1;
}

int ZoomStepOfKey(int nKey)
{
    return nKey == VK_UP ? 1 : nKey == VK_DOWN ? -1 : 0;
}

int NextZoomLevel(int nLevel, int nStep)
{
    // A negative level becomes 0 whatever the step is, even a step of 0, so callers should rule
    // out other keys first.
    const int nNext = nLevel < 0 ? 0 : nLevel + nStep;
    return nNext < 0 || nNext > 7 ? nLevel : nNext;
}

int MakeIndexTitle(const StockEntry& entry, int nPointCount, long lLastPrice, long lBasePrice, TitleValueItem items[3])
{
    items[0].strText = entry.GetName();
    items[0].dValue = 0.0;
    items[0].crColor = TrendItemColor(COLOR_NAME_TEXT);
    items[0].nDecimals = 0;
    items[0].cFlags = 0;
    // Without points only items[0] has been filled; the caller must go by the returned count.
    if (nPointCount <= 0)
        return 1;
    // Values in the index's own price unit (100 for the test market's
    // indexes, 1000 for others): a fixed factor would be right for one only.
    const int nUnit = std::max(1, GetPriceUnit(&entry.m_key));
    const int nColor = lLastPrice > lBasePrice ? (int)TREND_COLOR_RISE : lLastPrice == lBasePrice ? (int)COLOR_FLAT : (int)TREND_COLOR_FALL;
    // The change keeps its sign: the marker after it points down for a fall.
    const double adValues[2] = {(double)lLastPrice / nUnit, (double)((long long)lLastPrice - lBasePrice) / nUnit};
    // Item 1 is the last value and item 2 the change: with a unit of 100, a last price of 312345
    // and a base of 312000 they read 3123.45 and 3.45. Only the change carries the marker flag.
    for (int i = 1; i < 3; ++i)
    {
        items[i].strText.Empty();
        items[i].dValue = adValues[i - 1];
        items[i].crColor = TrendItemColor(nColor);
        items[i].nDecimals = 2;
        items[i].cFlags = i == 2 ? 1 : 0;
    }
    return 3;
}
