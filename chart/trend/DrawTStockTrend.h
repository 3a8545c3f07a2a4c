// CDrawTStockTrend: the price pane of a trend page. It draws the day's
// price line and the average-price line on an axis centred on the previous
// close with an even number of rows, so equal distances above and below
// mean equal percentage moves. The page owns the arrays; the figure borrows
// them through OnUpdate.
#pragma once
#include "chart/kline/DrawTechKLine.h"
#include "chart/trend/TrendTypes.h"

class CKqView;

// Price-scale modes of a page.
enum
{
    TREND_AXIS_OWN = 0,        // each figure scales itself
    TREND_AXIS_COMMON = 1,     // common percentage scale with the overlays
    TREND_AXIS_TEN_PERCENT = 2 // plus and minus 10% of the previous close
};

class CDrawTStockTrend : public CDrawTechKLine
{
public:
    CDrawTStockTrend(const RECT& rect, DWORD dwExtraPainterFlags);
    virtual ~CDrawTStockTrend();

    // Takes the arrays of an update, finds the axis and notifies the view;
    // pAxisRatio (may be null) gets the page's common ratio.
    void OnUpdate(const TrendSeriesUpdate* pUpdate, double* pAxisRatio, CKqView* pView);
    // The averages of the update's second array before their rounding to
    // price units (the page's, as long as its arrays): the average line is
    // drawn through them; null draws the rounded ones.
    void SetExactAverage(const double* pExact) { m_pExactAverage = pExact; }
    void SetBasePrice(long lPrice) { m_lBasePrice = lPrice; }
    // The page's scale share: its ratio and mode (null: the figure scales alone).
    void SetAxisShare(double* pRatio, BYTE* pMode)
    {
        m_pAxisRatio = pRatio;
        m_pAxisMode = pMode;
    }
    // write 0 fills the record; write 1 takes each field that is not
    // 0x7FFFFFFF. 0 for a null record.
    int ExchangeScale(TrendScaleRecord* pRecord, int bWrite);
    virtual void Recalc();
    virtual void Draw(CDC* pDC, int nA, int nB);
    // "[TICK图]" while the page is in tick mode, else the figure's name.
    virtual CString GetName() const;
    // Pane point to (point index, price) and back, on the axis centred on
    // the base price: rows/2 steps above and below it.
    virtual FigureDataPoint PointToValue(int x, int y);
    virtual POINT ValueToPoint(double dValue, int nIndex);

    // The smallest half range: one smallest price step per row.
    static long MinDeviation(long lUnit, int nDecimals, int nRows, long lBase);
    // The page's switch of its scale mode (1 common, 2 ten percent, 0 own);
    // a second request 2 returns to the common mode with its ratio.
    static void ToggleAxisMode(double* pAxisRatio, BYTE* pAxisMode, int nRequest);
    // The program-wide saved ratio of ToggleAxisMode (tests).
    static void ResetAxisToggle();

    long GetDeviation() const { return m_lDeviation; }
    long GetBasePrice() const { return m_lBasePrice; }
    long GetPointCount() const { return m_lPointCount; }
    double GetValueStep() const { return m_dValueStep; }
    // Bottom and top of the drawn range (after the last Draw).
    long GetDrawnBottom() const { return m_lDrawnBottom; }
    long GetDrawnTop() const { return m_lDrawnTop; }

public:
    long m_lDeviation;
    long m_lBasePrice;
    long m_lPointCount;
    const TrendPoint* m_pPoints;
    const long* m_pAverage;
    const double* m_pExactAverage;   // the page's unrounded averages, or null

protected:
    int HalfRows() const { return (int)GetRowCount() / 2; }
    // The value range of the conversions: the drawn range, else base -/+
    // rows/2 steps, rounded.
    void CentreValueRange();
    // The smallest price step shown, in price units (at least 1).
    long SmallestPriceStep() const;
    // Half the drawn range in whole price units, the same on both sides of
    // the base; with bWholePrices each grid row spans whole price steps
    // (dHalf is then not read: the rows follow the deviation).
    long DrawnHalf(double dHalf, int nRows, bool bWholePrices) const;
    // The largest distance of a price or an average drawn from the base.
    long DrawnExtreme() const;
    void NotifyView(CKqView* pView, bool bWhole);
    double* m_pAxisRatio;
    BYTE* m_pAxisMode;
    double m_dValueStep;
    long m_lDrawnBottom;
    long m_lDrawnTop;
};
