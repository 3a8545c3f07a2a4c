/*
 * Passes a finished packet to the installed send routine if there is one, otherwise to the main
 * data object, and holds the timing flag that BuildCompositeRequest reads for each composite.
 */
#include "chart/requests/RequestSender.h"
#include "market/PimMain.h"

SendRequestFn g_pfnSendRequest = NULL;

namespace {
BYTE s_cTimingFlag = 0;
}

int SendRequest(const void* pPacket, int nLength, int nFlags, int nServerKind)
{
    if (g_pfnSendRequest != NULL)
        return g_pfnSendRequest(pPacket, nLength, nFlags, nServerKind);
    CPimMain* pMain = GetPimMain();
    return pMain != NULL ? pMain->SendPacket(pPacket, nLength, nFlags, nServerKind) : 0;
}

BYTE GetRequestTimingFlag()
{
    return s_cTimingFlag;
}

void SetRequestTimingFlag(BYTE cFlag)
{
    s_cTimingFlag = cFlag;
}
