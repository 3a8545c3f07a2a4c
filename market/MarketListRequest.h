// The market list request (type 0x0101) a link sends after its login: the
// markets known locally, with the checksum of each code list, so that the
// server sends the code tables that changed.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"

enum
{
    MARKET_LIST_REQUEST_BARE = 2,       // size kind: no entries and no marker
    MARKET_LIST_REQUEST_MARKER = 0x2A09,
};

// Fills the types of the markets known locally (tables with a trading date,
// except the block table 0x1400 and 0xF000), in map order; returns their number.
int CollectKnownMarketTypes(CWordArray* pTypes);

// Builds the request, zero-filled, 20 + (n + 2) x 8 bytes for n known
// markets: the header (type 0x0101, serial, requester, count n + 2), then
// the number of entries, the marker 0x2A09 and one 8-byte entry per known
// market of the link's market class (market type, 2 zero bytes, the code
// list's checksum). Link ids 258, 263, 264, 265 and 266 have the classes
// 0x1000, 0x2000, 0x4000, 0x8000 and 0x5000; other links get no entries.
// The bare form (size kind 2) has neither entries nor marker. *pnSize
// receives the length; the caller frees the packet with delete[].
BYTE* BuildMarketListRequest(long lRequester, int nSerial, short* pnSize, int nSizeKind, int nLinkId);
