// The formula kind of CDrawTechKLine: zoom widths, the bar layout, the data
// feed, the value range and the drawing of bars and formula lines.
#include "chart/kline/DrawTechKLine.h"
#include "base/PublicData.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/TechAnalysisKLine.h"
#include "chart/objects/KqFigureGroup.h"
#include "formula/FormulaLine.h"
#include <math.h>

namespace {

// Bar widths by zoom level. The 0.01 at level 0 is not drawn as such: LayoutBars recognises it and
// works the width out from the number of bars. The comparisons with it are exact, so they must use
// this table's own value.
const float s_afBarWidths[17] = {0.01f, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 20, 40, 50, 60, 70, 80};
const float s_afReducedWidths[17] = {20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 123, 140, 150, 160, 170, 180};

// An object's top equal to CELL_LOW or bottom equal to CELL_HIGH means that no value was found in
// the range; the getters below test for exactly these numbers.
const double CELL_LOW = -2147483648.0;
const double CELL_HIGH = 2147483647.0;

// Line colours of formula lines without a style of their own.
const COLORREF s_acrLineColors[6] = {RGB(255, 255, 255), RGB(255, 255, 0), RGB(255, 0, 255),
                                     RGB(0, 255, 0),     RGB(0, 160, 255), RGB(255, 128, 0)};

// The rise of the price bar at a visible index of the figure.
bool IsBarRisingAt(void* pContext, int nIndex)
{
    const CDrawTechKLine* pFigure = static_cast<const CDrawTechKLine*>(pContext);
    if (pFigure->m_pBars == NULL)
        return true;
    const KLineRecord& bar = pFigure->m_pBars[pFigure->m_nFirstBar + nIndex];
    return bar.lClose >= bar.lOpen;
}

} // namespace

float CDrawTechKLine::ZoomWidth(int nLevel, bool bReduced)
{
    nLevel = nLevel < 0 ? 0 : nLevel > 16 ? 16 : nLevel;
    return bReduced ? s_afReducedWidths[nLevel] : s_afBarWidths[nLevel];
}

// The body held before the call helps to pick the rule. In the reduced view, or when the old body
// is wider than 3, the new one is three quarters of the bar and at least 1: width 20 gives 15.
// Otherwise it is the bar less one pixel: width 4 gives 3. Level 0 keeps its marker width, which
// LayoutBars replaces.
void CDrawTechKLine::ApplyBodyRule(float fWidth, bool bReduced)
{
    m_fBarWidth = fWidth;
    if (bReduced || m_fBodyWidth > 3)
        m_fBodyWidth = fWidth - 0.25f * fWidth > 1 ? fWidth - 0.25f * fWidth : 1.0f;
    else
        m_fBodyWidth = fWidth == s_afBarWidths[0] ? fWidth : fWidth - 1;
}

// Stores the clamped level, so a request for 20 is kept as 16. Clearing m_bFreeWidth hands the
// width back to the zoom table and lets level 0 fit the bars again.
int CDrawTechKLine::SetZoom(int nLevel, bool bReduced)
{
    if (IsTimeAxis())
        return 0;
    nLevel = nLevel < 0 ? 0 : nLevel > 16 ? 16 : nLevel;
    m_nZoomLevel = nLevel;
    m_bReduced = bReduced;
    m_bFreeWidth = false;
    ApplyBodyRule(ZoomWidth(nLevel, bReduced), bReduced);
    Recalc();
    return 1;
}

