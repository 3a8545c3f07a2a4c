// Server kinds: the numbers of the links and of the servers behind them
// (1 quotes, 2 futures, 3 information, 4 foreign exchange, 5 Hong Kong,
// 6 overseas, 7 trading), the mapping of packets and securities to them, and
// the program-wide connected flags and server status words (kinds 0..6).
#pragma once
#include "fw/afx.h"
#include "base/StockKey.h"

enum
{
    SERVER_KIND_QUOTE = 1,
    SERVER_KIND_FUTURES = 2,
    SERVER_KIND_INFO = 3,
    SERVER_KIND_FOREX = 4,
    SERVER_KIND_HK = 5,
    SERVER_KIND_OVERSEAS = 6,
    SERVER_KIND_TRADE = 7,
};

// By the key's market class; -1 for other classes and NULL.
int GetServerKindOfStock(const StockKey* pKey);
// The kind that must carry a packet; -1 when it cannot be told.
int GetServerKindOfPacket(const void* pPacket, int nLength);
// Stores the kind of a login type in bits 2-7 of the routing byte of a
// packet of 28 bytes or more (0 for other login types), keeping bits 0-1.
void SetPacketServerKind(void* pPacket, int nLength, int nLoginType);
// 0x0102 -> 1, 0x0108 -> 2, 0x010B -> 3, 0x0109 -> 4, 0x0107 -> 5,
// 0x010A -> 6; 0 for other values.
int GetServerKindOfLoginType(int nLoginType);
// The login type (link id) of a kind; 0 for kinds without one.
int GetLoginTypeOfServerKind(int nKind);
// The status bit of the kind ANDed with the word; 0 for kind 3 and kinds
// outside 1..6.
int ServerStatusCoversKind(int nKind, WORD wStatus);
// Whether the stored status word of the kind covers the kind itself.
bool IsKindServed(int nKind);
// Kind -1 clears every flag (returns 0); kinds 0..6 store the flag.
int SetLinkConnected(int nKind, int nFlag);
int IsLinkConnected(int nKind);
// Kind -1 clears both tables (returns 0); kinds 0..6 store the word.
int SetServerStatus(int nKind, int nStatus);
int GetServerStatus(int nKind);
