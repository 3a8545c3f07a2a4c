// CDrawTSubIndicator: what the sub-indicator panes of a trend page share
// (buy/sell strength, volume ratio, open interest): the count of valid
// points, the value range that only widens while updates come, the cursor
// index and the title row drawn for the cursor point.
#pragma once
#include "chart/kline/DrawTechKLine.h"
#include "chart/trend/TrendTypes.h"

class CKqView;

class CDrawTSubIndicator : public CDrawTechKLine
{
public:
    // nTitleSpace: pixels added to the top margin for the title row.
    CDrawTSubIndicator(const RECT& rect, LPCSTR lpszName, int nAxisTextPlace);
    virtual ~CDrawTSubIndicator();

    virtual void OnUpdate(const TrendSeriesUpdate* pUpdate, CKqView* pView) = 0;
    virtual void Recalc();
    // The title items for point nIndex (texts and values as drawn); 0 items
    // when the series is missing or the index is outside.
    virtual int GetTitleItems(int nIndex, TitleValueItem* pItems, int nMax) const = 0;
    // Moves the cursor (negative: the last valid point) and draws the title
    // row on pDC when given.
    int SetCursor(int nIndex, CKqView* pView, CDC* pDC);

    long GetPointCount() const { return m_lPointCount; }
    long GetTop() const { return m_lTop; }
    long GetBottom() const { return m_lBottom; }
    int GetCursorIndex() const { return m_nCursor; }

protected:
    // Widens the range over values[from..to-1] (markers skipped); true when
    // it changed.
    bool WidenRange(const long* pValues, int nFrom, int nTo);
    void ClearRange();
    void Finish(bool bChanged, CKqView* pView);
    // Begins drawing and draws the axis and frame; false when nothing can
    // be drawn.
    bool BeginPane(CDC* pDC, long lUnit, long lDecimals);
    void DrawTitleLine();

    long m_lPointCount;
    long m_lTop;
    long m_lBottom;
    double m_dValueStep;
    int m_nCursor;
};
