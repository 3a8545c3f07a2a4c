/*
 * Locates Hong Kong quotes and static data in received packets, reads their fields and builds the
 * static request. ReadHKAnswer checks an event and hands back pointers into its packet, not
 * copies, so they last only as long as the packet does. The HKLong, HKWord and HKFloat readers
 * then take fields from those parts. The answer to a packet from MakeHKStaticRequest comes back
 * through ReadHKAnswer as the static kind.
 */
#include "chart/side/HKQuoteRecord.h"
#include "base/CommEventRecord.h"
#include "base/QuoteFormat.h"
#include "base/RealTimeRecord.h"
#include "base/StockEntry.h"
#include "chart/requests/AnswerFilters.h"
#include "chart/side/DrawRTable.h"
#include "chart/side/SideTexts.h"
#include "market/HKStaticData.h"
#include "market/PacketHead.h"
#include "market/PimMain.h"

// Copies bytes because a field may lie at an unaligned address. No length is checked here, so the
// caller must know that the offset plus 4 lies inside the data.
long HKLong(const BYTE* p, int nOffset)
{
    long l;
    memcpy(&l, p + nOffset, 4);
    return l;
}

WORD HKWord(const BYTE* p, int nOffset)
{
    WORD w;
    memcpy(&w, p + nOffset, 2);
    return w;
}

float HKFloat(const BYTE* p, int nOffset)
{
    float f;
    memcpy(&f, p + nOffset, 4);
    return f;
}

HKAnswerKind ReadHKAnswer(CDrawRTable* pTable, const CommEventRecord* pEvent, HKQuoteParts* pQuote,
                          const BYTE** ppStatic)
{
    if (pTable == NULL || pEvent == NULL || pEvent->lEvent != COMM_EVENT_DATA ||
        pEvent->lValue != COMM_DATA_COMPLETE || pEvent->pPacket == NULL ||
        pEvent->lReceived < (long)sizeof(PacketHead))
        return HK_ANSWER_NONE;
    StockEntry* pStock = pTable->GetStock();
    if (pStock == NULL || pTable->IsStyle(RTABLE_NO_MOUSE) || GetPimMain(pTable->m_pView) == NULL)
        return HK_ANSWER_NONE;
    const BYTE* pPacket = pEvent->pPacket;
    const int nLength = (int)pEvent->lReceived;
    if (!IsAnswerOfLastRequest(pPacket))
        return HK_ANSWER_NONE;
    const WORD wType = HKWord(pPacket, 0);
    // Handled before the IsMyStockAnswer test, since this type is matched by looking up the
    // stock's key among its records.
    if (wType == 0x0A01)
    {
        const BYTE* pRecord = NULL;
        if (GetRealTimeBodySize(pStock->m_key.wMarketType) != HK_BODY_SIZE ||
            pTable->FindQuoteRecordByKey(pPacket, nLength, &pRecord, &pStock->m_key) < 0 || pRecord == NULL ||
            pRecord < pPacket || pRecord + 32 + HK_BODY_SIZE > pPacket + nLength)
            return HK_ANSWER_NONE;
        // A record is an 8-byte key, a 24-byte head and the body, so the body starts at 32 and the
        // record needs 32 + 108 = 140 bytes.
        pQuote->pHead = pRecord + 8;
        pQuote->pBody = pRecord + 32;
        return HK_ANSWER_QUOTE;
    }
    if (!pTable->IsMyStockAnswer(pPacket, NULL))
        return HK_ANSWER_NONE;
    switch (wType)
    {
    case 0x0201:
    {
        // Only a first record with a Hong Kong body of its own.
        if (nLength < 20 + 32 + HK_BODY_SIZE || HKLong(pPacket, 16) <= 0)
            return HK_ANSWER_NONE;
        StockKey first;
        memcpy(&first, pPacket + 20, sizeof(first));
        if (GetRealTimeBodySize(first.wMarketType) != HK_BODY_SIZE)
            return HK_ANSWER_NONE;
        // The first record starts at packet offset 20, so its head is at 20 + 8 = 28 and its body
        // at 20 + 32 = 52; the shortest packet accepted is 160 bytes.
        pQuote->pHead = pPacket + 28;
        pQuote->pBody = pPacket + 52;
        return HK_ANSWER_QUOTE;
    }
    case 0x0301:
        // The body must fit whole behind its offset: 44 + 108 = 152 bytes here, 40 + 108 = 148 for
        // 0x0305.
        if (nLength < 44 + HK_BODY_SIZE)
            return HK_ANSWER_NONE;
        pQuote->pHead = pPacket + 20;
        pQuote->pBody = pPacket + 44;
        return HK_ANSWER_QUOTE;
    case 0x0305:
        if (nLength < 40 + HK_BODY_SIZE)
            return HK_ANSWER_NONE;
        pQuote->pHead = pPacket + 16;
        pQuote->pBody = pPacket + 40;
        return HK_ANSWER_QUOTE;
    case HK_STATIC_ANSWER:
        if (nLength < HK_STATIC_ANSWER_SIZE)
            return HK_ANSWER_NONE;
        *ppStatic = pPacket;
        return HK_ANSWER_STATIC;
    default:
        return HK_ANSWER_NONE;
    }
}

