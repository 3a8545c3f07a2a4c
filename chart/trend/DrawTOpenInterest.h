// CDrawTOpenInterest: the open-interest pane of futures: a copy of the
// page's open-interest series as one line; a full load starts its range at
// the first value.
#pragma once
#include "chart/trend/DrawTSubIndicator.h"

class CDrawTOpenInterest : public CDrawTSubIndicator
{
public:
    explicit CDrawTOpenInterest(const RECT& rect);
    virtual ~CDrawTOpenInterest();

    virtual void SetDataCount(int n);
    virtual void OnUpdate(const TrendSeriesUpdate* pUpdate, CKqView* pView);
    virtual int GetTitleItems(int nIndex, TitleValueItem* pItems, int nMax) const;
    virtual void Draw(CDC* pDC, int nA, int nB);

private:
    long* m_pValues;   // own buffer, one value per data point
};