// Sets how many bars fit and the x of each one. It reads m_nFirstBar, m_nDataCount and the widths,
// so these must be set before it runs.
void CDrawTechKLine::LayoutBars(int nWidth)
{
    m_positions.clear();
    const float l = (float)(nWidth - 2);
    if (!m_bFreeWidth && ZoomWidth(m_nZoomLevel, m_bReduced) == s_afBarWidths[0] && !m_bReduced)
    {
        // The fitting width shares the room among all bars: a width of 802 leaves 800, and 400
        // bars get 2 pixels each with a body of 1. Without data a width of 2 avoids the division
        // by zero.
        m_fBarWidth = m_nDataCount > 0 ? l / m_nDataCount : 2.0f;
        m_fBodyWidth = m_fBarWidth - 1 > 0 ? m_fBarWidth - 1 : 0.0f;
    }
    // Only 96 percent of the room is filled, which leaves a margin at the right: 800 pixels at
    // width 5 hold 160 bars, cut to 153.
    m_nVisibleCount = m_fBarWidth > 0 ? (int)(l / m_fBarWidth * 0.96f) : 0;
    if (m_nVisibleCount < 1)
    {
        m_nVisibleCount = 0;
        return;
    }
    // An even whole body loses a pixel, 4 becoming 3, so that it has a middle column with equal
    // sides around it. Fractional bodies such as 7.5 stay as they are.
    if (m_fBodyWidth > 1 && m_fBodyWidth == floorf(m_fBodyWidth) && ((int)m_fBodyWidth % 2) == 0)
        m_fBodyWidth -= 1;
    const float x0 = (float)((int)(m_fBodyWidth / 2) + m_drawRect.left + 2);
    // One entry more than there are visible bars. The extra one marks the right edge and carries
    // the index -1, so loops over real bars must stop before it.
    m_xArray.resize((size_t)m_nVisibleCount + 1);
    m_positions.resize((size_t)m_nVisibleCount + 1);
    for (int i = 0; i < m_nVisibleCount; ++i)
    {
        m_xArray[(size_t)i] = x0 + i * m_fBarWidth;
        m_positions[(size_t)i].x = m_xArray[(size_t)i];
        m_positions[(size_t)i].nIndex = m_nFirstBar + i;
    }
    m_xArray[(size_t)m_nVisibleCount] = (float)m_drawRect.right;
    m_positions[(size_t)m_nVisibleCount].x = (float)m_drawRect.right;
    m_positions[(size_t)m_nVisibleCount].nIndex = -1;
}

// Takes ownership of the new object and deletes the old one. Passing the current object again must
// do nothing, as it would otherwise be deleted and then kept.
void CDrawTechKLine::ReplaceAnalysisObject(CTechAnalysisObj* pObject)
{
    if (pObject == m_pObject)
        return;
    delete m_pObject;
    m_pObject = pObject;
    if (m_pObject != NULL)
    {
        m_pObject->m_pOwner = this;
        SetKeyName(m_pObject->GetFormulaName());
        CTechAnalysisKLine* pPrice = dynamic_cast<CTechAnalysisKLine*>(m_pObject);
        // A price object gets its bars before Calc runs, so that it calculates on the current
        // data. CalcFormula and SetBarData keep the same order.
        if (pPrice != NULL)
            pPrice->SetBars(m_pBars, m_nDataCount);
        if (m_pSource != NULL)
            m_pObject->Calc(m_pSource, m_nDataCount);
        CalcVisibleRange();
    }
}

// A NULL source means calculating again with the one already stored; a given source replaces it
// for later calls too.
void CDrawTechKLine::CalcFormula(CKqDataSource* pSource)
{
    if (pSource != NULL)
        m_pSource = pSource;
    if (m_pObject == NULL)
        return;
    CTechAnalysisKLine* pPrice = dynamic_cast<CTechAnalysisKLine*>(m_pObject);
    if (pPrice != NULL)
        pPrice->SetBars(m_pBars, m_nDataCount);
    m_pObject->Calc(m_pSource, m_nDataCount);
    CalcVisibleRange();
}

// Returns 0 without recalculating when there is no object or EditParams reports no change.
// Otherwise the lines are recalculated before the parent is told, so it finds the new values.
int CDrawTechKLine::EditFormulaParams(CKqBase* pNotify)
{
    if (m_pObject == NULL || !m_pObject->EditParams())
        return 0;
    CalcFormula(NULL);
    m_rectRepaint = m_rect;
    if (pNotify != NULL)
        pNotify->OnChildChanged(this);
    return 1;
}

void CDrawTechKLine::OnHandleDoubleClick(int nHandle, CKqView* pViewHost)
{
    // The line-study tools take the double click on a study's handle.
    if (nHandle == TECH_HANDLE_STUDY && m_pCurrentStudy != NULL)
    {
        CKqMinuteFigure::OnHandleDoubleClick(nHandle, pViewHost);
        return;
    }
    EditFormulaParams(GetParent());
}

