// The broker dialog's seat queue answer (0x0805): the walk over its groups
// of 8 + 12 m bytes must stay inside the bytes that came, whatever the
// counts say, and every group it hands on must lie whole inside them.
#include "FuzzHelpers.h"
#include "features/hongkong/SeatQueueAnswer.h"
#include <cstdlib>

using namespace fuzz;

namespace {

// nEntries is what the group claims and nWritten what really follows, so a seed can state a false
// count. pszSeat must hold four bytes.
void AddGroup(Bytes& b, const char* pszSeat, int32_t nEntries, int nWritten)
{
    b.insert(b.end(), pszSeat, pszSeat + 4);
    Add(b, nEntries);
    for (int i = 0; i < nWritten; i++)
    {
        SeatQueueEntry entry;
        memset(&entry, 0, sizeof(entry));
        entry.key.wMarketType = 0x2001;
        memcpy(entry.key.szCode, "00001", 5);
        entry.bySide = (BYTE)(i & 1);
        entry.byLevel = (BYTE)(i + 1);
        entry.byCount = 1;
        Add(b, entry);
    }
}

Bytes Head(int32_t nGroups)
{
    Bytes b(16, 0);
    PutAt(b, 0, (WORD)SEAT_QUEUE_ANSWER);
    Add(b, nGroups);
    return b;
}

void SeatQueueSeeds(std::vector<Bytes>& seeds)
{
    Bytes whole = Head(2);
    AddGroup(whole, "1000", 2, 2);
    AddGroup(whole, "1001", 3, 3);
    seeds.push_back(whole);
    // 0x10000000 entries of 12 bytes make 0xC0000000 bytes, more than a signed 32-bit size can
    // hold, with one entry really present.
    Bytes overlong = Head(0x7FFFFFFF);
    AddGroup(overlong, "1000", 0x10000000, 1);
    seeds.push_back(overlong);
    Bytes negative = Head(3);
    AddGroup(negative, "2000", -1, 0);
    seeds.push_back(negative);
}

void RunSeatQueue(const BYTE* pData, size_t nSize)
{
    const int nLength = nSize > 0x100000 ? 0x100000 : (int)nSize;
    // End of the groups accounted for so far, counted from the start of the answer.
    long long nBytes = SEAT_QUEUE_HEAD;
    const int nGroups = SeatQueueAnswer::Walk(pData, nLength, [&](const char* pSeat, const SeatQueueEntry* pEntries,
                                                                  int nEntries) {
        // A group may not begin before the end of the one handed on earlier, so groups cannot
        // overlap.
        if (pSeat < (const char*)pData + nBytes || nEntries < 0 || (nEntries > 0 && pEntries == NULL))
            abort();
        // Groups of 2 and 3 entries add 8 + 24 = 32 and 8 + 36 = 44 bytes. The sum is 64-bit so
        // that a huge count cannot wrap past the check below.
        nBytes += SEAT_GROUP_HEAD + (long long)nEntries * SEAT_ENTRY_SIZE;
        if (nBytes > nLength)
            abort();
        int nSum = 0;
        for (int i = 0; i < nEntries; i++)
            nSum += pEntries[i].byCount;
        (void)nSum;
    });
    // Even an empty group takes its 8-byte head, so 100 bytes allow 12 groups at most.
    if (nGroups > nLength / SEAT_GROUP_HEAD)
        abort();
}

} // namespace

FUZZ_TARGET(seatqueue, "answer.seatqueue", "answer", SeatQueueSeeds, RunSeatQueue, NULL, NULL);
