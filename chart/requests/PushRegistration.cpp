/*
 * Turns a list of securities into push registration packets, cutting long lists into several.
 * Append writes the full list as 0x0A01 packets, then filters it and writes what remains as 0x0209
 * packets, both through AppendRuns and Build. It expects keys already made distinct by
 * DistinctKeys and does not test for repeats itself. Each packet is a new[] block that passes to
 * the arrays' owner, with its length at the same index in the second array.
 */
#include "chart/requests/PushRegistration.h"
#include "base/StockEntry.h"
#include "market/PacketHead.h"
#include "market/ServerKind.h"
#include <algorithm>
#include <unordered_set>

namespace {

// The key as IsSameCode sees it: the market type and the code up to its
// first NUL, upper case.
unsigned long long NormalKey(const StockKey& key)
{
    // The type fills the top 16 bits and the six code bytes the lower 48. A code that ends early
    // is shifted to full width, so what follows its NUL does not count: "ab" gives the type, 'A',
    // 'B' and then 32 zero bits.
    unsigned long long n = key.wMarketType;
    for (int i = 0; i < 6; i++)
    {
        char c = key.szCode[i];
        if (c == '\0')
        {
            n <<= 8 * (6 - i);
            break;
        }
        if (c >= 'a' && c <= 'z')
            c = (char)(c - 'a' + 'A');
        n = (n << 8) | (BYTE)c;
    }
    return n;
}

void AppendRuns(WORD wType, BYTE cIndex, int nServerKind, const std::vector<StockKey>& keys, CPtrArray& packets,
                CDWordArray& lengths)
{
    size_t nAt = 0;
    // The body runs once even without keys, which gives the packet with count 0. 9000 keys give
    // runs of 4000, 4000 and 1000.
    do
    {
        int nRun = (int)std::min<size_t>(keys.size() - nAt, PUSH_REGISTER_MAX_STOCKS);
        int nLength = 0;
        BYTE* pPacket = PushRegistration::Build(wType, cIndex, nServerKind, keys.empty() ? NULL : &keys[nAt],
                                                nRun, &nLength);
        packets.Add(pPacket);
        lengths.Add((DWORD)nLength);
        nAt += nRun;
    } while (nAt < keys.size());
}

} // namespace

std::vector<StockKey> PushRegistration::DistinctKeys(const CPtrArray* pStocks)
{
    std::vector<StockKey> keys;
    if (pStocks == NULL)
        return keys;
    keys.reserve((size_t)pStocks->GetSize());
    for (INT_PTR i = 0; i < pStocks->GetSize(); i++)
    {
        const StockEntry* pEntry = static_cast<const StockEntry*>(pStocks->GetAt(i));
        if (pEntry != NULL)
            keys.push_back(pEntry->m_key);
    }
    return DistinctKeys(keys);
}

std::vector<StockKey> PushRegistration::DistinctKeys(const std::vector<StockKey>& keys)
{
    std::vector<StockKey> distinct;
    distinct.reserve(keys.size());
    std::unordered_set<unsigned long long> seen;
    seen.reserve(keys.size() * 2);
    for (const StockKey& key : keys)
    {
        if (seen.insert(NormalKey(key)).second)
            distinct.push_back(key);
    }
    return distinct;
}

bool PushRegistration::IsFuturesRegistered(WORD m)
{
    // The masks leave exactly three types: 0x4501, 0x4401 and 0x5900.
    return ((m & 0xFFF0) == 0x4500 && (m & 0xF) == 1) || ((m & 0xFFF0) == 0x4400 && (m & 0xF) == 1) ||
           m == 0x5900;
}

BYTE* PushRegistration::Build(WORD wType, BYTE cIndex, int nServerKind, const StockKey* pKeys, int nCount,
                              int* pnLength)
{
    const int nLength = 28 + 8 * nCount;
    BYTE* pPacket = new BYTE[nLength];
    memset(pPacket, 0, nLength);
    PacketHead* pHead = reinterpret_cast<PacketHead*>(pPacket);
    pHead->wType = wType;
    pHead->cRequestIndex = cIndex;
    pHead->cRouting = (BYTE)(nServerKind << 2);
    pHead->nCount = (short)nCount;
    if (nCount > 0)
        memcpy(pPacket + sizeof(PacketHead), pKeys, 8 * (size_t)nCount);
    *pnLength = nLength;
    return pPacket;
}

void PushRegistration::Append(BYTE cIndex, const std::vector<StockKey>& distinct, int nServerKind,
                              CPtrArray& packets, CDWordArray& lengths)
{
    AppendRuns(PUSH_REGISTER_ALL, cIndex, nServerKind, distinct, packets, lengths);
    std::vector<StockKey> futures;
    // Kind 0 and served kinds take every futures key; for another kind only its own securities
    // stay. The 0x0A01 packets above are not filtered.
    const bool bKindFilter = nServerKind != 0 && !IsKindServed(nServerKind);
    for (const StockKey& key : distinct)
    {
        if (!IsFuturesRegistered(key.wMarketType))
            continue;
        if (bKindFilter && GetServerKindOfStock(&key) != nServerKind)
            continue;
        futures.push_back(key);
    }
    AppendRuns(PUSH_REGISTER_FUTURES, cIndex, nServerKind, futures, packets, lengths);
}
