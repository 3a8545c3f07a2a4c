// The quote request of a view host: the real-time request (0x0201) of the
// host's current security, the view the requester. Callers that gather the
// requests of several pages into one batch use it.
#pragma once
#include "fw/afxwin.h"

class CKqView;
class StockEntry;

// The packet (new[], the caller's) and its length; *ppStock the security
// asked for. Null, length 0 and no security when the host has none.
BYTE* MakeViewHostRequest(CKqView* pHost, const void* pRequester, BYTE cIndex, short& nLength, StockEntry** ppStock);
