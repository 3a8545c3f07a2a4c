// CDrawRAverageTable: the averages table of the side panel: the 10-, 20-
// and 50-day average prices and the month and 52-week highs and lows of the
// security, from its 0x060A answer.
#pragma once
#include "chart/side/DrawRTable.h"

struct CommEventRecord;

class CDrawRAverageTable : public CDrawRTable
{
public:
    CDrawRAverageTable();

    int BuildFields(CKqView* pView);
    // The 28-byte 0x060A request (new[]), or null without a stock.
    BYTE* MakeAverageRequest(BYTE cIndex, int* pnLength);
    void FillValues(const BYTE* pAnswer, int nLength);
    virtual void OnQuoteData(CommEventRecord* pEvent, CKqView* pHost);
};
