// CDrawRIndexTable: the quote table of a Shanghai/Shenzhen index in the side
// panel: the index's figures, the market's order totals and the counts of
// rising, unchanged and falling securities.
#pragma once
#include "chart/side/DrawRTable.h"

struct CommEventRecord;

class CDrawRIndexTable : public CDrawRTable
{
public:
    CDrawRIndexTable();

    int BuildFields(CKqView* pView);
    // The 80-byte index body; a previous close below 1 takes the index's.
    void FillValues(const BYTE* pBody, int nBodySize, long lPrevClose);
    virtual void OnQuoteData(CommEventRecord* pEvent, CKqView* pHost);
};
