/*
 * Maps packets, securities and login types to server kinds, and keeps a connected flag and a
 * status word for each kind. A packet's kind comes from the routing byte that SetPacketServerKind
 * writes, or else from its security key. Each table slot is exchanged on its own, so a flag and
 * its status word do not change as one step.
 */
#include "market/ServerKind.h"
#include "market/PacketHead.h"

namespace
{
// Kinds index the tables directly, so SERVER_KIND_TRADE (7) has no slot: setters ignore it and
// getters give 0.
const int KIND_TABLE_SIZE = 7;
volatile LONG g_connected[KIND_TABLE_SIZE];
volatile LONG g_status[KIND_TABLE_SIZE];

struct KindRow
{
    int nKind;
    int nLoginType;
    int nStatusBit;
};
// The information kind has no status bit, so IsKindServed is false for it whatever word is stored.
const KindRow g_kinds[] = {
    { SERVER_KIND_QUOTE, 0x0102, 0x01 },   { SERVER_KIND_FUTURES, 0x0108, 0x08 },
    { SERVER_KIND_INFO, 0x010B, 0x00 },    { SERVER_KIND_FOREX, 0x0109, 0x10 },
    { SERVER_KIND_HK, 0x0107, 0x02 },      { SERVER_KIND_OVERSEAS, 0x010A, 0x04 },
};

bool InTable(int nKind)
{
    return nKind >= 0 && nKind < KIND_TABLE_SIZE;
}
} // namespace

int GetServerKindOfStock(const StockKey* pKey)
{
    if (pKey == NULL)
        return -1;
    switch (MarketClassOf(pKey->wMarketType))
    {
    case MARKET_CLASS_SHSZ: return SERVER_KIND_QUOTE;
    case MARKET_CLASS_FUTURES: return SERVER_KIND_FUTURES;
    case MARKET_CLASS_FOREX: return SERVER_KIND_FOREX;
    case MARKET_CLASS_HK: return SERVER_KIND_HK;
    case MARKET_CLASS_OVERSEAS: return SERVER_KIND_OVERSEAS;
    default: return -1;
    }
}

int GetServerKindOfPacket(const void* pPacket, int nLength)
{
    if (pPacket == NULL || nLength < 16)
        return -1;
    const BYTE* p = static_cast<const BYTE*>(pPacket);
    BYTE cRouting = p[3];
    // The upper six bits hold the kind with its sign: 0x0D gives 3, 0xFC gives -1.
    if (cRouting & 0xFC)
        return (int)(signed char)cRouting >> 2;
    WORD wType;
    memcpy(&wType, p, sizeof(wType));
    if (wType == PACKET_COMPOSITE || nLength < 28)
        return -1;
    StockKey key;
    memcpy(&key, p + offsetof(PacketHead, key), sizeof(key));
    if (key.wMarketType == 0)
        memcpy(&key, p + sizeof(PacketHead), sizeof(key));
    return GetServerKindOfStock(&key);
}

int GetServerKindOfLoginType(int nLoginType)
{
    for (const KindRow& row : g_kinds)
    {
        if (row.nLoginType == nLoginType)
            return row.nKind;
    }
    return 0;
}

int GetLoginTypeOfServerKind(int nKind)
{
    for (const KindRow& row : g_kinds)
    {
        if (row.nKind == nKind)
            return row.nLoginType;
    }
    return 0;
}

void SetPacketServerKind(void* pPacket, int nLength, int nLoginType)
{
    if (pPacket == NULL || nLength < 28)
        return;
    BYTE* p = static_cast<BYTE*>(pPacket);
    int nKind = GetServerKindOfLoginType(nLoginType);
    // For login type 0x010B (kind 3) a byte of 0x41 becomes 0x01 | 0x0C = 0x0D. An unknown login
    // type clears the upper bits, so GetServerKindOfPacket goes by the key.
    p[3] = (BYTE)((p[3] & 0x03) | ((nKind << 2) & 0xFC));
}

int ServerStatusCoversKind(int nKind, WORD wStatus)
{
    for (const KindRow& row : g_kinds)
    {
        // The result is the masked bit, not 1: kind 2 with word 0x0009 gives 8.
        if (row.nKind == nKind)
            return row.nStatusBit & wStatus;
    }
    return 0;
}

bool IsKindServed(int nKind)
{
    if (!InTable(nKind))
        return false;
    return ServerStatusCoversKind(nKind, (WORD)g_status[nKind]) != 0;
}

int SetLinkConnected(int nKind, int nFlag)
{
    if (nKind == -1)
    {
        for (int i = 0; i < KIND_TABLE_SIZE; i++)
            InterlockedExchange(&g_connected[i], 0);
        return 0;
    }
    if (!InTable(nKind))
        return 0;
    InterlockedExchange(&g_connected[nKind], nFlag);
    return nFlag;
}

int IsLinkConnected(int nKind)
{
    return InTable(nKind) ? (int)g_connected[nKind] : 0;
}

int SetServerStatus(int nKind, int nStatus)
{
    if (nKind == -1)
    {
        for (int i = 0; i < KIND_TABLE_SIZE; i++)
        {
            InterlockedExchange(&g_status[i], 0);
            // Clearing all statuses also drops the connected flags, while SetLinkConnected(-1)
            // leaves the status words.
            InterlockedExchange(&g_connected[i], 0);
        }
        return 0;
    }
    if (!InTable(nKind))
        return 0;
    // Only the low 16 bits are kept: 0x10008 is stored as 0x0008.
    InterlockedExchange(&g_status[nKind], (WORD)nStatus);
    return (WORD)nStatus;
}

int GetServerStatus(int nKind)
{
    return InTable(nKind) ? (int)g_status[nKind] : 0;
}