// Keeps the pointer and not a copy, so the bars must stay alive until the next call. A count of 0
// or less empties the figure. A bRunning call keeps the user's scroll position where it can;
// otherwise the view goes to the pending first bar or to the newest bars.
void CDrawTechKLine::SetBarData(const KLineRecord* pBars, int nCount, CKqDataSource* pSource, bool bRunning,
                                int nFirstChanged)
{
    m_pBars = pBars;
    if (pSource != NULL)
        m_pSource = pSource;
    const int nOldCount = m_nDataCount;
    if (nCount <= 0)
    {
        m_pBars = NULL;
        SetDataCount(0);
        if (m_pObject != NULL)
        {
            CTechAnalysisKLine* pPrice = dynamic_cast<CTechAnalysisKLine*>(m_pObject);
            if (pPrice != NULL)
                pPrice->SetBars(NULL, 0);
            m_pObject->Calc(NULL, 0);
            CalcVisibleRange();
        }
        return;
    }
    // A cursor beyond the new end would point at a bar that is gone, and DrawTitle would read its
    // values from there.
    if (m_nCursorBar >= nCount)
        m_nCursorBar = -1;
    m_nDataCount = nCount;
    // With a first changed bar, the object is asked for the tail from that bar on; a negative
    // index calculates everything.
    if (nFirstChanged >= 0 && m_pObject != NULL && m_pSource != NULL)
    {
        CTechAnalysisKLine* pPrice = dynamic_cast<CTechAnalysisKLine*>(m_pObject);
        if (pPrice != NULL)
            pPrice->SetBars(m_pBars, m_nDataCount);
        m_pObject->CalcTail(m_pSource, m_nDataCount, nFirstChanged);
        CalcVisibleRange();
    }
    else
        CalcFormula(NULL);
    Recalc();
    int nFirst = m_nFirstBar;
    if (!bRunning)
    {
        // The pending first bar is used once, and only if a full view fits behind it. Otherwise it
        // stays pending and the newest bars are shown.
        if (m_nPendingFirstBar >= 0 && m_nPendingFirstBar <= nCount - m_nVisibleCount)
        {
            nFirst = m_nPendingFirstBar;
            m_nPendingFirstBar = -1;
        }
        else
            nFirst = nCount - m_nVisibleCount;
    }
    else if (nCount != nOldCount && m_nFirstBar + m_nVisibleCount >= nOldCount)
        nFirst = nCount - m_nVisibleCount;
    // Fewer bars than fit make the first bar negative, 60 - 100 = -40, so it is raised to 0.
    m_nFirstBar = nFirst > nCount - 1 ? nCount - 1 : nFirst;
    if (m_nFirstBar < 0)
        m_nFirstBar = 0;
    Recalc();
    CalcVisibleRange();
    SetFirstBar(NULL, m_nFirstBar);
}

// Must run after each change of the first bar or of the values: it takes the object's range over
// the visible bars and renumbers the positions, leaving the right-edge entry at -1.
void CDrawTechKLine::CalcVisibleRange()
{
    if (m_pObject == NULL)
        return;
    m_pObject->CalcRange(m_nFirstBar, GetVisibleEnd());
    m_valueMin.value = m_pObject->GetBottom();
    m_valueMax.value = m_pObject->GetTop();
    for (size_t i = 0; i + 1 < m_positions.size(); ++i)
        m_positions[i].nIndex = m_nFirstBar + (long)i;
}

bool CDrawTechKLine::IsPriceFigure() const
{
    return m_pObject != NULL && m_pObject->IsPriceObject();
}

// Gives the range in real units: a stored bottom of 1234 with a unit of 100 is 12.34. On false the
// two outputs are left untouched.
bool CDrawTechKLine::GetRealRange(double& dBottom, double& dTop) const
{
    if (m_pObject == NULL || m_pObject->GetTop() == CELL_LOW || m_pObject->GetBottom() == CELL_HIGH)
        return false;
    const double dFactor = IsPriceFigure() && m_nValueUnit > 0 ? (double)m_nValueUnit : 1.0;
    dBottom = m_pObject->GetBottom() / dFactor;
    dTop = m_pObject->GetTop() / dFactor;
    return true;
}

