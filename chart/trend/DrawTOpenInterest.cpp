/*
 * Copies the series into its own buffer on each update, so title and drawing do not depend on the
 * caller's array afterwards. SetDataCount sizes the buffer, OnUpdate fills it and fits the range,
 * and GetTitleItems and Draw read from it. The buffer is either NULL or holds GetDataCount()
 * values, which the copying and clearing rely on.
 */
#include "chart/trend/DrawTOpenInterest.h"
#include "chart/trend/TrendFigureTools.h"
#include "chart/viewhost/KqView.h"
#include "fw/afxwin.h"

CDrawTOpenInterest::CDrawTOpenInterest(const RECT& rect)
    : CDrawTSubIndicator(rect, "[总持指标]", TREND_COLOR_VOLUME_TEXT), m_pValues(NULL)
{
    SetDataCount(GetDataCount());
}

CDrawTOpenInterest::~CDrawTOpenInterest()
{
    FreeTrendBuffer(m_pValues);
}

void CDrawTOpenInterest::SetDataCount(int n)
{
    if (m_pValues == NULL || n != GetDataCount())
    {
        FreeTrendBuffer(m_pValues);
        // Values are not carried over to the new buffer, so the line needs an update after the
        // count changes.
        m_pValues = n > 0 ? (long*)AllocTrendBuffer((size_t)n * sizeof(long)) : NULL;
    }
    CDrawTSubIndicator::SetDataCount(n);
}

void CDrawTOpenInterest::OnUpdate(const TrendSeriesUpdate* pUpdate, CKqView* pView)
{
    // A NULL update clears the pane here just as an empty one does.
    if (pUpdate == NULL || pUpdate->lCount <= 0)
    {
        m_lPointCount = 0;
        m_lTop = m_lBottom = 0;
        m_dValueStep = 0.0;
        if (m_pValues != NULL)
            memset(m_pValues, 0, (size_t)GetDataCount() * sizeof(long));
        return;
    }
    m_lPointCount = pUpdate->lCount;
    const long* pSource = pUpdate->lArrayCount >= 1 ? (const long*)pUpdate->ppArrays[0] : NULL;
    const int nCopy = std::min((int)pUpdate->lCount, (int)GetDataCount());
    if (pSource != NULL && m_pValues != NULL && nCopy > 0)
        memcpy(m_pValues, pSource, (size_t)nCopy * sizeof(long));
    if (m_pValues == NULL)
        return;
    long lStart = m_lTop;
    // A full load seeds the range with the first value; started from 0, a series near 100000 would
    // be squeezed against the top. Later updates go on from the range reached so far.
    if (pUpdate->lFirstIndex == 0)
        lStart = m_lBottom = m_pValues[0];
    m_lTop = lStart;
    WidenRange(m_pValues, pUpdate->lFirstIndex, nCopy);
    const bool bChanged = m_lTop != lStart;
    if (bChanged && GetRowCount() > 0)
        m_dValueStep = (double)(m_lTop - m_lBottom) / GetRowCount();
    m_rectRepaint = bChanged ? m_rect : CRect(m_pPainter->GetDrawRect());
    if (pView != NULL)
        pView->OnObjectChanged(this);
}

int CDrawTOpenInterest::GetTitleItems(int c, TitleValueItem* pItems, int nMax) const
{
    // m_lPointCount may exceed the buffer, as OnUpdate stores the full count but copies at most
    // GetDataCount() values, so both are checked.
    if (c < 0 || c >= m_lPointCount || m_pValues == NULL || c >= GetDataCount() || nMax < 2)
        return 0;
    pItems[0].strText = "总持指标";
    pItems[0].dValue = 0.0;
    pItems[0].crColor = TrendItemColor(TREND_COLOR_BUYSELL_TEXT);
    pItems[1].strText = "总持:";
    pItems[1].dValue = m_pValues[c];
    pItems[1].crColor = TrendItemColor(TREND_COLOR_RATIO);
    pItems[0].nDecimals = pItems[1].nDecimals = 0;
    pItems[0].cFlags = pItems[1].cFlags = 0;
    return 2;
}

void CDrawTOpenInterest::Draw(CDC* pDC, int, int)
{
    if (!BeginPane(pDC, 1, 0))
        return;
    const int n = TrendDrawCount(*this, m_lPointCount);
    if (n >= 1 && m_pValues != NULL)
        m_pPainter->DrawCurve(
            TrendCurve(*this, m_pValues + GetFirstBar(), n, m_lBottom, m_lTop, TREND_COLOR_RATIO));
    m_pPainter->EndDraw();
}
