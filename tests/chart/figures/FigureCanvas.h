// Test support of the figure painter: a memory DC over a 32-bit bitmap that
// starts black, pixel probes, a pane with a stub analysis object.
#pragma once
#include "base/PublicData.h"
#include "chart/figure/KqMinuteFigure.h"
#include "chart/objects/ChartMemDC.h"
#include "chart/painter/FigurePainter.h"
#include "chart/viewhost/KqView.h"
#include "formula/FormulaLine.h"
#include "formula/MemoryHooks.h"
#include <vector>

namespace figuretest {

const COLORREF BLACK = RGB(0, 0, 0);

inline void InitSettings()
{
    static bool s_bDone = false;
    if (!s_bDone)
    {
        GetDisplaySettings()->InitDefaultItems();
        SetMemoryHooks(MemAllocHook, MemFreeHook);
        // The picture list from the test's own copy of the program's strip.
        GetDisplaySettings()->RegisterSharedObjects();
        s_bDone = true;
    }
}

class Canvas
{
public:
    Canvas(int cx, int cy) : m_cx(cx), m_cy(cy)
    {
        InitSettings();
        m_dc.CreateCompatibleDC(NULL);
        m_hBitmap = ::CreateBitmap(cx, cy, 1, 32, NULL);
        m_hOld = ::SelectObject(m_dc.m_hDC, m_hBitmap);
        Clear();
    }
    ~Canvas()
    {
        ::SelectObject(m_dc.m_hDC, m_hOld);
        ::DeleteObject(m_hBitmap);
    }
    void Clear()
    {
        RECT r = {0, 0, m_cx, m_cy};
        ::FillRect(m_dc.m_hDC, &r, (HBRUSH)::GetStockObject(BLACK_BRUSH));
    }
    COLORREF At(int x, int y) const { return ::GetPixel(m_dc.m_hDC, x, y); }
    bool Lit(int x, int y) const { return At(x, y) != BLACK; }
    // Lit pixels in a column between two rows (inclusive).
    int LitInColumn(int x, int y1, int y2) const
    {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            n += Lit(x, y) ? 1 : 0;
        return n;
    }
    int LitInRow(int y, int x1, int x2) const
    {
        int n = 0;
        for (int x = x1; x <= x2; ++x)
            n += Lit(x, y) ? 1 : 0;
        return n;
    }
    int LitInRect(int x1, int y1, int x2, int y2) const
    {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            n += LitInRow(y, x1, x2);
        return n;
    }
    // The box of lit pixels inside the rectangle; empty when none.
    RECT LitBox(int x1, int y1, int x2, int y2) const
    {
        RECT box = {x2 + 1, y2 + 1, x1 - 1, y1 - 1};
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                if (Lit(x, y))
                {
                    box.left = x < box.left ? x : box.left;
                    box.right = x > box.right ? x : box.right;
                    box.top = y < box.top ? y : box.top;
                    box.bottom = y > box.bottom ? y : box.bottom;
                }
        return box;
    }
    SIZE Extent(LPCSTR lpszText, CFont* pFont)
    {
        HGDIOBJ hOld = ::SelectObject(m_dc.m_hDC, pFont->m_hObject);
        SIZE size;
        ::GetTextExtentPoint32A(m_dc.m_hDC, lpszText, (int)strlen(lpszText), &size);
        ::SelectObject(m_dc.m_hDC, hOld);
        return size;
    }

    CChartMemDC m_dc;
    int m_cx, m_cy;

private:
    HBITMAP m_hBitmap;
    HGDIOBJ m_hOld;
};

// An analysis object of fixed answers.
class StubAnalysis : public IFigureAnalysis
{
public:
    StubAnalysis() : m_dwFlags(0), m_bInactive(false), m_pHigh(NULL), m_pLow(NULL), m_lState(0) {}
    virtual DWORD GetAnalysisFlags() const { return m_dwFlags; }
    virtual void AddAnalysisFlags(DWORD dw) { m_dwFlags |= dw; }
    virtual bool IsInactive() const { return m_bInactive; }
    virtual int GetLineCount() const { return (int)m_lines.size(); }
    virtual FormulaLine* GetLine(int n) const { return m_lines[n]; }
    virtual const KLineBarRecord* GetExtremeRecord(int which) const { return which ? m_pHigh : m_pLow; }
    virtual long GetStateValue() const { return m_lState; }

    DWORD m_dwFlags;
    bool m_bInactive;
    std::vector<FormulaLine*> m_lines;
    const KLineBarRecord* m_pHigh;
    const KLineBarRecord* m_pLow;
    long m_lState;
};

// A pane with an analysis object and a settable kind word.
class StubFigure : public CKqMinuteFigure
{
public:
    StubFigure(const RECT& rect, WORD wKind) : CKqMinuteFigure(rect, RECT{0, 0, 0, 0}), m_pAnalysis(NULL)
    {
        m_wKindWord = wKind;
    }
    virtual IFigureAnalysis* GetAnalysis() const { return m_pAnalysis; }
    IFigureAnalysis* m_pAnalysis;
};

// A title request of a figure, its formula and lines, without values.
inline TitleRequest MakeTitleRequest(CKqBase* pFigure, CExpression* pFormula, CPtrArray* pLines)
{
    TitleRequest request;
    request.pFigure = pFigure;
    request.pFormula = pFormula;
    request.pLines = pLines;
    request.nDataIndex = -1;
    request.nDecimals = 2;
    request.dwValueFlags = request.dwBoxFlags = request.dwIconStyle = 0;
    request.nOffset = 0;
    request.crTitle = RGB(255, 255, 0);
    return request;
}

// A line style item of a colour (solid, width 1).
inline LineStyleItem Pen(COLORREF cr)
{
    return LineStyleItem(cr, 0, 1);
}

// Positions at x = x0 + i * step.
inline std::vector<FigurePosition> Positions(int nCount, float x0, float fStep)
{
    std::vector<FigurePosition> positions(nCount + 1);
    for (int i = 0; i <= nCount; ++i)
    {
        positions[i].x = x0 + i * fStep;
        positions[i].nIndex = i;
    }
    return positions;
}

} // namespace figuretest