// The bottom of the scale that the drawing uses, in stored units. The page's percent axis comes
// first, then the range shared by the group, and last the object's own range, where a missing
// value becomes 0.
double CDrawTechKLine::GetBottomValue() const
{
    if (m_pObject == NULL)
        return 0.0;
    CCutTechAnalysis* pPage = dynamic_cast<CCutTechAnalysis*>(m_pParent);
    double dPercent = 0.0;
    if (pPage != NULL && GetPercentAxisValue(pPage->GetPercentMin(), dPercent))
        return dPercent;
    const double dFactor = IsPriceFigure() && m_nValueUnit > 0 ? (double)m_nValueUnit : 1.0;
    // The group range is held in real units, so it is multiplied back: 12.34 with a unit of 100 is
    // 1234.
    if (m_bGroupRange)
        return m_dGroupBottom * dFactor;
    const double d = m_pObject->GetBottom();
    return d == CELL_HIGH ? 0.0 : d;
}

double CDrawTechKLine::GetTopValue() const
{
    if (m_pObject == NULL)
        return 0.0;
    CCutTechAnalysis* pPage = dynamic_cast<CCutTechAnalysis*>(m_pParent);
    double dPercent = 0.0;
    if (pPage != NULL && GetPercentAxisValue(pPage->GetPercentMax(), dPercent))
        return dPercent;
    const double dFactor = IsPriceFigure() && m_nValueUnit > 0 ? (double)m_nValueUnit : 1.0;
    if (m_bGroupRange)
        return m_dGroupTop * dFactor;
    const double d = m_pObject->GetTop();
    if (d == CELL_LOW)
        return 0.0;
    const double dBottom = m_pObject->GetBottom();
    // Only the object's own top is raised to whole steps; percent and group ranges were returned
    // above unchanged. A missing bottom leaves nothing to measure the steps from.
    return dBottom != CELL_HIGH ? WholeStepTop(dBottom, d, false) : d;
}

// Moves the top so that the rows cover whole steps, with the bottom fixed. Figures other than the
// price, time axes, empty spans and axes that are not linear keep their top. bReal says that the
// values are in real units; the span is then scaled to stored units for the search and back
// afterwards.
double CDrawTechKLine::WholeStepTop(double dBottom, double dTop, bool bReal) const
{
    if (!IsPriceFigure() || IsTimeAxis() || dTop <= dBottom || !m_pPainter->IsAxisKind(FP_AXIS_LINEAR))
        return dTop;
    const double dFactor = bReal && m_nValueUnit > 0 ? (double)m_nValueUnit : 1.0;
    double dSpan = 0.0;
    WholeStepRows((dTop - dBottom) * dFactor, &dSpan);
    return dBottom + dSpan / dFactor;
}

// Picks the row count whose scaled span is the smallest, and returns it together with that span.
// When the rule does not apply, the caller gets the full row count and its own span back.
int CDrawTechKLine::WholeStepRows(double dSpan, double* pSpan) const
{
    const int nRows = (int)m_nDivisionCount;
    if (pSpan != NULL)
        *pSpan = dSpan;
    if (!IsPriceFigure() || IsTimeAxis() || nRows <= 0 || dSpan <= 0.0 || !m_pPainter->IsAxisKind(FP_AXIS_LINEAR))
        return nRows;
    // Counts how many smallest steps the span needs, at most nRows. The 1e-9 keeps rounding noise
    // from adding a step: 3.0000000001 counts as 3.
    const int nSteps = (int)std::min((double)nRows, ceil(dSpan / SmallestStep() - 1e-9));
    int nBest = nRows;
    double dBest = ScaleByUnit(dSpan, NULL, nRows);
    // Starts at half the rows, rounded up, or lower when the span has fewer steps. With 8 rows, a
    // span of 20 steps tries 4 to 7 and one of 3 steps tries 3 to 7. A count must beat the best by
    // more than 1e-9, so the full count wins a tie.
    for (int n = std::max(1, std::min(nSteps, (nRows + 1) / 2)); n < nRows; ++n)
    {
        const double d = ScaleByUnit(dSpan, NULL, n);
        if (d < dBest - 1e-9)
        {
            dBest = d;
            nBest = n;
        }
    }
    if (pSpan != NULL)
        *pSpan = dBest;
    return nBest;
}

