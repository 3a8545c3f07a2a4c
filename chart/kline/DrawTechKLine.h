// CDrawTechKLine: the formula-driven figure of chart pages. Built so far:
// the time-axis kind (kind word 1), the base of the trend figures, where
// every data point has its own x position and there is no zoom. Formula
// figures with an analysis object come with the K-line page.
#pragma once
#include "chart/figure/KqMinuteFigure.h"
#include <vector>

struct KLineBar;

// Kind word bits.
enum : WORD
{
    TECH_KIND_TIME_AXIS = 0x0001,
    TECH_KIND_FORMULA = 0x0002,
    TECH_KIND_COST = 0x0004,
    TECH_KIND_FLIPPED = 0x0008,
    TECH_KIND_KEEP_MARGINS = 0x2000,
};

#pragma pack(push, 1)
class CDrawTechKLine : public CKqMinuteFigure
{
public:
    // kind -1: a time-axis figure (kind word 1); otherwise a formula figure
    // (kind word 2).
    CDrawTechKLine(const RECT& rect, int nKind, int nZoomLevel);
    virtual ~CDrawTechKLine();

    void Init(LPCSTR lpszName, int nZoomLevel, CDrawTechKLine* pLinked, void* pFormula);

    virtual IFigureAnalysis* GetAnalysis() const { return NULL; }
    virtual void SetDataCount(int n);
    virtual long double GetBarX(int i);
    virtual void Recalc();
    virtual void Draw(CDC* pDC, int nA, int nB);
    // The line calculation of a formula figure over the data (pCode: a
    // one-byte reason, or null); the formula figures give it its work.
    virtual void CalcLines(void* pData, int nA, const BYTE* pCode) {}

    POINT DataToPoint(int nBar, double dValue) const;
    int PointToBar(POINT pt, int bExact) const;
    RECT GetBarRangeRect(int a, int b) const;
    int SetViewPos(int nZoomLevel, CKqBase* pNotify, CDrawTechKLine* pLinked, int nCount);
    void SetFirstBar(CKqBase* pNotify, int nBar);
    void MoveCursorTo(int nBar, CKqBase* pNotify, CDC* pDC);
    int ValueToY(double v) const;
    int GetVisibleEnd() const;
    double GetBottomValue() const { return 0.0; }
    double GetTopValue() const { return 0.0; }

    bool IsTimeAxis() const { return (m_wKindWord & TECH_KIND_TIME_AXIS) != 0; }
    int GetVisibleCount() const { return m_nVisibleCount; }
    float GetBarWidth() const { return m_fBarWidth; }
    int GetFirstBar() const { return m_nFirstBar; }
    int GetCursorBar() const { return m_nCursorBar; }
    int GetRowCount() const { return m_nDivisionCount; }
    int GetRowHeight() const { return m_nDivisionHeight; }
    const std::vector<float>& GetXArray() const { return m_xArray; }
    const std::vector<float>& GetGridX() const { return m_gridX; }
    const std::vector<int>& GetGridY() const { return m_gridY; }
    // Grid mode 2: an even row count (time-axis figures).
    void SetGridMode(int nMode) { m_nGridMode = nMode; }
    // The row-count flag fixes the row count; the height follows.
    void SetFixedRowCount(int nCount)
    {
        m_nDivisionCount = nCount;
        m_bRowCountFixed = nCount > 0;
    }
    // Divisions of the trading session (the view's market gives them).
    void SetSessionDivisions(int n) { m_nSessionDivisions = n > 0 ? n : 1; }
    void SetValueRange(double dBottom, double dTop)
    {
        m_valueMin.value = dBottom;
        m_valueMax.value = dTop;
    }

public:
    const KLineBar* m_pBars;
    IFigureAnalysis* m_pAnalysis;
    int m_nFirstBar;
    float m_fBarWidth;
    float m_fBodyWidth;
    int m_nPendingFirstBar;
    int m_nTitleOffset;
    void* m_pHolder;
    BYTE m_cInSnapshot;
    BYTE m_cFixed;                  // 1: a fixed pane of its page, kept in place

private:
    int m_nVisibleCount;
    int m_nZoomLevel;
    int m_nCursorBar;
    int m_nLastCursorBar;
    int m_nGridMode;
    bool m_bRowCountFixed;
    int m_nSessionDivisions;
    int m_nVerticalGridCount;
    double m_dValueStep;
    RECT m_drawRect;
    std::vector<float> m_xArray;
    std::vector<float> m_gridX;
    std::vector<int> m_gridY;
};
#pragma pack(pop)
