// CDrawTMajorIndexTrend: the price pane of the market-index pages. It draws
// the index line on an axis centred on the index's previous close whose half
// range is raised to the next whole percent of it; the leading views add the
// leading line and, around the middle grid line, bars of the difference
// series. The page owns every array; the figure borrows them on OnUpdate.
#pragma once
#include "chart/kline/DrawTechKLine.h"
#include "chart/trend/TrendTypes.h"

class CKqView;

class CDrawTMajorIndexTrend : public CDrawTechKLine
{
public:
    CDrawTMajorIndexTrend(const RECT& rect, DWORD dwExtraPainterFlags);
    virtual ~CDrawTMajorIndexTrend();

    // ppArrays: [points, leading line (arrayCount >= 2), differences (>= 3)].
    void OnUpdate(const TrendSeriesUpdate* pUpdate, CKqView* pView);
    void SetBasePrice(long lPrice) { m_lBasePrice = lPrice; }
    virtual void Recalc();
    virtual void Draw(CDC* pDC, int nA, int nB);
    // The page draws the title.
    virtual void SetTitle(LPCSTR) {}
    virtual bool IsDrawable() { return false; }
    virtual void Serialize(CArchive&) {}

    // The half range for a distance from the base: the distance itself when
    // it is a whole percent of the base (or the base is 0), else the next
    // whole percent above it.
    static double HalfRangeOf(long lDeviation, long lBase);

    long GetDeviation() const { return m_lDeviation; }
    double GetHalfRange() const { return m_dHalfRange; }
    long GetBasePrice() const { return m_lBasePrice; }
    long GetPointCount() const { return m_lPointCount; }
    double GetValueStep() const { return m_dValueStep; }
    const long* GetLeading() const { return m_plLeading; }
    const long* GetDifferences() const { return m_plDifferences; }

public:
    long m_lDeviation;
    double m_dHalfRange;
    long m_lBasePrice;
    long m_lPointCount;
    const TrendPoint* m_pPoints;
    const long* m_plLeading;
    const long* m_plDifferences;

protected:
    double m_dValueStep;
};
