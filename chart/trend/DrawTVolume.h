// CDrawTVolume: the volume pane under the price pane of a trend page: one
// bar per point, in the rising colour unless the point's price fell below
// the previous point's, on an axis from 0 to the day's largest volume (which
// a push never lowers).
#pragma once
#include "chart/kline/DrawTechKLine.h"
#include "chart/trend/TrendTypes.h"

class CKqView;

class CDrawTVolume : public CDrawTechKLine
{
public:
    CDrawTVolume(const RECT& rect, DWORD dwExtraPainterFlags);
    virtual ~CDrawTVolume();

    // Arrays: the volumes, and (exactly two) the points that colour the bars.
    void OnUpdate(const TrendSeriesUpdate* pUpdate, CKqView* pView);
    virtual void Recalc();
    virtual void Draw(CDC* pDC, int nA, int nB);
    // The top value through the record's last field: write 0 stores it
    // there, write 1 takes it (unless 0x7FFFFFFF) and tells the view. 0 for
    // a null record.
    int ExchangeScale(TrendScaleRecord* pRecord, int bWrite);

    long GetTop() const { return m_lTop; }
    long GetPointCount() const { return m_lPointCount; }

public:
    long m_lPointCount;
    const long* m_pVolumes;
    const TrendPoint* m_pPoints;

private:
    long m_lTop;
    double m_dValueStep;
};
