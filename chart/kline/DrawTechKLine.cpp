/*
 * Lays out and paints one chart pane: either a time axis, where each data point has its own x, or
 * a bar pane showing a window that starts at m_nFirstBar. Init ends in SetViewPos, which settles
 * the bar width and calls Recalc; Recalc derives m_drawRect, m_xArray and the grid arrays and
 * passes the result to m_pPainter. The methods that map between bars, values and pixels read that
 * layout, so it must be current before they are used. Draw stores the value bounds in m_valueMin
 * and m_valueMax, which DataToPoint and ValueToY scale by. Cursor moves go through MoveCursorTo,
 * which shifts the window when needed and repaints just the title.
 */
#include "chart/kline/DrawTechKLine.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/painter/CostDistribution.h"
#include "base/PublicData.h"
#include "chart/kline/TechAnalysisObj.h"
#include "chart/viewhost/KqView.h"
#include "fw/afxwin.h"
#include <math.h>

CDrawTechKLine::CDrawTechKLine(const RECT& rect, int nKind, int nZoomLevel)
    : CKqMinuteFigure(rect, RECT{0, 0, 0, 0}), m_pBars(NULL), m_pAnalysis(NULL), m_nFirstBar(0), m_fBarWidth(0.0f),
      m_fBodyWidth(0.0f), m_nPendingFirstBar(-1), m_nTitleOffset(0), m_pHolder(NULL), m_cInSnapshot(0), m_cFixed(0),
      m_cOverlaid(0), m_nTitleEnd(0), m_pObject(NULL), m_pSource(NULL), m_bGroupRange(false), m_bReduced(false), m_bFreeWidth(false), m_dGroupBottom(0.0),
      m_dGroupTop(0.0), m_nVisibleCount(0), m_nZoomLevel(0), m_nCursorBar(-1), m_nLastCursorBar(-1),
      m_nGridMode(0), m_bRowCountFixed(false), m_nSessionDivisions(4), m_nVerticalGridCount(0), m_dValueStep(0.0)
{
    SetRectEmpty(&m_drawRect);
    // The kind word must be set before Init, because the Recalc reached through it already reads
    // it for flags and margins.
    m_wKindWord = nKind == -1 ? TECH_KIND_TIME_AXIS : TECH_KIND_FORMULA;
    // The empty name creates no formula object, so m_pObject stays NULL and Draw skips the curves.
    // While a derived object is under construction, the Recalc reached from here is this class's
    // own, not an override.
    Init("", nZoomLevel, NULL, NULL);
}

// With pLinked given, its zoom level, bar widths and cursor are taken over and nZoomLevel has no
// effect.
CDrawTechKLine::CDrawTechKLine(const RECT& rect, LPCSTR lpszName, int nZoomLevel, CDrawTechKLine* pLinked)
    : CKqMinuteFigure(rect, RECT{0, 0, 0, 0}), m_pBars(NULL), m_pAnalysis(NULL), m_nFirstBar(0), m_fBarWidth(0.0f),
      m_fBodyWidth(0.0f), m_nPendingFirstBar(-1), m_nTitleOffset(0), m_pHolder(NULL), m_cInSnapshot(0), m_cFixed(0),
      m_cOverlaid(0), m_nTitleEnd(0), m_pObject(NULL), m_pSource(NULL), m_bGroupRange(false), m_bReduced(false), m_bFreeWidth(false), m_dGroupBottom(0.0),
      m_dGroupTop(0.0), m_nVisibleCount(0), m_nZoomLevel(0), m_nCursorBar(-1), m_nLastCursorBar(-1),
      m_nGridMode(0), m_bRowCountFixed(false), m_nSessionDivisions(4), m_nVerticalGridCount(0), m_dValueStep(0.0)
{
    SetRectEmpty(&m_drawRect);
    m_wKindWord = TECH_KIND_FORMULA;
    Init(lpszName, nZoomLevel, pLinked, NULL);
}

CDrawTechKLine::~CDrawTechKLine()
{
    // The formula object is owned by the figure; m_pBars, m_pAnalysis and m_pSource are not
    // released here.
    delete m_pObject;
}

// The pointer stays the figure's property and dies when Init installs an object for another name.
IFigureAnalysis* CDrawTechKLine::GetAnalysis() const
{
    return m_pObject;
}

