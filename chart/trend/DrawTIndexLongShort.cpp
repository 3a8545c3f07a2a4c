#include "chart/trend/DrawTIndexLongShort.h"
#include "chart/trend/TrendFigureTools.h"
#include "fw/afxwin.h"

namespace {
const int AXIS_TEXT_PLACE = 46;   // "多空纵坐标文本"
const int LINE_PLACE = 59;        // "多空指标线"
} // namespace

CDrawTIndexLongShort::CDrawTIndexLongShort(const RECT& rect)
    : CDrawTSubIndicator(rect, "[大盘-多空指标]", AXIS_TEXT_PLACE), m_pValues(NULL)
{
    m_pPainter->AddFlags(0x6000);
    Recalc();
}

CDrawTIndexLongShort::~CDrawTIndexLongShort()
{
}

void CDrawTIndexLongShort::OnUpdate(const TrendSeriesUpdate* pUpdate, CKqView* pView)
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

int CDrawTIndexLongShort::GetTitleItems(int c, TitleValueItem* pItems, int nMax) const
{
    if (c < 0 || c >= m_lPointCount || m_pValues == NULL || nMax < 2 || m_lTop == m_lBottom)
        return 0;
    pItems[0].strText = "多空指标   ";
    pItems[0].dValue = 0.0;
    pItems[0].crColor = TrendItemColor(AXIS_TEXT_PLACE);
    pItems[1].strText = " 多空：";
    pItems[1].dValue = m_nValueUnit != 0 ? m_pValues[c] / (double)m_nValueUnit : (double)m_pValues[c];
    pItems[1].crColor = TrendItemColor(LINE_PLACE);
    pItems[0].nDecimals = pItems[1].nDecimals = 0;
    pItems[0].cFlags = pItems[1].cFlags = 0;
    return 2;
}

void CDrawTIndexLongShort::Draw(CDC* pDC, int, int)
{
    if (!BeginPane(pDC, m_nValueUnit, m_nDecimals))
        return;
    const int n = TrendDrawCount(*this, m_lPointCount);
    if (m_lTop != m_lBottom && n >= 1 && m_pValues != NULL)
        m_pPainter->DrawCurve(TrendCurve(*this, m_pValues + GetFirstBar(), n, m_lBottom, m_lTop, LINE_PLACE));
    // A constant series: frame and grid only.
    if (m_lTop != m_lBottom)
        DrawTitleLine();
    m_pPainter->EndDraw();
}
