/*
 * Turns the two kinds of quote answer into key and price records. Both readers require a whole
 * head, then stop at the signed count or at the end of the bytes that arrived, whichever comes
 * first. They append, so a caller that wants only this answer's records passes an empty vector.
 */
#include "features/screening/ScreeningQuotes.h"
#include "base/RealTimeRecord.h"
#include <string.h>

namespace {

const long HEAD_SIZE = 20;
const long COUNT_OFFSET = 16;
const long OPEN_OFFSET = 32;
const long NEWEST_OFFSET = 44;
const long PUSH_RECORD_SIZE = 32;
const long PUSH_NEWEST_OFFSET = 8;

template <class T>
T Read(const BYTE* p)
{
    T value;
    memcpy(&value, p, sizeof(value));
    return value;
}

} // namespace

int ReadRealTimeQuotes(const BYTE* pAnswer, long lBytes, std::vector<ScreeningQuote>& quotes)
{
    if (pAnswer == NULL || lBytes < HEAD_SIZE)
        return 0;
    const int nCount = Read<short>(pAnswer + COUNT_OFFSET);
    long lPos = HEAD_SIZE;
    int nRead = 0;
    for (int i = 0; i < nCount; i++)
    {
        if (lBytes - lPos < REALTIME_ENTRY_HEAD)
            break;
        const StockKey key = Read<StockKey>(pAnswer + lPos);
        const long lRecord = REALTIME_ENTRY_HEAD + GetRealTimeBodySize(key.wMarketType);
        // A record under 44 + 4 = 48 bytes could not hold the newest price. Stopping here also
        // ensures that lPos moves forward in each round.
        if (lRecord < NEWEST_OFFSET + (long)sizeof(long) || lBytes - lPos < lRecord)
            break;
        ScreeningQuote quote;
        quote.key = key;
        quote.lOpen = Read<long>(pAnswer + lPos + OPEN_OFFSET);
        quote.lNewest = Read<long>(pAnswer + lPos + NEWEST_OFFSET);
        quotes.push_back(quote);
        nRead++;
        lPos += lRecord;
    }
    return nRead;
}

int ReadPushedQuotes(const BYTE* pAnswer, long lBytes, std::vector<ScreeningQuote>& quotes)
{
    if (pAnswer == NULL || lBytes < HEAD_SIZE)
        return 0;
    const long lCount = Read<short>(pAnswer + COUNT_OFFSET);
    const long lWhole = (lBytes - HEAD_SIZE) / PUSH_RECORD_SIZE;
    // With a count of 5 and 100 bytes, (100 - 20) / 32 leaves 2 records to read; a negative count
    // reads none.
    const long lRecords = lCount < lWhole ? lCount : lWhole;
    for (long i = 0; i < lRecords; i++)
    {
        const BYTE* pRecord = pAnswer + HEAD_SIZE + i * PUSH_RECORD_SIZE;
        ScreeningQuote quote;
        quote.key = Read<StockKey>(pRecord);
        quote.lOpen = 0;
        quote.lNewest = Read<long>(pRecord + PUSH_NEWEST_OFFSET);
        quotes.push_back(quote);
    }
    return lRecords > 0 ? (int)lRecords : 0;
}