void CDrawTechKLine::Init(LPCSTR lpszName, int nZoomLevel, CDrawTechKLine* pLinked, void*)
{
    m_pBars = NULL;
    m_nDataCount = 0;
    m_dValueStep = 0.0;
    m_nDivisionCount = 0;
    m_bRowCountFixed = false;
    // The bounds start inverted, the maximum at -2147483648 (a long has 32 bits on Windows) and
    // the minimum at 2147483647, so they describe an empty range until real ones are stored.
    m_valueMax.value = (double)(long)0x80000000;
    m_valueMin.value = 2147483647.0;
    if (IsTimeAxis())
        nZoomLevel = 0;
    else if (lpszName != NULL && *lpszName != '\0')
    {
        m_nDivisionHeight = 54;
        CTechAnalysisObj* pObject = CreateAnalysisObject(lpszName, 1);
        if (pObject == NULL)
            pObject = CreateAnalysisObject(NULL, 0);
        pObject->m_pOwner = this;
        pObject->SetFormula(lpszName, 1);
        // The old object goes only after the new one is fully set up. On the first call m_pObject
        // is NULL, which delete accepts.
        delete m_pObject;
        m_pObject = pObject;
        SetKeyName(lpszName);
    }
    // The linked figure's first bar is only kept as pending: m_nDataCount is 0 at this point, so
    // SetFirstBar would clamp any bar to 0.
    if (pLinked != NULL)
    {
        m_nCursorBar = pLinked->m_nCursorBar;
        m_nLastCursorBar = pLinked->m_nLastCursorBar;
        m_nPendingFirstBar = pLinked->m_nFirstBar;
    }
    else
    {
        m_nFirstBar = 0;
        m_nPendingFirstBar = -1;
    }
    m_pHolder = NULL;
    m_cInSnapshot = 0;
    m_nTitleOffset = 0;
    // Must come last, as the layout it runs reads the counts and the cursor set above.
    SetViewPos(nZoomLevel, NULL, pLinked, -1);
}

void CDrawTechKLine::SetDataCount(int n)
{
    // Without data no bar can carry the cursor. Other counts leave the cursor where it is; Recalc
    // moves the window to it.
    if (n == 0)
        m_nCursorBar = -1;
    CKqMinuteFigure::SetDataCount(n);
}

// The index means different things by kind. A time axis takes a data index: with m_nFirstBar 100,
// i = 105 reads slot 5. A bar pane takes the slot itself, so the same bar is i = 5. The result
// -1.0 means that there is no position.
long double CDrawTechKLine::GetBarX(int i)
{
    if (m_xArray.empty())
        return -1.0;
    if (IsTimeAxis())
    {
        if (i < 0 || i >= m_nDataCount || i - m_nFirstBar < 0 || i - m_nFirstBar >= m_nVisibleCount)
            return -1.0;
        return m_xArray[i - m_nFirstBar];
    }
    if (i < 0 || i >= m_nVisibleCount)
        return -1.0;
    return m_xArray[i];
}

