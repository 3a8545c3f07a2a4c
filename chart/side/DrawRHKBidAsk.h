// CDrawRHKBidAsk: the Hong Kong order book of the side panel (盘): best bid
// and ask with their prices against the previous close, the five queue
// levels of each side as shares and orders, a buy/sell volume ratio bar
// and the security's code and name above. It paints from its copy of the
// last 108-byte Hong Kong body.
#pragma once
#include "chart/side/DrawRTable.h"

struct CommEventRecord;

enum
{
    HK_BID_ASK_ITEMS = 22,
};

class CDrawRHKBidAsk : public CDrawRTable
{
public:
    CDrawRHKBidAsk();

    int BuildFields(CKqView* pView);
    // The base's; then an empty copy and the side labels.
    virtual void SetStocks(const StockEntry* pStocks, int nCount, CKqView* pView);
    // No packet: the page's real-time request covers the table's stock,
    // which is appended to the list when one is given.
    BYTE* MakeRequest(CPtrArray* pStocks);
    virtual void OnQuoteData(CommEventRecord* pEvent, CKqView* pHost);
    // Nothing while HKDetailBlock is set.
    void FillQueue(const BYTE* pBody);
    virtual void Draw(CDC* pDC, int nA, int nB);

    // " %d (%03d)" and the unit forms; "" when v or n is not positive.
    static CString QueueCellText(long lVolume, long lOrders);
    // The bid share of the ten levels' volume; 0.5 when they are all 0.
    double GetRatio() const;
    const BYTE* GetBody() const { return m_body; }
    const CString& GetBidText() const { return m_strBid; }
    const CString& GetAskText() const { return m_strAsk; }

private:
    void DrawPrice(HDC hDC, RECT rect, LPCSTR lpszSide, COLORREF crSide, const CString& strPrice);
    BYTE m_body[108];
    CString m_strBid;
    CString m_strAsk;
};
