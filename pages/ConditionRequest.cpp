/*
 * Builds a screening request in a local buffer and sends it through the given page frame.
 */
#include "pages/ConditionRequest.h"
#include "pages/KqChildFrame.h"
#include "market/PimMain.h"
#include <string.h>

namespace {

const int SEND_FLAGS = 1;
const int QUOTE_SERVER_KIND = 1;

} // namespace

int SendConditionRequest(CKqChildFrame* pFrame, LPCSTR lpszCondition, DWORD dwRequester, BYTE* abSent)
{
    // Tested before AdvanceRequestIndex, so a call without a frame uses up no serial.
    if (pFrame == NULL)
        return 0;
    BYTE request[CONDITION_REQUEST_SIZE];
    BuildConditionRequest(request, lpszCondition, AdvanceRequestIndex(1), dwRequester);
    // abSent must have room for CONDITION_REQUEST_SIZE bytes.
    if (abSent != NULL)
        memcpy(abSent, request, sizeof(request));
    pFrame->SendPacket(request, sizeof(request), SEND_FLAGS, QUOTE_SERVER_KIND);
    return 1;
}
