// The push registrations that tell a server which securities to keep
// pushing: 0x0A01 lists every distinct security of a cycle's stock list,
// 0x0209 only the futures and overseas ones. Each is a PacketHead (index of
// the cycle, routing byte kind << 2, requester 0, key zero, count n) with n
// stock keys from offset 20 and 8 zero bytes: 28 + 8n bytes.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include "base/StockKey.h"
#include <vector>

enum : WORD
{
    PUSH_REGISTER_ALL = 0x0A01,
    PUSH_REGISTER_FUTURES = 0x0209,
};

enum
{
    // A composite's length table holds 16-bit lengths: a registration part
    // names at most this many securities (28 + 8 * 4000 bytes, room left for
    // a timing header), longer lists go into several parts.
    PUSH_REGISTER_MAX_STOCKS = 4000,
};

class PushRegistration
{
public:
    // The keys of a stock list (StockEntry pointers; nulls skipped), each
    // distinct security once (IsSameCode), first occurrence kept, in list
    // order; linear in the list's length.
    static std::vector<StockKey> DistinctKeys(const CPtrArray* pStocks);
    static std::vector<StockKey> DistinctKeys(const std::vector<StockKey>& keys);
    // Whether a security belongs in the 0x0209 registration.
    static bool IsFuturesRegistered(WORD wMarketType);
    // Appends the 0x0A01 parts and then the 0x0209 parts for the server
    // kind (an empty list still gives one part of each) as new[] packets.
    static void Append(BYTE cIndex, const std::vector<StockKey>& distinct, int nServerKind, CPtrArray& packets,
                       CDWordArray& lengths);
    // One registration packet of a type for a run of keys.
    static BYTE* Build(WORD wType, BYTE cIndex, int nServerKind, const StockKey* pKeys, int nCount, int* pnLength);
};
