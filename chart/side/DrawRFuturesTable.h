// CDrawRFuturesTable: the futures position table of the side panel
// ("[期货-右小图基本信息]", small figure 40028): volume, open interest,
// settlement and the day's opening and closing of positions. It remembers
// the open interest between answers for " 增仓"; SetStocks forgets it.
#pragma once
#include "chart/side/DrawRTable.h"

struct CommEventRecord;

class CDrawRFuturesTable : public CDrawRTable
{
public:
    CDrawRFuturesTable();

    int BuildFields(CKqView* pView);
    virtual void SetStocks(const StockEntry* pStocks, int nCount, CKqView* pView);
    // The 96-byte futures body and the header extra.
    void FillValues(const BYTE* pBody, const BYTE* pExtra);
    virtual void OnQuoteData(CommEventRecord* pEvent, CKqView* pHost);
    CString GetRowText(LPCSTR lpszLabel) const;

protected:
    int FindRow(LPCSTR lpszLabel) const;
    void SetRowText(LPCSTR lpszLabel, const CString& strText);

public:
    long m_lLastInterest;    // 0: none remembered
};
