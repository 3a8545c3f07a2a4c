// The end of the request road in the chart library: SendRequest hands a
// finished composite to the page frame's send routine, which picks the link
// of the server kind (or the local link). The frame hub installs its routine
// in g_pfnSendRequest; without one the main data object's SendPacket takes
// the packet. Also the program-wide timing flag of composite requests.
#pragma once
#include "fw/FwDefs.h"

typedef int (*SendRequestFn)(const void* pPacket, int nLength, int nFlags, int nServerKind);
extern SendRequestFn g_pfnSendRequest;

// The frame's answer; 0 when nothing takes the packet.
int SendRequest(const void* pPacket, int nLength, int nFlags, int nServerKind);

// While non-zero, every part of a composite carries a 16-byte timing header
// (0 at start; the page frame exposes it to the communication options).
BYTE GetRequestTimingFlag();
void SetRequestTimingFlag(BYTE cFlag);
