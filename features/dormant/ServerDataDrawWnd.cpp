/*
 * Draws one of several chart pages in a child window and reports the point the user picks to the
 * parent. The owner calls RemoveAllPages, then AddPage for each page, then RecomputeLabels or
 * SelectPage. Plot rectangle, zoom and scroll are kept here and pushed to the pages, and the
 * labels are computed anew after such a change. A click or an arrow key runs ChoosePoint, which
 * gathers values from the pages into m_values for NotifyParent, while dragging scrolls. OnPaint
 * shows either the message text or the current page.
 */
#include "features/dormant/ServerDataDrawWnd.h"
#include "features/dormant/SeriesPlotter.h"
#include "features/dormant/ServerDataDrawClass.h"
#include "features/dormant/ServerMonitorRes.h"
#include "controls/BufferDC.h"
#include <time.h>

namespace {

// The zoom stops here: beyond it the zoomed width leaves 32 bits.
const int MAX_ZOOM = 1 << 16;

} // namespace

BEGIN_MESSAGE_MAP(CServerDataDrawWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CServerDataDrawWnd::CServerDataDrawWnd()
    : m_nCurrentPage(0), m_nDrawStyle(STYLE_LINES), m_nPoints(-1), m_nZoom(1), m_nScroll(0), m_rcPlot(),
      m_bCrossShown(FALSE), m_nCrossX(-1), m_nCrossY(0), m_nChosenIndex(0), m_lChosenTime(-1), m_nMouseMode(0),
      m_bMessageMode(FALSE), m_hCursors()
{
    // Create refers to the class by name, so it has to be registered before that; a repeated call
    // returns at once.
    RegisterServerDataDrawClass();
}

CServerDataDrawWnd::~CServerDataDrawWnd()
{
    if (m_hWnd != NULL)
        DestroyWindow();
}

BOOL CServerDataDrawWnd::Create(const RECT& rect, CWnd* pParent, UINT nID, DWORD dwStyle)
{
    if (!CWnd::Create(SERVER_DATA_DRAW_CLASS, NULL, dwStyle, rect, pParent, nID))
        return FALSE;
    ComputePlotRect();
    HINSTANCE hRes = AfxGetResourceHandle();
    m_hCursors[0] = ::LoadCursorA(hRes, MAKEINTRESOURCE(IDC_SDM_CURSOR_DRAG));
    m_hCursors[1] = ::LoadCursorA(hRes, MAKEINTRESOURCE(IDC_SDM_CURSOR_MODE2));
    m_hCursors[2] = ::LoadCursorA(hRes, MAKEINTRESOURCE(IDC_SDM_CURSOR_MODE1));
    // A font left from an earlier Create is kept, since a font object must not be created over one
    // it still holds.
    if (m_labelFont.m_hObject == NULL)
        m_labelFont.CreateFont(-10, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    if (m_messageFont.m_hObject == NULL)
        m_messageFont.CreateFont(-18, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    return TRUE;
}

void CServerDataDrawWnd::ComputePlotRect()
{
    RECT rc = {};
    if (m_hWnd != NULL)
        GetClientRect(&rc);
    // The margins hold the value labels on the left, the time labels below and the frame, which
    // lies one pixel outside the plot. A client area of 640 by 300 gives a plot from (39, 1) to
    // (639, 281). Without a window the width is negative, and OnPaint then draws no chart.
    m_rcPlot.left = rc.left + 39;
    m_rcPlot.top = rc.top + 1;
    m_rcPlot.right = rc.right - 1;
    m_rcPlot.bottom = rc.bottom - 19;
}

void CServerDataDrawWnd::ShowMessage(int nMode, LPCSTR lpszText)
{
    // Any mode but 0 puts the text in place of the chart. An empty text keeps the old one, so
    // ShowMessage(0, "") just brings the chart back.
    m_bMessageMode = nMode != 0;
    if (lpszText != NULL && lpszText[0] != '\0')
        m_strMessage = lpszText;
    if (m_hWnd != NULL)
        Invalidate(TRUE);
}

void CServerDataDrawWnd::RemoveAllPages()
{
    m_pages.clear();
    m_intervals.clear();
    // The value -1 makes the next AddPage set the point count and the intervals. Zoom and scroll
    // return to their start because AddPage does not pass them to new pages.
    m_nPoints = -1;
    m_nZoom = 1;
    m_nScroll = 0;
    m_timeLabels.clear();
    m_valueLabels.clear();
}

void CServerDataDrawWnd::AddPage(int nPoints, const long* pTimes, const std::vector<ChartSeries>& series,
                                 int nLabelFormat)
{
    // The first page alone sets the count and intervals, so the pages that follow must have the
    // same times. A negative count becomes 0 and cannot be taken for the -1 marker.
    if (m_nPoints == -1)
    {
        m_nPoints = nPoints > 0 ? nPoints : 0;
        m_intervals.assign((size_t)m_nPoints, 0);
        if (m_nPoints >= 2)
        {
            // Times 100, 160 and 280 give the intervals 60, 60 and 120; the first point has no
            // predecessor and borrows the second one's interval. A single point keeps 0.
            for (int i = 1; i < m_nPoints; i++)
                m_intervals[(size_t)i] = pTimes[i] - pTimes[i - 1];
            m_intervals[0] = m_intervals[1];
        }
    }
    m_pages.push_back(std::unique_ptr<ServerDataPage>(
        new ServerDataPage(nPoints, pTimes, series, m_rcPlot, nLabelFormat)));
}

void CServerDataDrawWnd::RecomputeLabels()
{
    ComputeTimeLabels();
    ComputeValueLabels();
}

void CServerDataDrawWnd::ComputeTimeLabels()
{
    if (const ServerDataPage* pPage = GetPage(m_nCurrentPage))
        pPage->ComputeTimeLabels(m_timeLabels);
    else
        m_timeLabels.clear();
}

void CServerDataDrawWnd::ComputeValueLabels()
{
    if (const ServerDataPage* pPage = GetPage(m_nCurrentPage))
        pPage->ComputeValueLabels(m_valueLabels);
    else
        m_valueLabels.clear();
}

void CServerDataDrawWnd::SelectPage(int nIndex, int nStyle)
{
    // An index out of range changes neither the page nor the style.
    if (nIndex < 0 || nIndex >= GetPageCount())
        return;
    m_nCurrentPage = nIndex;
    m_nDrawStyle = nStyle;
    ComputeValueLabels();
    ComputeTimeLabels();
    if (m_hWnd != NULL)
        Invalidate(FALSE);
}

void CServerDataDrawWnd::SetMouseMode(int nMode)
{
    if (nMode != m_nMouseMode)
        m_bCrossShown = FALSE;
    m_nMouseMode = nMode;
    if (m_hWnd != NULL)
        Invalidate(FALSE);
}

void CServerDataDrawWnd::Zoom(BOOL bOut)
{
    if (m_bMessageMode)
        return;
    if (bOut)
    {
        // The zoom moves in powers of two between 1 and MAX_ZOOM; a step beyond either end does
        // nothing.
        if (m_nZoom < 2)
            return;
        m_nZoom /= 2;
    }
    else
    {
        if (m_nZoom >= MAX_ZOOM)
            return;
        m_nZoom *= 2;
    }
    // The scroll is a pixel offset at the old zoom, so it starts again at 0.
    m_nScroll = 0;
    for (auto& pPage : m_pages)
    {
        pPage->SetZoom(m_nZoom);
        pPage->SetScroll(m_nScroll);
    }
    ComputeTimeLabels();
    if (m_hWnd != NULL)
        Invalidate(FALSE);
}

BOOL CServerDataDrawWnd::ChoosePoint(int x, int y)
{
    m_values.clear();
    BOOL bFound = FALSE;
    long lTime = -1;
    int nIndex = -1;
    // Each page is asked, including those not on show, so m_values can hold values from all of
    // them. Time and index come from the first page that reports a hit.
    for (auto& pPage : m_pages)
    {
        long lPageTime = -1;
        int nPageIndex = -1;
        if (pPage->HitTest(x, y, m_values, lPageTime, nPageIndex) == 1 && !bFound)
        {
            bFound = TRUE;
            lTime = lPageTime;
            nIndex = nPageIndex;
        }
    }
    if (bFound)
    {
        m_nChosenIndex = nIndex;
        m_lChosenTime = lTime;
        // The interval goes in last, after the values of the pages; an index outside the list adds
        // 0, so the entry is there in any case.
        m_values.push_back(nIndex >= 0 && nIndex < (int)m_intervals.size() ? m_intervals[(size_t)nIndex] : 0);
    }
    return bFound;
}

void CServerDataDrawWnd::NotifyParent()
{
    CWnd* pParent = GetParent();
    // SendMessage returns after the parent has handled the message, so the pointer into m_values
    // stays valid for the whole call.
    if (pParent != NULL)
        pParent->SendMessage(WM_SERVER_DATA_POINT, (WPARAM)m_values.data(), (LPARAM)m_lChosenTime);
}

void CServerDataDrawWnd::OnLButtonDown(UINT, CPoint point)
{
    if (m_bMessageMode || m_nMouseMode != 0 || !::PtInRect(&m_rcPlot, point))
        return;
    if (ChoosePoint(point.x, point.y))
    {
        SetFocus();
        NotifyParent();
        m_bCrossShown = TRUE;
        m_nCrossX = point.x;
        m_nCrossY = point.y;
    }
    else
        m_bCrossShown = FALSE;
    // Mode 3 is dragging, and it starts even when no point was hit. The capture keeps moves and
    // the button release coming when the mouse leaves the window.
    m_nMouseMode = 3;
    m_lastMouse = point;
    SetCapture();
    Invalidate(FALSE);
}

void CServerDataDrawWnd::OnMouseMove(UINT, CPoint point)
{
    if (m_nMouseMode != 3)
        return;
    // Moving left scrolls forward: with a scroll of 100, going from x 300 to 280 gives 120. The
    // lower limit is applied last, so a negative maximum still ends at 0.
    int nScroll = m_nScroll + m_lastMouse.x - point.x;
    if (nScroll > MaxScroll())
        nScroll = MaxScroll();
    if (nScroll < 0)
        nScroll = 0;
    if (nScroll != m_nScroll)
    {
        m_nScroll = nScroll;
        for (auto& pPage : m_pages)
            pPage->SetScroll(m_nScroll);
        ComputeTimeLabels();
        Invalidate(FALSE);
    }
    // Updated even when the scroll is at its limit, so turning back scrolls at once.
    m_lastMouse = point;
}

void CServerDataDrawWnd::OnLButtonUp(UINT, CPoint)
{
    // Modes 1 and 2 outlast the button release; 3 and 4 go back to 0, which OnLButtonDown needs
    // for the next click.
    if (m_nMouseMode == 3 || m_nMouseMode == 4)
        m_nMouseMode = 0;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

BOOL CServerDataDrawWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    HCURSOR hCursor = NULL;
    // The array order differs from the mode numbers: modes 1, 2 and 3 use entries 2, 1 and 0, as
    // loaded in Create. Mode 0 leaves the cursor to the base class.
    if (m_nMouseMode == 1)
        hCursor = m_hCursors[2];
    else if (m_nMouseMode == 2)
        hCursor = m_hCursors[1];
    else if (m_nMouseMode == 3)
        hCursor = m_hCursors[0];
    if (hCursor != NULL)
    {
        ::SetCursor(hCursor);
        return TRUE;
    }
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

BOOL CServerDataDrawWnd::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN)
        return CWnd::PreTranslateMessage(pMsg);
    // Return and Escape are swallowed here so that they do not reach the parent dialog as OK or
    // Cancel.
    if (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)
        return TRUE;
    const BOOL bArrowsActive = m_nPoints >= 2 && m_bCrossShown;
    if (!bArrowsActive)
        return CWnd::PreTranslateMessage(pMsg);
    // While the cross is shown, other keys are offered to the base class and then count as
    // handled.
    if (pMsg->wParam != VK_LEFT && pMsg->wParam != VK_RIGHT)
    {
        CWnd::PreTranslateMessage(pMsg);
        return TRUE;
    }
    if (PlotWidth() < 1)
        return TRUE;
    // One key press moves by the width of one point, at least one pixel: 600 pixels at zoom 2 with
    // 100 points give 12. The product is formed in 64 bits, since MAX_ZOOM times 32768 no longer
    // fits an int.
    int nStep = (int)((long long)PlotWidth() * m_nZoom / m_nPoints);
    if (nStep < 1)
        nStep = 1;
    int x = m_nCrossX + (pMsg->wParam == VK_LEFT ? -nStep : nStep);
    if (x < m_rcPlot.left + 2)
    {
        // Past the edge the cross stops and the chart scrolls by the rest. With the plot's left at
        // 39, a cross at 45 and a step of 10 give x 35; the scroll drops by 6 and the cross stands
        // at 41.
        m_nScroll -= m_rcPlot.left + 2 - x;
        if (m_nScroll < 0)
            m_nScroll = 0;
        x = m_rcPlot.left + 2;
    }
    else if (x > m_rcPlot.right - 2)
    {
        m_nScroll += x - (m_rcPlot.right - 2);
        if (m_nScroll > MaxScroll())
            m_nScroll = MaxScroll();
        x = m_rcPlot.right - 2;
    }
    m_nCrossX = x;
    for (auto& pPage : m_pages)
        pPage->SetScroll(m_nScroll);
    ComputeTimeLabels();
    if (ChoosePoint(m_nCrossX, m_nCrossY))
    {
        NotifyParent();
        Invalidate(FALSE);
    }
    return TRUE;
}

void CServerDataDrawWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (nType != SIZE_RESTORED && nType != SIZE_MAXIMIZED && nType != SIZE_MAXSHOW)
        return;
    m_nScroll = 0;
    ComputePlotRect();
    for (auto& pPage : m_pages)
    {
        pPage->SetScroll(m_nScroll);
        pPage->SetRect(m_rcPlot);
    }
    // The cross position belongs to the old size, so it is hidden until the next click.
    m_bCrossShown = FALSE;
    // No Invalidate is needed, because the class styles CS_HREDRAW and CS_VREDRAW repaint the
    // whole window when its size changes.
    RecomputeLabels();
}

CString CServerDataDrawWnd::FormatValueLabel(long lValue) const
{
    const ServerDataPage* pPage = GetPage(m_nCurrentPage);
    CString strText;
    // Byte labels change unit only above the limit: 1024 shows as 1024.0, 1536 as 1.5K, 1048576 as
    // 1024.0K and 1572864 as 1.5M.
    if (pPage == NULL || pPage->GetLabelFormat() == ServerDataPage::LABEL_INTEGERS)
        strText.Format("%d", (int)lValue);
    else if (lValue > 1048576)
        strText.Format("%.1fM", lValue / 1048576.0);
    else if (lValue > 1024)
        strText.Format("%.1fK", lValue / 1024.0);
    else
        strText.Format("%.1f", (double)lValue);
    return strText;
}

void CServerDataDrawWnd::OnPaint()
{
    // Made before any return, because it validates the window; otherwise WM_PAINT would come again
    // and again.
    CPaintDC dc(this);
    RECT rcClient;
    GetClientRect(&rcClient);
    if (m_bMessageMode)
    {
        SeriesPlotter::DrawMessage(&dc, rcClient, m_strMessage, &m_messageFont);
        return;
    }
    const ServerDataPage* pPage = GetPage(m_nCurrentPage);
    if (pPage == NULL || PlotWidth() < 1)
        return;
    CBufferDC buffer(&dc);
    PaintChart(&buffer);
}

void CServerDataDrawWnd::PaintChart(CDC* pDC)
{
    // The page is used below without a test, so a caller must make sure that the current page
    // exists, as OnPaint does.
    const ServerDataPage* pPage = GetPage(m_nCurrentPage);
    {
        CPen red(PS_SOLID, 1, RGB(255, 0, 0));
        CPen* pOld = pDC->SelectObject(&red);
        CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
        pDC->Rectangle(m_rcPlot.left - 1, m_rcPlot.top - 1, m_rcPlot.right + 1, m_rcPlot.bottom + 1);
        // Brush and pen are put back before the block ends, since its end deletes the red pen and
        // a pen must not be deleted while selected.
        pDC->SelectObject(pOldBrush);
        pDC->SelectObject(pOld);
    }
    pPage->Paint(pDC, m_nDrawStyle);
    if (m_bCrossShown && m_nCrossX != -1)
    {
        CPen white(PS_SOLID, 1, RGB(255, 255, 255));
        CPen* pOld = pDC->SelectObject(&white);
        pDC->MoveTo(m_nCrossX, m_rcPlot.top - 1);
        pDC->LineTo(m_nCrossX, m_rcPlot.bottom + 1);
        pDC->SelectObject(pOld);
    }
    PaintLabels(pDC);
}

void CServerDataDrawWnd::PaintLabels(CDC* pDC)
{
    CFont* pOld = pDC->SelectObject(&m_labelFont);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(255, 0, 0));
    for (const ServerDataTimeLabel& label : m_timeLabels)
    {
        const time_t t = (time_t)label.lTime;
        // A negative time is not converted and leaves the label text empty.
        const struct tm* pLocal = label.lTime >= 0 ? localtime(&t) : NULL;
        CString strText;
        if (pLocal != NULL)
            strText.Format("%d日%d:%d", pLocal->tm_mday, pLocal->tm_hour, pLocal->tm_min);
        pDC->TextOut(label.x + 38, m_rcPlot.bottom + 3, strText);
    }
    const ServerDataPage* pPage = GetPage(m_nCurrentPage);
    const bool bSingle = pPage != NULL && pPage->GetSeriesCount() == 1;
    for (const ServerDataValueLabel& label : m_valueLabels)
    {
        // Each further series stands 12 pixels higher, and row 4 is moved 12 down. At y 200 two
        // series stand at 200 and 188, in row 4 at 212 and 200; a single series stands at 188, in
        // row 4 at 200.
        int y = label.y - 12 * label.nSeries;
        if (bSingle)
            y -= 12;
        if (label.nRow == 4)
            y += 12;
        SeriesPlotter::DrawRightAligned(pDC, 37, y, FormatValueLabel(label.lValue), label.crColor);
    }
    pDC->SelectObject(pOld);
}