// Needs a figure with an object and a painter. Bars go first, so the formula lines lie over them,
// and the title comes last.
void CDrawTechKLine::DrawFormula(CDC* pDC)
{
    if (m_nVisibleCount <= 0 || m_nDataCount <= 0 || m_pObject->IsInactive())
        return;
    const int nCount = GetVisibleEnd() - m_nFirstBar;
    if (nCount <= 0)
        return;
    const double dBottom = GetBottomValue(), dTop = GetTopValue();
    // A range without height cannot be scaled, so the figure draws nothing, not even its title.
    if (dTop == dBottom)
        return;
    m_pPainter->BeginDraw(pDC);
    BarColours colours;
    GetBarColours(colours);
    CTechAnalysisKLine* pPrice = dynamic_cast<CTechAnalysisKLine*>(m_pObject);
    if (pPrice != NULL && m_pBars != NULL)
    {
        KLineBarRequest request;
        FillBarRequest(request, colours);
        m_pPainter->DrawKLineBars(request);
    }
    for (int k = 0; k < m_pObject->GetLineCount(); ++k)
    {
        FormulaLine* pLine = m_pObject->GetLine(k);
        if (!IsLineDrawable(pLine))
            continue;
        LineStyleItem pen;
        FormulaLineRequest request;
        FillLineRequest(request, pLine, k, pen, colours);
        m_pPainter->DrawFormulaLine(request);
    }
    if (!m_cInSnapshot)
        DrawTitle();
    m_pPainter->EndDraw();
}

// Relies on the members being drawn in group order, since each one starts from the m_nTitleEnd of
// an earlier one.
void CDrawTechKLine::DrawTitle()
{
    // The title follows the title of the member drawn before it in its pane.
    m_nTitleEnd = 0;
    int nOffset = m_nTitleOffset;
    CKqFigureGroup* pGroup = m_pPainter->GetOwnerGroup(this);
    short nIndex = 0;
    if (pGroup != NULL && pGroup->IndexOfMember(GetId(), &nIndex))
        for (int k = nIndex - 1; k >= 0; --k)
        {
            CDrawTechKLine* pBefore = dynamic_cast<CDrawTechKLine*>(pGroup->GetMember(k));
            if (pBefore != NULL && pBefore->IsVisible() && pBefore->m_nTitleEnd > 0)
            {
                // The end of the nearest earlier visible title is turned into a distance from the
                // painter's left edge: an end at 130 with the left at 10 adds 120.
                nOffset += pBefore->m_nTitleEnd - m_pPainter->m_nDrawLeft;
                break;
            }
        }
    CPtrArray lines;
    for (int k = 0; k < m_pObject->GetLineCount(); ++k)
        lines.Add(m_pObject->GetLine(k));
    TitleRequest request;
    request.pFigure = this;
    request.pFormula = m_pObject->GetExpression();
    request.pLines = &lines;
    // Without a cursor the title shows the values of the last visible bar.
    request.nDataIndex = m_nCursorBar >= 0 ? m_nCursorBar : GetVisibleEnd() - 1;
    request.nDecimals = (short)(IsPriceFigure() ? m_nDecimals : 2);
    request.dwValueFlags = 0;
    request.dwBoxFlags = 0;
    request.dwIconStyle = 0;
    request.nOffset = nOffset;
    request.crTitle = RGB(192, 192, 192);
    request.strParams = m_pObject->GetInfo().text2;
    if (request.pFormula == NULL && lines.GetSize() == 0)
        return;
    const int nEnd = m_pPainter->DrawFigure(request);
    m_nTitleEnd = nEnd > 0 ? nEnd : 0;
}

// Missing settings fall back to the items inside the structure itself. The pointers then point
// into it, so it must not be copied and must outlive the requests filled from it.
void CDrawTechKLine::GetBarColours(BarColours& colours) const
{
    CPublicData* pData = GetDisplaySettings();
    colours.pUp = pData != NULL ? pData->GetColorMember(63) : NULL;
    colours.pDown = pData != NULL ? pData->GetColorMember(64) : NULL;
    colours.pUpFill = pData != NULL ? pData->GetColorMember(65) : NULL;
    colours.pDownFill = pData != NULL ? pData->GetColorMember(66) : NULL;
    if (colours.pUp == NULL)
        colours.pUp = &colours.up;
    if (colours.pDown == NULL)
        colours.pDown = &colours.down;
    if (colours.pUpFill == NULL)
        colours.pUpFill = &colours.upFill;
    if (colours.pDownFill == NULL)
        colours.pDownFill = &colours.down;
}

