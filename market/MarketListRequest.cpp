/*
 * Walks the market table map under the tables lock to collect the markets known locally and to
 * build the request packet that lists them. Both functions use the same test for a known market,
 * so their counts follow one rule. The link id only decides which of those markets get an entry,
 * not how long the packet is.
 */
#include "market/MarketListRequest.h"
#include "market/MarketTable.h"
#include "market/MarketTableMap.h"
#include "market/MarketTablesLock.h"
#include "market/PacketHead.h"

namespace {

// The market class of a link's markets; 0: none.
WORD MarketClassOfLink(int nLinkId)
{
    switch (nLinkId)
    {
    case 258: return 0x1000;
    case 263: return 0x2000;
    case 264: return 0x4000;
    case 265: return 0x8000;
    case 266: return 0x5000;
    default: return 0;
    }
}

bool IsKnownMarket(WORD wType, const MarketTable* pTable)
{
    return pTable != NULL && pTable->m_lDate != 0 && wType != 0x1400 && wType != 0xF000;
}

} // namespace

int CollectKnownMarketTypes(CWordArray* pTypes)
{
    if (pTypes != NULL)
        pTypes->RemoveAll();
    int nCount = 0;
    CMarketTablesLock lock;
    GetMarketTableMap().ForEachTable([&](WORD wType, MarketTable* pTable) {
        if (!IsKnownMarket(wType, pTable))
            return;
        if (pTypes != NULL)
            pTypes->Add(wType);
        nCount++;
    });
    return nCount;
}

BYTE* BuildMarketListRequest(long lRequester, int nSerial, short* pnSize, int nSizeKind, int nLinkId)
{
    const WORD wClass = MarketClassOfLink(nLinkId);
    const bool bBare = nSizeKind == MARKET_LIST_REQUEST_BARE;
    // One pass under the lock, so the count and the entries agree.
    CMarketTablesLock lock;
    struct Entry { WORD wType; long lChecksum; };
    CArray<Entry, const Entry&> entries;
    int nKnown = 0;
    GetMarketTableMap().ForEachTable([&](WORD wType, MarketTable* pTable) {
        if (!IsKnownMarket(wType, pTable))
            return;
        nKnown++;
        // A type belongs to a class by its top four bits: 0x1100 counts under 0x1000. With class 0
        // or the bare form nothing is listed, though nKnown still grows.
        if (!bBare && wClass != 0 && (wType & 0xF000) == wClass)
            entries.Add(Entry{wType, pTable->m_lCrc});
    });

    const int nCount = nKnown + 2;
    // Sized by all known markets, not by the entries: 5 known with 2 listed gives 20 + 7 x 8 = 76
    // bytes, the entries end at byte 40 and the rest stays zero.
    const int nLength = (int)sizeof(PacketHead) + nCount * 8;
    BYTE* pPacket = new BYTE[nLength];
    memset(pPacket, 0, nLength);
    PacketHead head = {};
    head.wType = PACKET_MARKET_INIT;
    head.cRequestIndex = (BYTE)nSerial;
    head.lRequester = lRequester;
    head.nCount = (short)nCount;
    memcpy(pPacket, &head, sizeof(head));
    if (!bBare)
    {
        const short nEntries = (short)entries.GetSize();
        const WORD wMarker = MARKET_LIST_REQUEST_MARKER;
        memcpy(pPacket + 20, &nEntries, 2);
        memcpy(pPacket + 22, &wMarker, 2);
        for (INT_PTR i = 0; i < entries.GetSize(); i++)
        {
            BYTE* p = pPacket + 24 + i * 8;
            memcpy(p, &entries[i].wType, 2);
            memcpy(p + 4, &entries[i].lChecksum, 4);
        }
    }
    if (pnSize != NULL)
        *pnSize = (short)nLength;
    return pPacket;
}