// The steps build on each other: flags decide the margins, margins the drawing rectangle, and that
// the x positions and grid rows. The painter gets the finished numbers at the end. A time axis
// without points leaves after step 3.
void CDrawTechKLine::Recalc()
{
    // 1. Layout arrays.
    m_xArray.clear();
    m_gridX.clear();
    if (!IsTimeAxis())
    {
        // Formula panes keep their value scale on the side the options say;
        // the time axis (bottom margin) stays as the page laid it out.
        if ((m_wKindWord & TECH_KIND_FORMULA) != 0 && (m_wKindWord & TECH_KIND_KEEP_MARGINS) == 0)
        {
            CPublicData* pData = GetDisplaySettings();
            const bool bRight = pData != NULL && (pData->GetDisplayOptions() & 0x100000) != 0;
            // Both sides are cleared first, so that changing the option moves the scale instead of
            // showing it twice. Without a settings object the scale is on the left.
            m_pPainter->RemoveFlags(FP_LEFT_LABELS | FP_RIGHT_LABELS | FP_MARGIN_LEFT | FP_MARGIN_TOP | FP_MARGIN_RIGHT);
            m_pPainter->AddFlags(bRight ? (FP_RIGHT_LABELS | FP_MARGIN_RIGHT) : (FP_LEFT_LABELS | FP_MARGIN_LEFT));
        }
        else
            m_pPainter->RemoveFlags(FP_MARGINS);
    }
    // 2. Margins.
    RECT out = {0, 0, 0, 0};
    // A snapshot measures nothing and uses the margins the painter already holds.
    if (!m_cInSnapshot)
    {
        CKqView* pView = GetView();
        HWND hWnd = pView != NULL ? pView->GetHwnd() : NULL;
        if (hWnd != NULL)
        {
            HDC hDC = ::GetDC(hWnd);
            CDC dc;
            dc.Attach(hDC);
            m_pPainter->CalcAxisMargins(&out, m_wKindWord, &dc);
            // Detached before the release: a CDC that still held the handle would delete it in its
            // destructor, while a handle from GetDC must go back through ReleaseDC.
            dc.Detach();
            ::ReleaseDC(hWnd, hDC);
        }
        else
            m_pPainter->CalcAxisMargins(&out, m_wKindWord, NULL);
        if (m_pAnalysis == NULL)
            m_nDivisionHeight = out.top;
    }
    const RECT& margins = m_pPainter->GetMargins();
    m_drawRect.left = m_rect.left + margins.left;
    m_drawRect.top = m_rect.top + margins.top;
    m_drawRect.right = m_rect.right - margins.right;
    m_drawRect.bottom = m_rect.bottom - margins.bottom;
    const int nWidth = m_drawRect.right - m_drawRect.left;
    const int nHeight = m_drawRect.bottom - m_drawRect.top;
    // 3. Time axis: every point has its x.
    if (IsTimeAxis())
    {
        const int n = m_nDataCount;
        if (n < 1)
        {
            m_nVisibleCount = 0;
            m_fBarWidth = 0.0f;
            SetPositions(NULL, 0);
            m_pPainter->SetLayoutRect(m_rect);
            return;
        }
        m_nVisibleCount = n;
        // n points span n - 1 gaps, and one pixel stays free at each side. A width of 242 with 241
        // points gives 240 / 240 = 1 pixel per gap. The divisor is held at 1 or more for a single
        // point.
        const float fUnit = (float)(nWidth - 2) / (float)(n - 1 < 1 ? 1 : n - 1);
        m_fBarWidth = fUnit;
        // The extra entry holds the right edge and closes the last slot; PointToBar reads
        // m_xArray[i + 1] and would run past the end without it.
        m_xArray.resize(n + 1);
        for (int i = 0; i < n; ++i)
            m_xArray[i] = m_drawRect.left + 1 + i * fUnit + 0.5f;
        m_xArray[n] = (float)m_drawRect.right;
        // A remainder of one point adds no column. With 4 divisions, 241 points give 60 columns
        // and 242 give 61. m_nSessionDivisions must not be 0.
        m_nVerticalGridCount = n / m_nSessionDivisions + (n % m_nSessionDivisions > 1 ? 1 : 0);
        if (m_nVerticalGridCount < 1)
            m_nVerticalGridCount = 1;
        const int nEvery = n / m_nVerticalGridCount > 0 ? n / m_nVerticalGridCount : 1;
        m_gridX.push_back((float)m_drawRect.left);
        for (int i = nEvery; i < n; i += nEvery)
            m_gridX.push_back(m_xArray[i]);
        m_gridX.push_back((float)m_drawRect.right);
        // With the cursor at 0 and all points visible, step 6 brings the first bar back to 0.
        m_nCursorBar = 0;
        SetPositions(m_xArray.data(), n);
    }
    else
        LayoutBars(nWidth);
    // 5. Grid rows.
    if (m_bRowCountFixed && m_nDivisionCount > 0)
        m_nDivisionHeight = nHeight / m_nDivisionCount;
    else
        m_nDivisionCount = m_nDivisionHeight != 0 ? nHeight / m_nDivisionHeight : 1;
    // An even number of rows puts a grid line at mid-height, so 5 rows become 4. With a fixed row
    // count the row height is then worked out again.
    if (IsTimeAxis() && m_nGridMode == 2 && (m_nDivisionCount % 2) == 1)
    {
        --m_nDivisionCount;
        if (m_bRowCountFixed && m_nDivisionCount > 0)
            m_nDivisionHeight = nHeight / m_nDivisionCount;
    }
    m_gridY.clear();
    const int nRows = m_nDivisionCount > 0 ? m_nDivisionCount : 0;
    // Each line is computed from the full height, so rounding does not add up and the last one
    // meets the top. Bottom 200, height 100 and 3 rows give 200, 167, 133 and 100.
    for (int k = 0; k <= nRows && nRows > 0; ++k)
        m_gridY.push_back((int)floor(m_drawRect.bottom - (double)nHeight / nRows * k + 0.5));
    // 6. Keep the cursor visible.
    if (!m_cInSnapshot && m_nVisibleCount > 0)
    {
        // A cursor past the window becomes its last bar: with 100 visible and the cursor at 450,
        // the window starts at 351. Otherwise a window reaching past the data is pulled back: 500
        // bars, 100 visible and a start of 450 give 400. SetFirstBar raises a negative start to 0.
        int f = m_nFirstBar;
        const int v = m_nVisibleCount, c = m_nCursorBar;
        if (c < f + v)
        {
            if (m_nDataCount - f < v)
                f = m_nDataCount - v;
        }
        else
            f = c - v + 1;
        SetFirstBar(NULL, f);
    }
    // 7. The painter.
    m_pPainter->SetValueBox(0.0, 0.0, nWidth, nHeight);
    m_pPainter->SetLayoutRect(m_rect);
    m_pPainter->SetColumnCount(m_nVerticalGridCount);
    m_pPainter->SetRowCount(m_nDivisionCount);
    if (IsTimeAxis() && GetView() != NULL)
        m_pPainter->SetSecondAxisRange(m_nFirstBar, -1.0, -1.0, -1.0, m_nSessionDivisions, -1, -1);
}

