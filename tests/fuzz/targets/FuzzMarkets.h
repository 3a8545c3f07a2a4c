// The made-up securities of the fuzz targets that feed answers to the quote
// tables and panels: each in a market of its own, and the head their
// answers start with.
#pragma once
#include "FuzzHelpers.h"
#include "base/CommEventRecord.h"
#include "base/StockKey.h"
#include "fw/afxwin.h"

class CKqView;

namespace fuzz {

// The key of the security of that market type and code.
StockKey StockKeyOf(WORD wType, const char* pszCode);

// Fresh market tables (the fixed ones and, for each of the nCount
// securities, a market of its type with one sub-market and that security
// at 1000, dated 20240105).
void BuildSecurityMarkets(const WORD* pTypes, const char* const* pCodes, int nCount);

// The view the chart page targets hand their pages: the display settings'
// default items, the chart hooks, the markets of the securities (as
// BuildSecurityMarkets) and a view with its navigator. FreePageView frees
// the view, its navigator and the markets.
CKqView* MakePageView(const WORD* pTypes, const char* const* pCodes, int nCount);
void FreePageView();

// An answer's head: its type, request index 0, requester 0 and the key.
Bytes AnswerHead(WORD wType, const StockKey& key);

// Makes the packet (at least its 8-byte head) an answer to the current
// request of that requester, whatever the fuzzer made of those fields.
void AddressAnswerTo(Bytes& packet, const void* pRequester);

// The communication event that hands over the packet as a whole answer.
CommEventRecord WholeAnswerEvent(Bytes& packet);

// The memory device context the panel targets paint on, 400 by 400 pixels:
// made at the first call and kept for the whole process, since a bitmap
// made and freed for every input costs Wine more than the painting. What a
// target painted before stays on it; every page paints its own rectangle.
CDC& PaintDC();

}
