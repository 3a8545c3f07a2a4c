// CDrawRHKTable: a Hong Kong table of the side panel that is filled from two
// answers, the quote of its security and the static answer (0x0609) it asks
// for; each answer goes to its own filler, then the table is repainted.
#pragma once
#include "chart/side/DrawRTable.h"

struct CommEventRecord;

class CDrawRHKTable : public CDrawRTable
{
public:
    virtual void OnQuoteData(CommEventRecord* pEvent, CKqView* pHost);
    // The quote answer's head and body.
    virtual void FillQuote(const BYTE* pHead, const BYTE* pBody) = 0;
    // The whole static answer.
    virtual void FillStatic(const BYTE* pAnswer) = 0;
};