// Scales over m_drawRect and does not clamp. With the bottom at 300, the top at 100 and bounds 10
// to 20, the value 15 lands at y 200. The x is extrapolated from the first slot, so bars outside
// the window get points outside it. Equal bounds give (-1, -1).
POINT CDrawTechKLine::DataToPoint(int nBar, double dValue) const
{
    POINT pt = {-1, -1};
    const double dTop = m_valueMax.value, dBottom = m_valueMin.value;
    if (dTop == dBottom)
        return pt;
    const int nHeight = m_drawRect.bottom - m_drawRect.top;
    // Any span that is not empty scales, also one below 1.
    pt.y = (long)(m_drawRect.bottom - (dValue - dBottom) * nHeight / (dTop - dBottom));
    pt.x = m_xArray.empty() ? -1 : (long)(m_xArray[0] + (nBar - m_nFirstBar) * m_fBarWidth);
    return pt;
}

// A time axis slot runs from its own x to the next one, while a bar slot is centred on its x.
// Without bExact a bar pane also answers for points outside the window, so the caller must check
// the result against the data.
int CDrawTechKLine::PointToBar(POINT pt, int bExact) const
{
    if (m_xArray.empty() || m_nVisibleCount <= 0)
        return -1;
    if (IsTimeAxis())
    {
        if (pt.x < m_xArray[0] - m_fBodyWidth / 2)
            return -1;
        for (int i = 0; i < m_nVisibleCount; ++i)
            if (pt.x < m_xArray[i + 1])
                return i + m_nFirstBar;
        return -1;
    }
    if (bExact)
    {
        // Empty slots to the right of the data answer with the last bar.
        for (int i = 0; i < m_nVisibleCount; ++i)
            if (pt.x >= m_xArray[i] - m_fBarWidth / 2 && pt.x < m_xArray[i] + m_fBarWidth / 2)
                return i + m_nFirstBar < m_nDataCount ? i + m_nFirstBar : m_nDataCount - 1;
        return -1;
    }
    if (m_fBarWidth <= 0.0f)
        return -1;
    const double d = (pt.x - m_xArray[0] + m_fBarWidth / 2) / m_fBarWidth;
    // The cast truncates toward zero, so -0.3 alone would land in slot 0 like 0.3. Taking 1 off
    // first gives -1.3 and slot -1, left of the window.
    return (int)(d < 0 ? d - 1 : d) + m_nFirstBar;
}

RECT CDrawTechKLine::GetBarRangeRect(int a, int b) const
{
    RECT r = m_drawRect;
    if (!IsTimeAxis() || m_xArray.empty())
        return m_paneRect;
    // The two bars may come in either order, and both slots are clamped to the array before it is
    // read.
    const int nLow = (a < b ? a : b) - m_nFirstBar, nHigh = (a < b ? b : a) - m_nFirstBar;
    const int nLast = (int)m_xArray.size() - 1;
    const int i1 = nLow < 0 ? 0 : nLow > nLast ? nLast : nLow;
    const int i2 = nHigh < 0 ? 0 : nHigh > nLast ? nLast : nHigh;
    const long nLeft = (long)m_xArray[i1] - 1, nRight = (long)m_xArray[i2] + 1;
    r.left = nLeft > m_drawRect.left ? nLeft : m_drawRect.left;
    r.right = nRight < m_drawRect.right ? nRight : m_drawRect.right;
    return r;
}

