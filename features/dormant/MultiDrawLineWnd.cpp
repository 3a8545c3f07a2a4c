/*
 * Draws one page of series over a shared row of time points, of which the plot shows one stretch.
 * Three steps build on each other: ComputeTotal gives the width in pixels of all points,
 * PlaceScroll or MoveCross turns the chosen index into a scroll offset and a cross position, and
 * ComputeVisible derives the visible range, its x positions and the value scaling. Mouse, key,
 * zoom and size handlers run the steps they need in that order; painting only reads the results.
 */
#include "features/dormant/MultiDrawLineWnd.h"
#include "features/dormant/ChartAxisType.h"
#include "features/dormant/SeriesPlotter.h"
#include "features/dormant/ServerDataDrawClass.h"
#include "features/dormant/ServerDataDrawWnd.h"
#include "features/dormant/ServerMonitorRes.h"
#include "controls/BufferDC.h"
#include <math.h>

namespace {

// Zoom starts at 1 and doubles, so this cap is reached after 16 steps in, even when the number of
// points would allow more.
const int MAX_ZOOM = 1 << 16;

} // namespace

BEGIN_MESSAGE_MAP(CMultiDrawLineWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CMultiDrawLineWnd::CMultiDrawLineWnd()
    : m_bMessageMode(FALSE), m_rcClient(), m_rcPlot(), m_nPlotWidth(0), m_nTimeAxisType(0), m_nMouseMode(0),
      m_nPointWidth(1), m_nZoom(1), m_nScroll(0), m_bFit(TRUE), m_nPoints(0), m_nChosenIndex(0), m_nCrossX(0),
      m_dTotal(0), m_bCrossShown(FALSE), m_nCurrentPage(-1), m_nFirst(0), m_nCount(0), m_hCursors()
{
    // Create names this window class, and Windows refuses to create a window of an unregistered
    // class.
    RegisterServerDataDrawClass();
}

CMultiDrawLineWnd::~CMultiDrawLineWnd()
{
    // Destroying the window while the derived object is still whole lets the messages sent during
    // destruction find its handlers and members.
    if (m_hWnd != NULL)
        DestroyWindow();
}

BOOL CMultiDrawLineWnd::Create(const RECT& rect, CWnd* pParent, UINT nID, DWORD dwStyle)
{
    if (!CWnd::Create(SERVER_DATA_DRAW_CLASS, NULL, dwStyle, rect, pParent, nID))
        return FALSE;
    // The plot must be measured before SetTimes runs, because the total width in fit mode is
    // derived from it.
    ComputeRects();
    HINSTANCE hRes = AfxGetResourceHandle();
    // The slots do not follow the mode numbers: OnSetCursor takes slot 0 for a drag (mode 3), slot
    // 1 for mode 2 and slot 2 for mode 1.
    m_hCursors[0] = ::LoadCursorA(hRes, MAKEINTRESOURCE(IDC_SDM_CURSOR_DRAG));
    m_hCursors[1] = ::LoadCursorA(hRes, MAKEINTRESOURCE(IDC_SDM_CURSOR_MODE2));
    m_hCursors[2] = ::LoadCursorA(hRes, MAKEINTRESOURCE(IDC_SDM_CURSOR_MODE1));
    // A second Create on the same object keeps the fonts of the first. A negative height asks for
    // the character height, not the cell height.
    if (m_labelFont.m_hObject == NULL)
        m_labelFont.CreateFont(-10, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    if (m_messageFont.m_hObject == NULL)
        m_messageFont.CreateFont(-18, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    return TRUE;
}

// The margins leave room for the value labels on the left and the time labels below. A client area
// of 400 x 300 gives a plot from 39 to 399 and from 1 to 281, so 360 wide. Without a window the
// width comes out as -40, which IsTiny catches.
void CMultiDrawLineWnd::ComputeRects()
{
    ::SetRectEmpty(&m_rcClient);
    if (m_hWnd != NULL)
        GetClientRect(&m_rcClient);
    m_rcPlot.left = m_rcClient.left + 39;
    m_rcPlot.top = m_rcClient.top + 1;
    m_rcPlot.right = m_rcClient.right - 1;
    m_rcPlot.bottom = m_rcClient.bottom - 19;
    m_nPlotWidth = m_rcPlot.right - m_rcPlot.left;
    // Each page keeps its own copy of the plot rectangle, so it has to be told of every change.
    for (auto& pPage : m_pages)
        pPage->SetRect(m_rcPlot);
}

// In fit mode a 360 pixel plot at zoom 2 gives 720 for any number of points; otherwise 100 points
// of width 3 at zoom 2 give 600. The cast comes first so that the product is formed in double,
// where large factors cannot overflow an int. Zero marks a plot that is too narrow.
void CMultiDrawLineWnd::ComputeTotal()
{
    if (IsTiny())
        m_dTotal = 0;
    else if (m_bFit)
        m_dTotal = (double)m_nZoom * m_nPlotWidth;
    else
        m_dTotal = (double)m_nZoom * m_nPointWidth * m_nPoints;
}

// An empty or null text keeps the former message, so the mode can be switched without repeating
// it. While the mode is on, OnPaint draws the text alone, and clicks and zooming are ignored.
void CMultiDrawLineWnd::ShowMessage(int nMode, LPCSTR lpszText)
{
    m_bMessageMode = nMode != 0;
    if (lpszText != NULL && lpszText[0] != '\0')
        m_strMessage = lpszText;
    if (m_hWnd != NULL)
        Invalidate(TRUE);
}

// Call this before AddPage, which takes its point count from here. pTimes must hold nPoints
// values. Zoom, fit mode and pages are kept, while scroll and chosen point go back to the start.
void CMultiDrawLineWnd::SetTimes(int nPoints, const long* pTimes, int nTimeAxisType)
{
    m_nPoints = nPoints > 0 ? nPoints : 0;
    m_times.assign(pTimes, pTimes + m_nPoints);
    m_nTimeAxisType = nTimeAxisType;
    m_nScroll = 0;
    m_nChosenIndex = 0;
    m_nCrossX = 0;
    ComputeTotal();
    // ComputeVisible returns early when there are no points or no room; the -1 then keeps the old
    // range from being painted.
    m_nFirst = m_nCount = -1;
    ComputeVisible(TRUE);
}

// The times and the current page number stay, so GetPage yields NULL and no chart is drawn until
// pages are added again.
void CMultiDrawLineWnd::RemoveAllPages()
{
    m_pages.clear();
    m_nChosenIndex = 0;
    m_nCrossX = 0;
}

void CMultiDrawLineWnd::AddPage(const std::vector<ChartSeries>& series, int nStyle, int nAxisType)
{
    std::unique_ptr<LineChartPage> pPage(new LineChartPage(m_nPoints, series, nStyle, nAxisType));
    // With no points the range is 0 to -1, which Normalise ignores. A later ComputeVisible narrows
    // the scaling to the points on screen.
    pPage->Normalise(0, m_nPoints - 1);
    pPage->SetRect(m_rcPlot);
    m_pages.push_back(std::move(pPage));
}

BOOL CMultiDrawLineWnd::RemovePage(int nIndex)
{
    if (!IsValidPage(nIndex))
        return FALSE;
    m_pages.erase(m_pages.begin() + nIndex);
    return TRUE;
}

// Any number is taken; one without a page makes OnPaint draw no chart.
void CMultiDrawLineWnd::SetCurrentPage(int nIndex)
{
    m_nCurrentPage = nIndex;
    if (m_hWnd != NULL)
        Invalidate(FALSE);
}

void CMultiDrawLineWnd::SetFitMode(BOOL bFit)
{
    // Nonzero values are folded to TRUE, or 2 and TRUE would compare as different modes.
    bFit = bFit ? TRUE : FALSE;
    if (bFit == m_bFit)
        return;
    m_bFit = bFit;
    ComputeTotal();
    PlaceScroll(m_nChosenIndex);
    ComputeVisible(TRUE);
    if (m_hWnd != NULL)
        Invalidate(FALSE);
}

// With a plot of 360 and zoom 2, width 44 gives 352 and is taken, while 45 gives 360 and is
// refused; so more than four points fit across the plot. Only the width is stored here, and it
// takes effect at the next ComputeTotal.
BOOL CMultiDrawLineWnd::SetPointWidth(int nWidth)
{
    if (!(4LL * nWidth * m_nZoom < m_nPlotWidth))
        return FALSE;
    m_nPointWidth = nWidth;
    return TRUE;
}

// A change of mode hides the cross. The click and release handlers write m_nMouseMode directly, so
// a drag leaves the cross on.
void CMultiDrawLineWnd::SetMouseMode(int nMode)
{
    if (nMode != m_nMouseMode)
        m_bCrossShown = FALSE;
    m_nMouseMode = nMode;
}

// Scrolls by whole plot widths to the stretch that holds the point. With a total of 1440, a plot
// of 360 and 100 points, index 60 lies at 864, so the scroll becomes 720 and the cross stands at
// 144.
void CMultiDrawLineWnd::PlaceScroll(int nIndex)
{
    m_nScroll = 0;
    if (IsTiny() || m_nPoints < 1 || m_dTotal <= 0)
        return;
    const double dAt = (double)nIndex * m_dTotal / m_nPoints;
    if (m_nPlotWidth < m_dTotal)
    {
        m_nScroll = m_nPlotWidth * (int)floor(dAt / m_nPlotWidth);
        // The last stretch may be short: with a total of 900, a point at 800 gives 720, but 720 +
        // 360 passes the end, so the scroll is pulled back to 540.
        if (m_dTotal < (double)m_nPlotWidth + m_nScroll)
            m_nScroll = (int)(m_dTotal - m_nPlotWidth);
    }
    m_nCrossX = (int)floor(dAt - m_nScroll);
}

// Force is needed after new times or a resize, when first and count can be the same although the
// data or the positions differ.
void CMultiDrawLineWnd::ComputeVisible(BOOL bForce)
{
    if (m_nPoints < 1 || IsTiny() || m_dTotal <= 0)
        return;
    const double N = m_nPoints;
    // One point more than fits is taken, so that a line runs on to the right edge. With a total of
    // 1440, a plot of 360, scroll 720 and 100 points, the range is 50 to 76, and point 76 lies
    // past the edge.
    long long nLast = (long long)floor(N * (m_nPlotWidth + m_nScroll + 1) / m_dTotal + 1);
    if (nLast > m_nPoints - 1)
        nLast = m_nPoints - 1;
    int nFirst = (int)floor(N * m_nScroll / m_dTotal);
    if (nFirst > (int)nLast)
        nFirst = (int)nLast;
    const int nCount = (int)nLast - nFirst + 1;
    if (!bForce && nFirst == m_nFirst && nCount == m_nCount)
        return;
    m_nFirst = nFirst;
    m_nCount = nCount;
    const double g = m_dTotal / N;
    // The part of the first point's room that is scrolled off. With 14.4 pixels a point and scroll
    // 725, the first point is 50 at 720, so h is 5 and the point is drawn 5 pixels left of the
    // plot.
    double h = m_nScroll - g * nFirst;
    if (h < 0)
        h = 0;
    m_x.resize((size_t)nCount);
    for (int k = 0; k < nCount; k++)
        m_x[(size_t)k] = (float)(m_rcPlot.left + g * k - h);
    // Hidden pages are scaled too, so SetCurrentPage needs no more than a repaint.
    for (auto& pPage : m_pages)
        pPage->Normalise(nFirst, (int)nLast);
}

// Unlike PlaceScroll, this scrolls only as far as the point needs. With a plot of 360 and scroll
// 720, a point at 1100 is 20 pixels outside, so the scroll becomes 740 and the cross stands on the
// right edge.
void CMultiDrawLineWnd::MoveCross(int nIndex)
{
    if (IsTiny() || m_nPoints < 1)
        return;
    const double p = m_dTotal * nIndex / m_nPoints;
    const int nAt = (int)floor(p);
    if (nAt - m_nScroll < 0)
    {
        m_nCrossX = 0;
        m_nScroll = nAt;
        ComputeVisible(FALSE);
    }
    else if (nAt - m_nScroll > m_nPlotWidth)
    {
        m_nCrossX = m_nPlotWidth;
        m_nScroll = nAt - m_nPlotWidth;
        ComputeVisible(FALSE);
    }
    else
        m_nCrossX = (int)floor(p - m_nScroll);
}

// x counts from the plot's left edge, not the window's. With a total of 1440, 100 points and
// scroll 720, x 144 gives index 60, the reverse of PlaceScroll; past the end it gives the last
// point.
int CMultiDrawLineWnd::IndexAt(int x) const
{
    if (m_dTotal <= 0)
        return 0;
    if (x + m_nScroll < m_dTotal)
        return (int)floor((double)m_nPoints * (x + m_nScroll) / m_dTotal);
    return m_nPoints - 1;
}

void CMultiDrawLineWnd::Zoom(BOOL bOut)
{
    if (m_bMessageMode || IsTiny())
        return;
    if (bOut)
    {
        if (m_nZoom >= 2)
            m_nZoom /= 2;
    }
    else
    {
        // Zooming in stops when about four points fill the plot. With 100 points in fit mode the
        // limit is 25, so zoom 16 may still go to 32, but 32 goes no further.
        if ((long long)(m_dTotal / m_nPlotWidth) >= m_nPoints / 4 || m_nZoom >= MAX_ZOOM)
            return;
        m_nZoom *= 2;
    }
    ComputeTotal();
    // Placing the scroll by the chosen point keeps that point on screen at the new zoom.
    PlaceScroll(m_nChosenIndex);
    ComputeVisible(FALSE);
    if (m_hWnd != NULL)
        Invalidate(FALSE);
}

void CMultiDrawLineWnd::NotifyParent()
{
    std::vector<long> values;
    for (auto& pPage : m_pages)
        pPage->AppendValuesAt(m_nChosenIndex, values);
    // The first point has no predecessor, so its interval is 0.
    const bool bValid = m_nChosenIndex > 0 && m_nChosenIndex < (int)m_times.size();
    values.push_back(bValid ? m_times[(size_t)m_nChosenIndex] - m_times[(size_t)m_nChosenIndex - 1] : 0);
    const long lTime = m_nChosenIndex >= 0 && m_nChosenIndex < (int)m_times.size() ? m_times[(size_t)m_nChosenIndex]
                                                                                  : -1;
    // wParam points into a local vector, so the message must be sent, not posted, and the parent
    // has to copy what it keeps. No count is passed: the parent must know the number of series to
    // find the interval at the end.
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_SERVER_DATA_POINT, (WPARAM)values.data(), (LPARAM)lTime);
}

void CMultiDrawLineWnd::OnLButtonDown(UINT, CPoint point)
{
    // The last test refuses clicks to the right of the data, where a total narrower than the plot
    // leaves empty room.
    if (m_bMessageMode || m_nMouseMode != 0 || IsTiny() || !::PtInRect(&m_rcPlot, point) ||
        point.x - m_rcPlot.left + m_nScroll >= m_dTotal)
        return;
    const int nIndex = IndexAt(point.x - m_rcPlot.left);
    if (nIndex < 0 || nIndex >= m_nPoints)
        return;
    m_nChosenIndex = nIndex;
    MoveCross(nIndex);
    NotifyParent();
    m_bCrossShown = TRUE;
    // Mode 3 is a running drag; OnLButtonUp sets it back to 0.
    m_nMouseMode = 3;
    m_lastMouse = point;
    // The focus brings the arrow keys here, and the capture keeps moves and the release coming
    // when the mouse leaves the window.
    SetFocus();
    SetCapture();
    Invalidate(FALSE);
}

void CMultiDrawLineWnd::OnMouseMove(UINT, CPoint point)
{
    if (m_nMouseMode != 3)
        return;
    if (m_dTotal > m_nPlotWidth)
    {
        // The data follow the mouse: moving 10 pixels left raises the scroll by 10, kept between 0
        // and the total less the plot width.
        int nScroll = m_lastMouse.x + m_nScroll - point.x;
        const int nMax = (int)(m_dTotal - m_nPlotWidth);
        if (nScroll > nMax)
            nScroll = nMax;
        if (nScroll < 0)
            nScroll = 0;
        if (nScroll != m_nScroll)
        {
            m_nScroll = nScroll;
            // The cross stays where it is on screen while the data move under it, so the chosen
            // point is read anew.
            m_nChosenIndex = IndexAt(m_nCrossX);
            ComputeVisible(FALSE);
            NotifyParent();
            Invalidate(FALSE);
        }
    }
    // Updated even when the scroll is at its limit, so that turning back moves the data at once.
    m_lastMouse = point;
}

void CMultiDrawLineWnd::OnLButtonUp(UINT, CPoint)
{
    // Modes 1 and 2, set through SetMouseMode, outlast the release.
    if (m_nMouseMode == 3 || m_nMouseMode == 4)
        m_nMouseMode = 0;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

BOOL CMultiDrawLineWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    HCURSOR hCursor = NULL;
    if (m_nMouseMode == 1)
        hCursor = m_hCursors[2];
    else if (m_nMouseMode == 2)
        hCursor = m_hCursors[1];
    else if (m_nMouseMode == 3)
        hCursor = m_hCursors[0];
    // Other modes, and a cursor that failed to load, fall back to the default handling.
    if (hCursor != NULL)
    {
        ::SetCursor(hCursor);
        return TRUE;
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

BOOL CMultiDrawLineWnd::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN)
        return CWnd::PreTranslateMessage(pMsg);
    // A dialog would turn these keys into its OK and Cancel, so they are swallowed.
    if (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)
        return TRUE;
    int nIndex = m_nChosenIndex;
    if (m_nPoints > 1)
    {
        if (pMsg->wParam == VK_LEFT && nIndex > 0)
            nIndex--;
        else if (pMsg->wParam == VK_RIGHT && nIndex < m_nPoints - 1)
            nIndex++;
    }
    if (!m_bCrossShown)
        return CWnd::PreTranslateMessage(pMsg);
    if (nIndex != m_nChosenIndex)
    {
        m_nChosenIndex = nIndex;
        MoveCross(nIndex);
        NotifyParent();
        Invalidate(FALSE);
        return TRUE;
    }
    // While the cross is shown every key press is consumed, even when the index cannot move, such
    // as the left arrow at the first point.
    CWnd::PreTranslateMessage(pMsg);
    return TRUE;
}

void CMultiDrawLineWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // A minimised window has no usable size, so the last layout is kept for when it comes back.
    if (nType != SIZE_RESTORED && nType != SIZE_MAXIMIZED && nType != SIZE_MAXSHOW)
        return;
    ComputeRects();
    ComputeTotal();
    PlaceScroll(m_nChosenIndex);
    ComputeVisible(TRUE);
}

void CMultiDrawLineWnd::OnPaint()
{
    // Made even when nothing is drawn: it validates the window, and without that Windows would
    // keep sending WM_PAINT.
    CPaintDC dc(this);
    if (m_bMessageMode)
    {
        SeriesPlotter::DrawMessage(&dc, m_rcClient, m_strMessage, &m_messageFont);
        return;
    }
    const LineChartPage* pPage = GetPage(m_nCurrentPage);
    if (pPage == NULL || m_nPoints < 1 || IsTiny() || m_nCount <= 0)
        return;
    CBufferDC buffer(&dc);
    CDC* pDC = &buffer;
    pPage->Paint(pDC, m_nFirst, m_nCount, m_x.data());
    {
        CPen red(PS_SOLID, 1, RGB(255, 0, 0));
        CPen* pOld = pDC->SelectObject(&red);
        // The hollow brush keeps Rectangle from filling over the chart just drawn.
        CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
        pDC->Rectangle(m_rcPlot.left - 1, m_rcPlot.top - 1, m_rcPlot.right + 1, m_rcPlot.bottom + 1);
        // The old objects go back first, because a pen must not be deleted while it is selected.
        pDC->SelectObject(pOldBrush);
        pDC->SelectObject(pOld);
    }
    if (m_bCrossShown && m_nCrossX >= 0)
    {
        CPen white(PS_SOLID, 1, RGB(255, 255, 255));
        CPen* pOld = pDC->SelectObject(&white);
        pDC->MoveTo(m_rcPlot.left + m_nCrossX, m_rcPlot.top);
        pDC->LineTo(m_rcPlot.left + m_nCrossX, m_rcPlot.bottom);
        pDC->SelectObject(pOld);
    }
    // The first visible point can lie left of the plot, so this strip covers what was drawn there.
    // It must come after the page and before the labels that stand on it.
    pDC->FillSolidRect(m_rcClient.left, m_rcClient.top, 38, m_rcClient.bottom - m_rcClient.top, RGB(0, 0, 0));
    PaintLabels(pDC, pPage);
}

void CMultiDrawLineWnd::PaintLabels(CDC* pDC, const LineChartPage* pPage)
{
    CFont* pOld = pDC->SelectObject(&m_labelFont);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(255, 0, 0));
    const int nSpacing = m_nPlotWidth / 6;
    for (int j = 0; j <= 6; j++)
    {
        const int px = j * nSpacing;
        if (px + m_nScroll > m_dTotal)
            break;
        // At the right end the division gives the point count itself, one past the last index,
        // hence the limit below.
        int nIndex = (int)floor((double)m_nPoints * (px + m_nScroll) / m_dTotal);
        if (nIndex > m_nPoints - 1)
            nIndex = m_nPoints - 1;
        pDC->TextOut(px + 38, m_rcPlot.bottom + 3, FormatAxisValue(m_nTimeAxisType, m_times[(size_t)nIndex]));
    }
    const int nHeight = m_rcPlot.bottom - m_rcPlot.top;
    const long lMax = pPage->GetMaximum(), lMin = pPage->GetMinimum();
    const bool bSingle = pPage->GetSeriesCount() == 1;
    for (int j = 0; j <= 4; j++)
    {
        const int y = m_rcPlot.bottom - j * nHeight / 4;
        for (int k = 0; k < pPage->GetSeriesCount(); k++)
        {
            const ChartSeries& s = pPage->GetSeries(k);
            // The top row takes the maximum itself, because whole quarters lose the remainder: 0
            // to 103 steps by 25 and would end at 100. The difference is formed in long long, as
            // two longs can be too far apart for a long.
            const float fRow = j == 4 ? (float)lMax : (float)(j * (((long long)lMax - lMin) / 4) + lMin);
            // Dividing by the multiplier gives the series' own units: row 750 reads 75 for a
            // series scaled by 10.
            const long lValue = (long)(fRow * (1.0f / (s.lMultiplier != 0 ? s.lMultiplier : 1)));
            int yTop = y - 12 * k;
            if (bSingle)
                yTop -= 12;
            if (j == 4)
                yTop += 12;
            SeriesPlotter::DrawRightAligned(pDC, 37, yTop, FormatAxisValue(pPage->GetAxisType(), lValue), s.crColor);
        }
    }
    pDC->SelectObject(pOld);
}
