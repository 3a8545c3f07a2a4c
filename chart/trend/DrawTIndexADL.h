// CDrawTIndexADL: the ADL pane of the market-breadth page, "[大盘-ADL指标]":
// the advance/decline line of the index's members, one value per minute.
#pragma once
#include "chart/trend/DrawTSubIndicator.h"

class CDrawTIndexADL : public CDrawTSubIndicator
{
public:
    explicit CDrawTIndexADL(const RECT& rect);
    virtual ~CDrawTIndexADL();

    // Arrays: the values.
    virtual void OnUpdate(const TrendSeriesUpdate* pUpdate, CKqView* pView);
    virtual int GetTitleItems(int nIndex, TitleValueItem* pItems, int nMax) const;
    virtual void Draw(CDC* pDC, int nA, int nB);
    const long* GetValues() const { return m_pValues; }

private:
    const long* m_pValues;
};