// Returns the visible slots less the data count: positive when slots stay empty, negative when
// bars lie outside the window. A negative level is refused unless a linked figure supplies the
// layout.
int CDrawTechKLine::SetViewPos(int nZoomLevel, CKqBase* pNotify, CDrawTechKLine* pLinked, int nCount)
{
    if (nZoomLevel < 0 && pLinked == NULL)
        return 0;
    if (IsTimeAxis())
    {
        // Only starting values: Recalc replaces the bar width and the visible count from the data
        // count.
        m_fBarWidth = 0.0f;
        m_fBodyWidth = 0.0f;
        m_nZoomLevel = nZoomLevel;
        m_nVisibleCount = nCount;
    }
    else if (pLinked != NULL)
    {
        // The linked figure's layout as it stands: its level and, after a
        // range or drag zoom, its free width (the level alone would lay the
        // bars out by its table width, or fit them all for level 0).
        m_fBarWidth = pLinked->m_fBarWidth;
        m_fBodyWidth = pLinked->m_fBodyWidth;
        m_nZoomLevel = pLinked->m_nZoomLevel;
        m_bFreeWidth = pLinked->m_bFreeWidth;
        m_bReduced = pLinked->m_bReduced;
    }
    else
    {
        m_nZoomLevel = nZoomLevel < 0 ? 0 : nZoomLevel > 16 ? 16 : nZoomLevel;
        ApplyBodyRule(ZoomWidth(m_nZoomLevel, false), false);
    }
    Recalc();
    if (pNotify != NULL)
        pNotify->OnChildChanged(this);
    return m_nVisibleCount - m_nDataCount;
}

void CDrawTechKLine::SetFirstBar(CKqBase* pNotify, int nBar)
{
    if (GetView() == NULL)
        return;
    const int nLast = m_nDataCount - 1;
    // The upper limit is applied first. Without data it gives -1, which the lower limit then turns
    // into 0.
    m_nFirstBar = nBar > nLast ? nLast : nBar;
    if (m_nFirstBar < 0)
        m_nFirstBar = 0;
    m_pPainter->SetSecondAxisRange(m_nFirstBar, -1.0, -1.0, -1.0, -1, -1, -1);
    if (!IsTimeAxis())
        CalcVisibleRange();
    m_rectRepaint = m_rect;
    if (pNotify != NULL)
        pNotify->OnChildChanged(this);
}

// The window moves no further than needed. With first bar 100 and 50 visible, bar 160 gives a
// start of 111 and becomes the last bar shown. A cursor of -1 does not move the window to the
// left.
void CDrawTechKLine::MoveCursorTo(int nBar, CKqBase* pNotify, CDC* pDC)
{
    m_nCursorBar = nBar;
    if (nBar >= 0 && nBar < m_nFirstBar)
        SetFirstBar(pNotify, nBar);
    else if (nBar >= m_nFirstBar + m_nVisibleCount)
        SetFirstBar(pNotify, nBar - m_nVisibleCount + 1);
    // The lines must be those of the figure's bars: computed here only when
    // they are not (a cursor move on current lines computes nothing); a
    // formula that cannot be computed tells the notify object.
    if (m_pObject != NULL && !m_pObject->IsPriceObject() && m_pSource != NULL && m_nDataCount > 0 &&
        m_pObject->CalcIfStale(m_pSource, m_nDataCount) == -1 && pNotify != NULL)
        pNotify->OnChildChanged(this);
    // The title line shows the values at the cursor bar.
    if (pDC != NULL && m_rect.bottom > m_rect.top)
        DrawCursor(pDC);
}

void CDrawTechKLine::DrawCursor(CDC* pDC)
{
    if (pDC == NULL || m_pObject == NULL || !IsVisible() || m_pPainter == NULL)
        return;
    m_pPainter->BeginDraw(pDC);
    // The old values go first: the title span in the background colour.
    if (m_nLastCursorBar != -1 && m_nLastCursorBar != m_nCursorBar)
    {
        const RECT title = m_pPainter->GetTitleRect();
        const LineStyleItem* pBack = m_pPainter->GetColorRef(FPC_BACK);
        if (title.right > title.left && title.bottom > title.top)
            pDC->FillSolidRect(&title, pBack != NULL ? pBack->GetColor() : RGB(0, 0, 0));
        m_pPainter->ResetSelectRect();
    }
    DrawTitle();
    m_pPainter->EndDraw();
    // Remembers which bar's values are on screen, so the next call erases the title only if the
    // bar has changed.
    m_nLastCursorBar = m_nCursorBar;
}

