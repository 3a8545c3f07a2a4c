/*
 * Draws the volume ratio as one curve with a title row, using the range and cursor handling of its
 * base class. The ratios arrive as hundredths, and both the axis unit and the title scale them
 * back. OnUpdate only borrows the array, which Draw and GetTitleItems read later.
 */
#include "chart/trend/DrawTVolumeRatio.h"
#include "chart/trend/TrendFigureTools.h"
#include "fw/afxwin.h"

CDrawTVolumeRatio::CDrawTVolumeRatio(const RECT& rect)
    : CDrawTSubIndicator(rect, "[量比指标]", TREND_COLOR_RATIO_TEXT), m_pRatios(NULL)
{
    Recalc();
}

CDrawTVolumeRatio::~CDrawTVolumeRatio()
{
}

void CDrawTVolumeRatio::OnUpdate(const TrendSeriesUpdate* pUpdate, CKqView* pView)
{
    if (pUpdate == NULL)
        return;
    m_lPointCount = pUpdate->lCount;
    // An empty update resets range and cursor and returns without telling the view.
    if (pUpdate->lCount <= 0)
    {
        ClearRange();
        m_pRatios = NULL;
        return;
    }
    // Each update with points puts the cursor back on the newest one, so the title shows the
    // latest ratio.
    m_nCursor = pUpdate->lCount - 1;
    m_pRatios = pUpdate->lArrayCount >= 1 ? (const long*)pUpdate->ppArrays[0] : NULL;
    Finish(WidenRange(m_pRatios, pUpdate->lFirstIndex, pUpdate->lCount), pView);
}

int CDrawTVolumeRatio::GetTitleItems(int c, TitleValueItem* pItems, int nMax) const
{
    // Two items are written, so a smaller buffer gets none.
    if (c < 0 || c >= m_lPointCount || m_pRatios == NULL || nMax < 2)
        return 0;
    pItems[0].strText = "量比指标   ";
    pItems[0].dValue = 0.0;
    pItems[0].crColor = TrendItemColor(TREND_COLOR_BUYSELL_TEXT);
    pItems[1].strText = " 量比：";
    // A stored 135 is shown as 1.35.
    pItems[1].dValue = m_pRatios[c] * 0.01;
    pItems[1].crColor = TrendItemColor(TREND_COLOR_RATIO);
    pItems[0].nDecimals = 0;
    pItems[1].nDecimals = 2;
    pItems[0].cFlags = pItems[1].cFlags = 0;
    return 2;
}

void CDrawTVolumeRatio::Draw(CDC* pDC, int, int)
{
    // The unit of 100 matches the hundredths in the array. A false result means the painter was
    // not started, so EndDraw is skipped too.
    if (!BeginPane(pDC, 100, m_nDecimals))
        return;
    const int n = TrendDrawCount(*this, m_lPointCount);
    if (n >= 1 && m_pRatios != NULL)
        m_pPainter->DrawCurve(
            TrendCurve(*this, m_pRatios + GetFirstBar(), n, m_lBottom, m_lTop, TREND_COLOR_RATIO));
    DrawTitleLine();
    m_pPainter->EndDraw();
}
