// The prices the 系统选股 window reads from the quote answers of its hits:
// the real-time answer (0x0201) and the pushed quotes (0x0A02), whatever
// the counts claim. Each input is read both ways.
#include "FuzzHelpers.h"
#include "features/screening/ScreeningQuotes.h"
#include <string.h>

using namespace fuzz;

namespace {

const WORD kTypes[3] = {0x1101, 0x1100, 0x2101};
const char* const kCodes[3] = {"600001", "000001", "00005"};

void AddKey(Bytes& b, int i)
{
    StockKey key;
    memset(&key, 0, sizeof(key));
    key.wMarketType = kTypes[i];
    memcpy(key.szCode, kCodes[i], strlen(kCodes[i]));
    Add(b, key);
}

Bytes Head(WORD wType, short nCount)
{
    Bytes b(20, 0);
    memcpy(&b[0], &wType, 2);
    memcpy(&b[16], &nCount, 2);
    return b;
}

void ScreeningSeeds(std::vector<Bytes>& seeds)
{
    // Real-time records of a share (112-byte body), an index (80) and a
    // Hong Kong security (108); the last one cut short.
    Bytes quotes = Head(0x0201, 3);
    const int kBodies[3] = {112, 80, 108};
    for (int i = 0; i < 3; i++)
    {
        AddKey(quotes, i);
        Bytes rest(24 + kBodies[i], 0);
        const long lOpen = 990 + i, lNewest = 1100 + i;
        memcpy(&rest[24], &lOpen, 4);
        memcpy(&rest[36], &lNewest, 4);
        if (i == 2)
            rest.resize(rest.size() / 2);
        Add(quotes, rest);
    }
    seeds.push_back(quotes);
    Bytes push = Head(0x0A02, 4);
    for (int i = 0; i < 3; i++)
    {
        AddKey(push, i);
        const long lNewest = 1000 + 10 * i;
        Add(push, lNewest);
        push.resize(push.size() + 20, 0);
    }
    seeds.push_back(push);
}

void RunScreening(const BYTE* pData, size_t nSize)
{
    const long lBytes = nSize > 0x7FFFFFFF ? 0x7FFFFFFF : (long)nSize;
    std::vector<ScreeningQuote> quotes;
    const int nQuotes = ReadRealTimeQuotes(pData, lBytes, quotes);
    const int nPushed = ReadPushedQuotes(pData, lBytes, quotes);
    long lSum = 0;
    for (const ScreeningQuote& quote : quotes)
        lSum += quote.lNewest + quote.lOpen + quote.key.szCode[5];
    if ((size_t)(nQuotes + nPushed) != quotes.size())
        abort();
    (void)lSum;
}

} // namespace

FUZZ_TARGET(screening, "answer.screening", "answer", ScreeningSeeds, RunScreening, NULL, NULL);