// Scales over the whole m_rect, unlike DataToPoint, and keeps the result one pixel inside it. For
// a rectangle from 0 to 200 and bounds 0 to 50, 25 gives y 100 and 50 gives 1. Equal bounds give
// the bottom position.
int CDrawTechKLine::ValueToY(double v) const
{
    const double dTop = m_valueMax.value, dBottom = m_valueMin.value;
    const int nHeight = m_rect.bottom - m_rect.top;
    const int nInset = 1;
    // Any span that is not empty scales, also one below 1.
    const long d = dTop == dBottom ? 0 : (long)floor((v - dBottom) * nHeight / (dTop - dBottom) + 0.5);
    if (d <= 0)
        return m_rect.bottom - nInset;
    const int y = m_rect.bottom - d;
    return y <= m_rect.top ? m_rect.top + nInset : y;
}

// The result is one past the last bar to show. First bar 100, 50 visible and 130 bars give 130; an
// active replay with start 90 and position 20 lowers it to 110.
int CDrawTechKLine::GetVisibleEnd() const
{
    int nEnd = m_nFirstBar + m_nVisibleCount;
    if (nEnd > m_nDataCount)
        nEnd = m_nDataCount;
    // A replay shows the bars before its position only.
    if (m_replay.bActive && m_replay.nStart + m_replay.nPosition < nEnd)
        nEnd = m_replay.nStart + m_replay.nPosition;
    return nEnd;
}

void CDrawTechKLine::Draw(CDC* pDC, int nA, int nB)
{
    if (pDC == NULL)
        return;
    if (m_wKindWord & TECH_KIND_COST)
    {
        DrawCostFigure(pDC);
        CKqMinuteFigure::Draw(pDC, nA, nB);
        return;
    }
    m_pPainter->BeginDraw(pDC);
    // On the percentage axis the bounds follow the bars shown now; the
    // labels count from the figure's reference price.
    double dReference = 0.0;
    const bool bPercent = GetPercentAxisValue(0.0, dReference);
    if (bPercent)
    {
        if (CCutTechAnalysis* pPage = dynamic_cast<CCutTechAnalysis*>(m_pParent))
            pPage->RecalcPercentRange();
    }
    else
        dReference = 0.0;
    // Read only after the percentage range was recalculated, so that the axis gets the new bounds.
    double dBottom = GetBottomValue(), dTop = GetTopValue();
    // A price axis draws the grid rows its span fills in whole price steps.
    m_pPainter->SetRowCount(bPercent ? (int)m_nDivisionCount : WholeStepRows(fabs(dTop - dBottom), NULL));
    // Swapped bounds turn the scale over without other code: for 10 and 20, the value 12 gives (12
    // - 20) / (10 - 20) = 0.8 of the height instead of 0.2.
    if (m_wKindWord & TECH_KIND_FLIPPED)
        std::swap(dBottom, dTop);
    m_valueMin.value = dBottom;
    m_valueMax.value = dTop;
    if (m_pObject != NULL)
        m_pPainter->SetAxisRange(dBottom, dTop, 0.0, dReference, IsPriceFigure() && m_nValueUnit > 0 ? m_nValueUnit : 1,
                                 m_nDecimals, 1);
    else
        m_pPainter->SetAxisRange(0.0, 0.0, 0.0, 0.0, 1, m_nDecimals, 1);
    // An overlaid figure draws no grid, frame or buttons of its own.
    if (!m_cOverlaid)
    {
        m_pPainter->DrawGrid();
        m_pPainter->DrawFrameAndAxes(false);
        // The buttons of the title box that the kind word asks for.
        m_pPainter->DrawCornerButtons(m_wKindWord);
    }
    m_pPainter->EndDraw();
    if (m_pObject != NULL)
        DrawFormula(pDC);
    if (!m_cOverlaid && !IsTimeAxis())
        DrawPeriodSeparators(pDC);
    // The moving cost distribution over the price figure of a day chart.
    if (!m_cOverlaid && IsPriceFigure() && (GetDisplaySettings()->GetDisplayOptions() & COST_OPTION_ON_MAIN) &&
        HolderShowsDayBars() && RefreshCostDistribution())
        DrawCostDistribution(pDC);
    CKqMinuteFigure::Draw(pDC, nA, nB);
    // Drawn last, so the studies lie over the curves and what the base class paints.
    DrawLineStudies(pDC, 0);
}
