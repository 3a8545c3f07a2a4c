/*
 * Picks the service mode for a request from the state of the server links, then hands the packet
 * to SendLocalRequest.
 */
#include "datastore/LocalRequestSender.h"
#include "datastore/LocalLink.h"
#include "market/CommDataManager.h"
#include "market/ServerKind.h"

long GetLocalServiceMode(const CCommDataManager* pManager, const void* pPacket, int nLength, long lSystemOption)
{
    if (pManager == NULL || pPacket == NULL)
        return 1;
    const int nKind = GetServerKindOfPacket(pPacket, nLength);
    // With a connected link of the packet's kind and a system option of 0, the mode is 0; without
    // such a link it is 1 whatever the option says.
    return pManager->FindConnectedLink(nKind) == NULL ? 1 : lSystemOption;
}

int SendRequestToLocalLink(const CCommDataManager* pManager, CLocalLink* pLink, long lHandle, const void* pPacket,
                           int nLength, long lSystemOption)
{
    if (pLink == NULL || pPacket == NULL || nLength <= 0)
        return 0;
    const long lMode = GetLocalServiceMode(pManager, pPacket, nLength, lSystemOption);
    return SendLocalRequest(pLink, lHandle, pPacket, nLength, lMode);
}
