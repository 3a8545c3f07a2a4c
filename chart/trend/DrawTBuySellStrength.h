// CDrawTBuySellStrength: the buy/sell strength pane: the sums of the five
// bid and five ask volumes per point as two lines over centre-zero bars of
// their difference.
#pragma once
#include "chart/trend/DrawTSubIndicator.h"

class CDrawTBuySellStrength : public CDrawTSubIndicator
{
public:
    explicit CDrawTBuySellStrength(const RECT& rect);
    virtual ~CDrawTBuySellStrength();

    virtual void SetDataCount(int n);
    // Arrays: buy volumes, sell volumes.
    virtual void OnUpdate(const TrendSeriesUpdate* pUpdate, CKqView* pView);
    virtual int GetTitleItems(int nIndex, TitleValueItem* pItems, int nMax) const;
    virtual void Draw(CDC* pDC, int nA, int nB);

private:
    const long* m_pBuy;
    const long* m_pSell;
    long* m_pDifferences;   // own buffer, one value per data point
};
