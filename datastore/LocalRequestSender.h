// The request sender's local path: a request that no connected server link
// of its kind takes is answered by the local link, with the same
// "PIM Comm Data" events as a server answer.
#pragma once
#include "fw/afx.h"

class CCommDataManager;
class CLocalLink;

// The service mode of a request: 1 when the manager has no connected link
// of the packet's server kind (or there is no manager), else the system
// option (26209) that says whether the local data answers every request.
long GetLocalServiceMode(const CCommDataManager* pManager, const void* pPacket, int nLength, long lSystemOption);
// Sends the request on the local link's handle in that mode; the result of
// the link's SendData (the answers have arrived when it returns).
int SendRequestToLocalLink(const CCommDataManager* pManager, CLocalLink* pLink, long lHandle, const void* pPacket,
                           int nLength, long lSystemOption);
