/*
 * Turns two borrowed series into a title row, two lines and a set of difference bars. OnUpdate
 * keeps pointers into the caller's arrays, so these must stay valid for later title and draw calls
 * until another update replaces them. SetDataCount sizes the one buffer the figure owns, and Draw
 * refills it from the first visible bar on before using it.
 */
#include "chart/trend/DrawTBuySellStrength.h"
#include "chart/trend/TrendFigureTools.h"
#include "fw/afxwin.h"

CDrawTBuySellStrength::CDrawTBuySellStrength(const RECT& rect)
    : CDrawTSubIndicator(rect, "[买卖力道]", TREND_COLOR_BUYSELL_TEXT), m_pBuy(NULL), m_pSell(NULL),
      m_pDifferences(NULL)
{
    SetDataCount(GetDataCount());
}

CDrawTBuySellStrength::~CDrawTBuySellStrength()
{
    FreeTrendBuffer(m_pDifferences);
}

void CDrawTBuySellStrength::SetDataCount(int n)
{
    // The count is compared before the base class takes the new one, so an unchanged count keeps
    // the buffer; a changed one drops the old values without copying them.
    if (m_pDifferences == NULL || n != GetDataCount())
    {
        FreeTrendBuffer(m_pDifferences);
        m_pDifferences = n > 0 ? (long*)AllocTrendBuffer((size_t)n * sizeof(long)) : NULL;
    }
    CDrawTSubIndicator::SetDataCount(n);
}

void CDrawTBuySellStrength::OnUpdate(const TrendSeriesUpdate* pUpdate, CKqView* pView)
{
    if (pUpdate == NULL)
        return;
    m_lPointCount = pUpdate->lCount;
    if (pUpdate->lCount <= 0)
    {
        ClearRange();
        m_pBuy = m_pSell = NULL;
        return;
    }
    m_nCursor = pUpdate->lCount - 1;
    m_pBuy = pUpdate->lArrayCount >= 1 ? (const long*)pUpdate->ppArrays[0] : NULL;
    m_pSell = pUpdate->lArrayCount >= 2 ? (const long*)pUpdate->ppArrays[1] : NULL;
    bool bChanged = WidenRange(m_pBuy, pUpdate->lFirstIndex, pUpdate->lCount);
    // WidenRange stands left of the || so that it runs even when the buy series has already
    // widened the range; the other way round the sell series would be skipped.
    bChanged = WidenRange(m_pSell, pUpdate->lFirstIndex, pUpdate->lCount) || bChanged;
    Finish(bChanged, pView);
}

int CDrawTBuySellStrength::GetTitleItems(int c, TitleValueItem* pItems, int nMax) const
{
    if (c < 0 || c >= m_lPointCount || m_pBuy == NULL || m_pSell == NULL || nMax < 4)
        return 0;
    const long lUnit = m_nValueUnit != 0 ? m_nValueUnit : 1;
    // Both volumes are divided before the subtraction, so the difference matches the two figures
    // shown: 2050 and 990 in units of 100 give 20, 9 and 11, while 1060 / 100 would give 10.
    const long lBuy = m_pBuy[c] / lUnit, lSell = m_pSell[c] / lUnit;
    const struct
    {
        LPCSTR lpszText;
        double dValue;
        int nPlace;
    } aRows[4] = {{"买卖力道   ", 0.0, TREND_COLOR_BUYSELL_TEXT},
                  {" Buy：", (double)lBuy, TREND_COLOR_BUY},
                  {" Sell：", (double)lSell, TREND_COLOR_SELL},
                  {" Diff：", (double)(lBuy - lSell), TREND_COLOR_DIFF}};
    for (int i = 0; i < 4; ++i)
    {
        pItems[i].strText = aRows[i].lpszText;
        pItems[i].dValue = aRows[i].dValue;
        pItems[i].crColor = TrendItemColor(aRows[i].nPlace);
        pItems[i].nDecimals = 0;
        pItems[i].cFlags = 0;
    }
    return 4;
}

void CDrawTBuySellStrength::Draw(CDC* pDC, int, int)
{
    if (!BeginPane(pDC, m_nValueUnit, m_nDecimals))
        return;
    const int n = TrendDrawCount(*this, m_lPointCount);
    const int nFirst = GetFirstBar();
    if (n >= 1 && m_pBuy != NULL && m_pSell != NULL && m_pDifferences != NULL)
    {
        long lMax = 0, lMin = 0;
        for (int i = nFirst; i < m_lPointCount && i < GetDataCount(); ++i)
        {
            m_pDifferences[i] = m_pBuy[i] - m_pSell[i];
            lMax = std::max(lMax, m_pDifferences[i]);
            lMin = std::min(lMin, m_pDifferences[i]);
        }
        if (lMax != 0 || lMin != 0)
        {
            // Differences from -10 to 30 give a bar range of 2 * (30 + 10) = 80. As lMin and lMax
            // start at 0, half of it, here 40, is never less than the largest absolute difference.
            CurveRequest bars = TrendCurve(*this, m_pDifferences + nFirst, n, 0, 2 * (lMax - lMin), TREND_COLOR_RISE);
            bars.lMax = 2 * (lMax - lMin);
            bars.pDownPen = CFigurePainter::ColorItem(TREND_COLOR_FALL);
            m_pPainter->DrawCentredBars(bars);
            m_pPainter->DrawCurve(TrendCurve(*this, m_pBuy + nFirst, n, m_lBottom, m_lTop, TREND_COLOR_BUY));
            m_pPainter->DrawCurve(TrendCurve(*this, m_pSell + nFirst, n, m_lBottom, m_lTop, TREND_COLOR_SELL));
        }
    }
    DrawTitleLine();
    m_pPainter->EndDraw();
}
