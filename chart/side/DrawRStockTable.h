// CDrawRStockTable: the quote table of a Shanghai/Shenzhen share (kind 1),
// bond (2) or fund (3) in the side panel: order book of five levels in two
// halves with the day's figures, filled from real-time answers of its
// security.
#pragma once
#include "chart/side/DrawRTable.h"
#include "base/StockKey.h"

struct CommEventRecord;

enum
{
    STOCK_TABLE_SHARE = 1,
    STOCK_TABLE_BOND = 2,
    STOCK_TABLE_FUND = 3,
};

class CDrawRStockTable : public CDrawRTable
{
public:
    explicit CDrawRStockTable(int nKind);

    virtual int BuildFields(CKqView* pView);
    // Body: the 112-byte body; extra: the header from its offset 8; a
    // previous close below 1 takes the security's.
    virtual void FillQuoteValues(const BYTE* pBody, const BYTE* pExtra, long lPrevClose);
    virtual void OnQuoteData(CommEventRecord* pEvent, CKqView* pHost);
    // The bytes of the quote body the table reads (a share's 112).
    virtual int QuoteBodySize() const { return 112; }

    int GetTableKind() const { return m_nKind; }
    // 换手: the total volume over the tradable shares; the no-value text
    // without finance data.
    static CString TurnoverText(const StockKey& key, DWORD dwVolume, long lVolumeUnit);
    // 量比: the volume against the five-day average scaled to the minutes
    // elapsed; the no-value text without an average.
    static CString VolumeRatioText(const StockKey& key, DWORD dwVolume, int nMinutes, long lAverage);
    // The row of a label, or -1.
    int FindRow(LPCSTR lpszLabel) const;

protected:
    void SetRowText(LPCSTR lpszLabel, const CString& strText);

public:
    int m_nKind;
};
