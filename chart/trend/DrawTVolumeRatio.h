// CDrawTVolumeRatio: the volume-ratio pane: the page's ratio x 100 per point.
#pragma once
#include "chart/trend/DrawTSubIndicator.h"

class CDrawTVolumeRatio : public CDrawTSubIndicator
{
public:
    explicit CDrawTVolumeRatio(const RECT& rect);
    virtual ~CDrawTVolumeRatio();

    virtual void OnUpdate(const TrendSeriesUpdate* pUpdate, CKqView* pView);
    virtual int GetTitleItems(int nIndex, TitleValueItem* pItems, int nMax) const;
    virtual void Draw(CDC* pDC, int nA, int nB);

private:
    const long* m_pRatios;
};
