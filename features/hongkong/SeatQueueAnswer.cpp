// The walk over the seat queue answer of the broker dialog.
#include "features/hongkong/SeatQueueAnswer.h"
#include <cstring>
#include <vector>

int SeatQueueAnswer::Walk(const BYTE* pPacket, int nLength, const GroupFn& onGroup)
{
    if (pPacket == NULL || nLength < SEAT_QUEUE_HEAD)
        return -1;
    int32_t nGroups = 0;
    memcpy(&nGroups, pPacket + 16, sizeof(nGroups));
    if (nGroups <= 0)
        return -1;
    int nAt = SEAT_QUEUE_HEAD;
    int nWalked = 0;
    for (int32_t g = 0; g < nGroups; g++)
    {
        if (nLength - nAt < SEAT_GROUP_HEAD)
            break;
        int32_t nEntries = 0;
        memcpy(&nEntries, pPacket + nAt + 4, sizeof(nEntries));
        if (nEntries < 0 || nEntries > (nLength - nAt - SEAT_GROUP_HEAD) / SEAT_ENTRY_SIZE)
            break;
        if (onGroup)
        {
            // The entries are read through a copy: the packet's bytes need
            // not be aligned.
            std::vector<SeatQueueEntry> entries((size_t)nEntries);
            if (nEntries > 0)
                memcpy(entries.data(), pPacket + nAt + SEAT_GROUP_HEAD, (size_t)nEntries * SEAT_ENTRY_SIZE);
            onGroup((const char*)pPacket + nAt, entries.data(), nEntries);
        }
        nAt += SEAT_GROUP_HEAD + nEntries * SEAT_ENTRY_SIZE;
        nWalked++;
    }
    return nWalked;
}