// The request points into m_positions and m_barRecords, so it holds only until either is laid out
// or filled again. The result is the number of bars, 0 when there is nothing to draw.
int CDrawTechKLine::FillBarRequest(KLineBarRequest& request, const BarColours& colours)
{
    memset(&request, 0, sizeof(request));
    const int nCount = GetVisibleEnd() - m_nFirstBar;
    if (m_pBars == NULL || nCount <= 0)
        return 0;
    // The painter reads 36-byte bar records.
    m_barRecords.resize((size_t)nCount);
    // Copies the front part of each bar, so the first members of KLineRecord must keep the layout
    // of KLineBarRecord.
    for (int i = 0; i < nCount; ++i)
        memcpy(&m_barRecords[(size_t)i], &m_pBars[m_nFirstBar + i], sizeof(KLineBarRecord));
    CTechAnalysisKLine* pPrice = dynamic_cast<CTechAnalysisKLine*>(m_pObject);
    request.dwFlags = (m_dwStyle & 0x40000) != 0 ? 0x2000 : 0;
    request.nChartType = pPrice != NULL ? pPrice->GetChartType() : 0;
    request.pPositions = m_positions.data();
    request.pBars = m_barRecords.data();
    // The copied records already begin at the first visible bar, so the request counts from 0 and
    // HitBars adds m_nFirstBar back to a hit.
    request.nFirst = 0;
    request.nCount = nCount;
    request.nBarWidth = (int)m_fBodyWidth;
    request.pUpPen = colours.pUp;
    request.pDownPen = colours.pDown;
    request.pUpBrush = colours.pUpFill;
    request.pDownBrush = colours.pDownFill;
    request.lMarks = -1;
    return nCount;
}

// A line shorter than the visible end is left out whole, because the painter would otherwise read
// past its last cell.
bool CDrawTechKLine::IsLineDrawable(const FormulaLine* pLine) const
{
    return pLine != NULL && !pLine->IsEmpty() && pLine->count >= GetVisibleEnd();
}

// The request keeps the addresses of pen and of the pens in colours, so the caller must hold both
// until the painter is done. IsLineDrawable must have passed first, as the line and its cells are
// read unchecked.
void CDrawTechKLine::FillLineRequest(FormulaLineRequest& request, FormulaLine* pLine, int nLine, LineStyleItem& pen,
                                     const BarColours& colours)
{
    const int nCount = GetVisibleEnd() - m_nFirstBar;
    pen = LineStyleItem(s_acrLineColors[nLine % 6], 0, 1);
    if (pLine->style.m_nKind >= 0 || pLine->style.m_crColor != RGB(255, 255, 255))
        pen = LineStyleItem(pLine->style.m_crColor, 0, pLine->style.m_nPenWidth > 0 ? pLine->style.m_nPenWidth : 1);
    memset(&request, 0, sizeof(request));
    request.nStyle = pLine->styleFlags;
    request.pPositions = m_positions.data();
    request.nFirstData = m_nFirstBar;
    request.nPositions = nCount > 0 ? nCount : 0;
    // The cells start at the first visible bar, in step with the positions; nFirstData alone keeps
    // the index in the full data.
    request.pCells = pLine->data + m_nFirstBar;
    request.nFirst = 0;
    request.nCount = nCount > 0 ? nCount : 0;
    request.nBarWidth = (int)m_fBodyWidth;
    request.pLinePen = &pen;
    request.pUpPen = colours.pUp;
    request.pDownPen = colours.pDown;
    request.pUpBrush = colours.pUpFill;
    request.pDownBrush = colours.pDownFill;
    request.pLine = pLine;
    request.nLineIndex = nLine;
    request.pfnRising = &IsBarRisingAt;
    request.pRisingContext = this;
}
