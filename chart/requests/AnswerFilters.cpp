/*
 * Remembers the index of each requester's last request and tests answers against it.
 * NoteRequestOfRequester fills the map as requests go out, IsAnswerOfLastRequest reads it when an
 * answer comes in, and ForgetRequester drops an entry. The type tests need no such memory and read
 * only the packet's first word.
 */
#include "chart/requests/AnswerFilters.h"
#include "market/PimMain.h"
#include <map>
#include <string.h>

namespace {
const int REQUESTER_OFFSET = 4;
// Requesters are few (the live pages and objects); a run that has seen
// very many forgets them all and starts again.
const size_t MAX_NOTED_REQUESTERS = 4096;

WORD TypeOf(const void* pPacket)
{
    WORD wType = 0;
    memcpy(&wType, pPacket, sizeof(wType));
    return wType;
}

std::map<long, BYTE>& LastIndexOfRequester()
{
    static std::map<long, BYTE> s_last;
    return s_last;
}
} // namespace

void NoteRequestOfRequester(const void* pPacket, int nLength)
{
    if (pPacket == NULL || nLength < REQUESTER_OFFSET + (int)sizeof(long))
        return;
    long lRequester = 0;
    memcpy(&lRequester, (const BYTE*)pPacket + REQUESTER_OFFSET, sizeof(lRequester));
    std::map<long, BYTE>& last = LastIndexOfRequester();
    // Only a new requester can empty a full map; a known one just has its index replaced.
    if (last.size() >= MAX_NOTED_REQUESTERS && last.find(lRequester) == last.end())
        last.clear();
    last[lRequester] = ((const BYTE*)pPacket)[2];
}

void ForgetRequester(long lRequester)
{
    // Ranking requests derive this number from the object's address, so a later object at the same
    // address would otherwise inherit the old index.
    LastIndexOfRequester().erase(lRequester);
}

int IsAnswerOfLastRequest(const void* pPacket)
{
    if (pPacket == NULL)
        return 0;
    WORD wType = TypeOf(pPacket);
    // Pushed data passes before its index is looked at.
    if (wType >= 0x0A00 && wType <= 0x0AFF)
        return 1;
    long lRequester = 0;
    memcpy(&lRequester, (const BYTE*)pPacket + REQUESTER_OFFSET, sizeof(lRequester));
    const BYTE cIndex = ((const BYTE*)pPacket)[2];
    if (cIndex == AdvanceRequestIndex(0))
        return 1;
    const std::map<long, BYTE>& last = LastIndexOfRequester();
    const auto found = last.find(lRequester);
    return found != last.end() && found->second == cIndex ? 1 : 0;
}

int IsAnswerType(const void* pPacket, WORD wType)
{
    if (pPacket == NULL)
        return 0;
    if (wType == 0)
        wType = 0x0A01;
    return TypeOf(pPacket) == wType ? 1 : 0;
}

int IsAnswerType0A06(const void* pPacket)
{
    return pPacket != NULL && TypeOf(pPacket) == 0x0A06 ? 1 : 0;
}
