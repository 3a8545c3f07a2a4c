/*
 * Draws one borrowed series with the texts, colours and flags of the look handed to the
 * constructor. OnUpdate stores the series pointer and widens the axis range; GetTitleItems and
 * Draw then read both. The array must therefore stay valid until another update replaces or clears
 * the pointer.
 */
#include "chart/trend/DrawTIndexLine.h"
#include "chart/trend/TrendFigureTools.h"
#include "fw/afxwin.h"

// The look is copied, but its strings are only pointers, so they must outlive the figure; string
// literals do.
CDrawTIndexLine::CDrawTIndexLine(const RECT& rect, const IndexLineLook& look)
    : CDrawTSubIndicator(rect, look.lpszName, look.nAxisTextPlace), m_look(look), m_pValues(NULL)
{
    m_pPainter->AddFlags(look.dwPainterFlags);
    Recalc();
}

CDrawTIndexLine::~CDrawTIndexLine()
{
}

void CDrawTIndexLine::OnUpdate(const TrendSeriesUpdate* pUpdate, CKqView* pView)
{
    if (pUpdate == NULL)
        return;
    m_lPointCount = pUpdate->lCount;
    if (pUpdate->lCount <= 0)
    {
        ClearRange();
        m_pValues = NULL;
        return;
    }
    m_pValues = pUpdate->lArrayCount >= 1 ? (const long*)pUpdate->ppArrays[0] : NULL;
    const bool bChanged = WidenRange(m_pValues, pUpdate->lFirstIndex, pUpdate->lCount);
    m_nCursor = pUpdate->lCount - 1;
    Finish(bChanged, pView);
}

int CDrawTIndexLine::GetTitleItems(int c, TitleValueItem* pItems, int nMax) const
{
    if (c < 0 || c >= m_lPointCount || m_pValues == NULL || nMax < 2 || IsHidden())
        return 0;
    pItems[0].strText = m_look.lpszTitle;
    pItems[0].dValue = 0.0;
    pItems[0].crColor = TrendItemColor(m_look.nAxisTextPlace);
    pItems[1].strText = m_look.lpszCaption;
    // A unit of 0 leaves the raw value; dividing as double keeps the fraction, so 250 in units of
    // 100 is 2.5.
    pItems[1].dValue = m_nValueUnit != 0 ? m_pValues[c] / (double)m_nValueUnit : (double)m_pValues[c];
    pItems[1].crColor = TrendItemColor(m_look.nLinePlace);
    pItems[0].nDecimals = pItems[1].nDecimals = 0;
    pItems[0].cFlags = pItems[1].cFlags = 0;
    return 2;
}

void CDrawTIndexLine::Draw(CDC* pDC, int, int)
{
    if (!BeginPane(pDC, m_nValueUnit, m_nDecimals))
        return;
    const int n = TrendDrawCount(*this, m_lPointCount);
    if (!IsHidden() && n >= 1 && m_pValues != NULL)
        m_pPainter->DrawCurve(TrendCurve(*this, m_pValues + GetFirstBar(), n, m_lBottom, m_lTop, m_look.nLinePlace));
    // A hidden pane still goes from BeginPane to EndDraw; only the line and the title row are left
    // out.
    if (!IsHidden())
        DrawTitleLine();
    m_pPainter->EndDraw();
}
