// The one road of every request to the server links: SendLinkRequest picks
// the connected link of the packet's server kind and writes the packet to
// it; when no live link takes it, or when the caller asks, the same packet
// also goes to the local data link, which answers from the local files.
// Requests leave on the program's UI thread only.
#pragma once
#include "fw/afxwin.h"

class CCommDataManager;
class CLocalLink;

// Flags of a request.
enum
{
    REQUEST_ALSO_LOCAL = 1,       // also to the local link when a live link took it
    REQUEST_LOCAL_ONLY = 8,       // the live links are not used
    REQUEST_EXACT_KIND = 0x400,   // a live link only when its entry serves exactly the kind
};

// Non-zero when the program uses several servers: the request's own server
// kind picks the link; otherwise every request goes to the quote link's kind.
extern int g_nUseSeveralServers;
// The window that carries requests to the links while the connection
// manager relays (it runs on the links' own thread); null: none.
extern HWND g_hRequestRelayWnd;

// Sends one request through the program-wide connection manager and local
// link. Dropped from any other thread than the UI thread and while request
// sending is disabled.
void SendLinkRequest(const void* pPacket, int nLength, int nFlags, int nServerKind);
// The same road through the given manager and local link (hLocal its
// handle); either may be null. Returns what happened: bit 0 a live link
// (or the relay window) took the packet, bit 1 the local link got it.
int SendRequestThrough(CCommDataManager* pManager, CLocalLink* pLocal, long hLocal, const void* pPacket,
                       int nLength, int nFlags, int nServerKind);
// The send hook of the chart library's request road (same signature).
int SendLinkRequestHook(const void* pPacket, int nLength, int nFlags, int nServerKind);

// The direct-read flag that the last local hand-over used (0 at start).
long GetLastDirectReadFlag();

// The trading date (yyyymmdd) of the Shanghai table when it equals that of
// the Shenzhen table; 0 when they differ or a table is missing.
long GetCommonTradingDate();
// The number of connected links of the program-wide manager.
short GetConnectedLinkCount();
