#include "chart/requests/AnswerFilters.h"
#include "market/PimMain.h"
#include <string.h>

namespace {
WORD TypeOf(const void* pPacket)
{
    WORD wType = 0;
    memcpy(&wType, pPacket, sizeof(wType));
    return wType;
}
} // namespace

int IsAnswerOfLastRequest(const void* pPacket)
{
    if (pPacket == NULL)
        return 0;
    WORD wType = TypeOf(pPacket);
    if (wType >= 0x0A00 && wType <= 0x0AFF)
        return 1;
    return ((const BYTE*)pPacket)[2] == AdvanceRequestIndex(0) ? 1 : 0;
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