long TakeHKLotSize(const StockKey& key, const BYTE* pBody)
{
    long lLot = HKLong(pBody, 104);
    // A zero unit becomes 1 before it is stored, so the store and the caller get the same value.
    if (lLot == 0)
        lLot = 1;
    SetHKLotSize(&key, lLot);
    return lLot;
}

CString HKLargeNumberText(double dValue)
{
    const long lFlags = QUOTE_NO_PLUS | QUOTE_NO_MINUS;
    // The limits are exclusive: 1,500,000 becomes 1.5 million with M, while exactly 1,000,000 is
    // still divided by 1000 and gets K.
    if (dValue > 1000000.0)
        return QuoteTextDouble(dValue / 1000000.0, 0, 1, 2, lFlags) + "M";
    if (dValue > 1000.0)
        return QuoteTextDouble(dValue / 1000.0, 0, 1, 2, lFlags) + "K";
    return QuoteTextDouble(dValue, 0, 1, 0, lFlags);
}

BYTE* MakeHKStaticRequest(CDrawRTable* pTable, BYTE cIndex, int* pnLength)
{
    StockEntry* pStock = pTable != NULL ? pTable->GetStock() : NULL;
    if (pStock == NULL)
        return NULL;
    // The caller owns this array and must release it with delete[].
    BYTE* pPacket = new BYTE[HK_STATIC_REQUEST_SIZE];
    memset(pPacket, 0, HK_STATIC_REQUEST_SIZE);
    PacketHead* pHead = reinterpret_cast<PacketHead*>(pPacket);
    pHead->wType = HK_STATIC_ANSWER;
    pHead->cRequestIndex = cIndex;
    pHead->lRequester = RequesterFieldOf(pTable);
    pHead->key = pStock->m_key;
    pHead->nCount = 1;
    // The key is written twice: in the head, and after it as the single entry that nCount
    // announces.
    memcpy(pPacket + sizeof(PacketHead), &pStock->m_key, sizeof(StockKey));
    if (pnLength != NULL)
        *pnLength = HK_STATIC_REQUEST_SIZE;
    return pPacket;
}

float HKStaticRecordFloat(const StockKey& key, int nOffset)
{
    CHKStaticData* pStore = GetHKStaticData();
    int nLength = 0;
    const BYTE* pRecord = pStore != NULL ? pStore->LoadRecord(key, &nLength) : NULL;
    // The four bytes must lie inside the record: offset 132 needs a length of at least 136,
    // otherwise 0 is returned.
    if (pRecord == NULL || nOffset < 0 || nOffset + 4 > nLength)
        return 0.0f;
    return HKFloat(pRecord, nOffset);
}
