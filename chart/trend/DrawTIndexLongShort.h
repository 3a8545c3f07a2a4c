// CDrawTIndexLongShort: the long/short pane of the market-breadth page,
// "[大盘-多空指标]": per minute the members above less those below their
// previous close. A constant series shows the frame and grid only.
#pragma once
#include "chart/trend/DrawTSubIndicator.h"

class CDrawTIndexLongShort : public CDrawTSubIndicator
{
public:
    explicit CDrawTIndexLongShort(const RECT& rect);
    virtual ~CDrawTIndexLongShort();

    // Arrays: the values.
    virtual void OnUpdate(const TrendSeriesUpdate* pUpdate, CKqView* pView);
    virtual int GetTitleItems(int nIndex, TitleValueItem* pItems, int nMax) const;
    virtual void Draw(CDC* pDC, int nA, int nB);
    const long* GetValues() const { return m_pValues; }

private:
    const long* m_pValues;
};
