/*
 * Builds the multi-stock request packet, then reads, restamps or frees it. The builder first
 * filters the entries into a key list, because the packet's size and its count field both depend
 * on how many pass. The caller owns the new[] packet, and FreeRequestPackets is the matching
 * delete[].
 */
#include "pages/StockListRequest.h"
#include "base/StockEntry.h"
#include "market/PacketHead.h"
#include "market/ServerKind.h"
#include "pages/RequestRoad.h"
#include <vector>

BYTE* BuildStockListRequest(WORD wType, BYTE cSerial, int nServerKind, const CPtrArray& stocks, int* pnLength)
{
    std::vector<StockKey> keys;
    for (INT_PTR i = 0; i < stocks.GetSize(); i++)
    {
        const StockEntry* pEntry = (const StockEntry*)stocks[i];
        if (pEntry == NULL)
            continue;
        StockKey key;
        key.SetFromStock(pEntry);
        if (g_nUseSeveralServers != 0 && GetServerKindOfStock(&key) != nServerKind)
            continue;
        // With one server, any kind but the quote kind ends up as a packet with a count of 0.
        if (g_nUseSeveralServers == 0 && nServerKind != SERVER_KIND_QUOTE)
            continue;
        // A count field holds at most this many.
        if (keys.size() >= 0x7FFF)
            break;
        keys.push_back(key);
    }
    // Two keys give 20 + 16 + 8 = 44 bytes.
    int nLength = (int)(sizeof(PacketHead) + 8 * keys.size() + 8);
    BYTE* pPacket = new BYTE[(size_t)nLength];
    memset(pPacket, 0, (size_t)nLength);
    PacketHead head = {};
    head.wType = wType;
    head.cRequestIndex = cSerial;
    head.cRouting = (BYTE)(nServerKind << 2);
    head.nCount = (short)keys.size();
    memcpy(pPacket, &head, sizeof(head));
    if (!keys.empty())
        memcpy(pPacket + sizeof(PacketHead), keys.data(), 8 * keys.size());
    if (pnLength != NULL)
        *pnLength = nLength;
    return pPacket;
}

short StockListRequestCount(const BYTE* pPacket)
{
    short nCount = 0;
    if (pPacket != NULL)
        memcpy(&nCount, pPacket + offsetof(PacketHead, nCount), sizeof(nCount));
    return nCount;
}

void StampStockListRequest(BYTE* pPacket, WORD wType, int nServerKind)
{
    PacketHead* pHead = (PacketHead*)pPacket;
    pHead->wType = wType;
    // Routing 0x07 restamped with kind 2 becomes 0x0B: the low bits 3 stay, and 2 << 2 is added.
    pHead->cRouting = (BYTE)((pHead->cRouting & 0x03) | ((nServerKind & 0x3F) << 2));
}

void FreeRequestPackets(CPtrArray& packets)
{
    for (INT_PTR i = 0; i < packets.GetSize(); i++)
        delete[] (BYTE*)packets[i];
    packets.RemoveAll();
}
