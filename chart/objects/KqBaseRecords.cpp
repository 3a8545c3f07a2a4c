// The record matchers of CKqBase: they find the object's security in the
// records of an answer. Every walk stops at the header's record count and at
// the bytes received; a record that would run past them ends the walk.
#include "chart/objects/KqBase.h"
#include "base/StockEntry.h"
#include "datastore/KqDisk.h"
#include "market/PacketHead.h"
#include "market/StockKeyHelpers.h"
#include "market/StockLookup.h"

namespace {

enum
{
    // Records begin 20 bytes into the packet. The sized matchers return offsets counted from this
    // point, not from the start of the packet.
    RECORDS_OFFSET = 20,
    QUOTE_ENTRY_HEAD = 32,
};

// Copies the count out bytewise, so the packet needs no alignment. A negative count becomes 0 and
// the walks then make no pass. Callers must have checked that the header was received, since no
// length is known here.
int RecordCount(const BYTE* pPacket)
{
    short nCount = 0;
    memcpy(&nCount, pPacket + offsetof(PacketHead, nCount), sizeof(nCount));
    return nCount > 0 ? nCount : 0;
}

long ReadLong(const BYTE* p)
{
    long l = 0;
    memcpy(&l, p, sizeof(l));
    return l;
}

// Walks records whose size follows from the record itself (nFixed bytes,
// then a count at nCountAt of items of nItem bytes); the offset from 20 of
// the first whose key matches, or -1.
int FindSizedRecord(const BYTE* pPacket, int nLength, const StockKey* pKey, int nFixed, int nCountAt, int nItem)
{
    if (pPacket == NULL || pKey == NULL || nLength < RECORDS_OFFSET)
        return -1;
    const int nCount = RecordCount(pPacket);
    // The offset and the size are 64 bits wide because the item count comes from the packet:
    // 2147483647 items of 24 bytes would overflow an int, and the wrapped sum could pass the
    // length test.
    long long nOffset = RECORDS_OFFSET;
    for (int i = 0; i < nCount; i++)
    {
        if (nOffset + nFixed > nLength)
            return -1;
        const BYTE* pRecord = pPacket + nOffset;
        long lItems = ReadLong(pRecord + nCountAt);
        // A negative count would give a size that moves the walk backwards, so it ends the search.
        if (lItems < 0)
            return -1;
        // For a tick record (12 fixed bytes, items of 24) a count of 3 gives 12 + 72 = 84 bytes,
        // so a first record at 20 is followed by one at 104.
        long long nSize = nFixed + (long long)nItem * lItems;
        if (nOffset + nSize > nLength)
            return -1;
        StockKey key;
        memcpy(&key, pRecord, sizeof(key));
        // A match in the first record returns 0, so callers must compare with -1 and not test for
        // zero.
        if (IsSameCode(&key, pKey))
            return (int)(nOffset - RECORDS_OFFSET);
        nOffset += nSize;
    }
    return -1;
}

} // namespace

// Calls visit with the record's index and address for each record whose key matches; visit returns
// false to stop the walk. The address points into the packet.
template <class Visit>
void CKqBase::WalkQuoteRecords(const BYTE* pPacket, int nLength, const StockKey* pKey, Visit visit)
{
    if (pPacket == NULL || pKey == NULL || nLength < RECORDS_OFFSET)
        return;
    const int nCount = RecordCount(pPacket);
    long long nOffset = RECORDS_OFFSET;
    for (int i = 0; i < nCount; i++)
    {
        if (nOffset + QUOTE_ENTRY_HEAD > nLength)
            return;
        const BYTE* pRecord = pPacket + nOffset;
        StockKey key;
        memcpy(&key, pRecord, sizeof(key));
        // The body size depends on the market type in the record's own key. Without a positive
        // size the start of the next record is unknown, so the walk cannot skip this one and ends.
        int nBody = GetRealTimeBodySize(key.wMarketType);
        if (nBody <= 0 || nOffset + QUOTE_ENTRY_HEAD + nBody > nLength)
            return;
        if (IsSameCode(&key, pKey) && !visit(i, pRecord))
            return;
        nOffset += QUOTE_ENTRY_HEAD + nBody;
    }
}

int CKqBase::FindTickRecord(const BYTE* pPacket, int nLength, StockEntry* pStock)
{
    if (pStock == NULL)
        pStock = GetStock();
    if (pStock == NULL)
        return -1;
    return FindSizedRecord(pPacket, nLength, &pStock->m_key, 12, 8, 24);
}

int CKqBase::FindCountedRecord(const BYTE* pPacket, int nLength, StockEntry* pStock)
{
    if (pStock == NULL)
        pStock = GetStock();
    if (pStock == NULL)
        return -1;
    return FindSizedRecord(pPacket, nLength, &pStock->m_key, 20, 16, 8);
}

int CKqBase::FindQuoteRecord(const BYTE* pPacket, int nLength, const BYTE** ppOutRecord, StockEntry* pStock,
                             CPtrArray* pCollect, int)
{
    if (pStock == NULL)
        pStock = GetStock();
    if (pStock == NULL)
        return -1;
    // In collecting mode ppOutRecord stays untouched, and the result is the size of the
    // collection, which includes entries it held before the call.
    if (pCollect != NULL)
    {
        WalkQuoteRecords(pPacket, nLength, &pStock->m_key, [&](int, const BYTE* pRecord) {
            // The collection receives addresses inside the packet and no copies, so they are valid
            // only as long as the packet buffer.
            pCollect->Add((void*)pRecord);
            return true;
        });
        return (int)pCollect->GetSize();
    }
    if (ppOutRecord == NULL)
        return -1;
    return FindQuoteRecordByKey(pPacket, nLength, ppOutRecord, &pStock->m_key);
}

// Gives the index of the first match among all records of the packet, or -1. ppOutRecord is
// written only on a match, so the caller's old value survives a failed search.
int CKqBase::FindQuoteRecordByKey(const BYTE* pPacket, int nLength, const BYTE** ppOutRecord, const StockKey* pKey)
{
    int nFound = -1;
    WalkQuoteRecords(pPacket, nLength, pKey, [&](int nIndex, const BYTE* pRecord) {
        nFound = nIndex;
        if (ppOutRecord != NULL)
            *ppOutRecord = pRecord;
        return false;
    });
    return nFound;
}

int CKqBase::IsMyStockAnswer(const BYTE* pPacket, StockEntry* pStock)
{
    if (pStock == NULL)
        pStock = GetStock();
    if (pPacket == NULL || pStock == NULL)
        return 0;
    // The header's key is first resolved to a stock entry, and that entry's key is compared with
    // the object's. A market type of 0 or an unknown security counts as no match.
    StockKey key;
    memcpy(&key, pPacket + offsetof(PacketHead, key), sizeof(key));
    if (key.wMarketType == 0)
        return 0;
    StockEntry* pEntry = FindStockByKey(&key, TRUE);
    return pEntry != NULL && IsSameCode(&pEntry->m_key, &pStock->m_key) ? 1 : 0;
}
