// The page windows' splitter: styles, proportional layout, locked bars,
// keys and focus moves between panes.
#include "controls/KqSplitterWnd.h"
#include "controls/KitPageLink.h"
#include "controls/DisplayColors.h"
#include "base/RegisteredMessages.h"
#include "fw/View.h"
#include "fw/FrameWnd.h"
#include "fw/PaintDC.h"

// Splits a page window into panes and controls how they are sized, painted and reached by mouse
// and keyboard. The split style, set by SetSplitterStyle, steers most paths: it picks the bar
// colour, decides whether OnSize lays out at once, and sends keys to the chart view for the chart
// styles. In the proportional style RecalcLayout rescales the panes against m_rcReference, the
// client area of the last layout, and then stores the new one. Panes report keys through
// OnParentMsg, which tries MoveFocus and passes what it does not take to the parent window. Mouse
// dragging depends on IsLayoutLocked.
IMPLEMENT_DYNCREATE(CKqSplitterWnd, CSplitterWnd)

BEGIN_MESSAGE_MAP(CKqSplitterWnd, CSplitterWnd)
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONDOWN()
    ON_WM_CONTEXTMENU()
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_WM_SYSCHAR()
    ON_WM_KILLFOCUS()
    ON_WM_DESTROY()
    ON_REGISTERED_MESSAGE(g_nMsgParentMsg, OnParentMsg)
END_MESSAGE_MAP()

namespace {

// The directions differ in which index runs first: next and previous step through columns and then
// rows, below and above through rows and then columns.
enum
{
    MOVE_NEXT,
    MOVE_PREVIOUS,
    MOVE_BELOW,
    MOVE_ABOVE
};

bool IsNumpadDigit(UINT nChar)
{
    return nChar >= VK_NUMPAD0 && nChar <= VK_NUMPAD9;
}

// This range test relies on the style values being consecutive: 3, 4 and 5 pass, while the plain
// style 2 does not.
bool IsChartStyle(int nStyle)
{
    return nStyle >= KQSPLIT_HISTORY && nStyle <= KQSPLIT_PROPORTIONAL;
}

} // namespace

CKqSplitterWnd::CKqSplitterWnd()
    : m_nSplitStyle(KQSPLIT_PLAIN), m_pColor(NULL), m_rcReference(0, 0, 0, 0), m_fSplitRatio(0.5f)
{
    // The pointer leads into the settings item itself, so a later change of that colour shows at
    // the next paint. It stays null when the item is missing.
    LineStyleItem* pItem = GetDisplaySettings()->GetColorMember(COLOR_MEMBER_SPLIT_BORDER);
    m_pColor = pItem != NULL ? &pItem->m_crColor : NULL;
    m_cxSplitter = m_cySplitter = 1;
    m_cxBorderShare = m_cyBorderShare = 0;
    m_cxSplitterGap = m_cySplitterGap = 1;
    m_cxBorder = m_cyBorder = 0;
}

CKqSplitterWnd::~CKqSplitterWnd() {}

BOOL CKqSplitterWnd::Create(CWnd* pParentWnd, int nMaxRows, int nMaxCols, SIZE sizeMin, CCreateContext* pContext,
                            DWORD dwStyle, UINT nID)
{
    return CSplitterWnd::Create(pParentWnd, nMaxRows, nMaxCols, sizeMin, pContext, dwStyle, nID);
}

BOOL CKqSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID)
{
    return CSplitterWnd::CreateStatic(pParentWnd, nRows, nCols, dwStyle, nID);
}

// Creates the view for one cell and records its wanted size for the next layout. It returns FALSE
// for a cell outside the grid, a missing class or a cell that already has a pane.
BOOL CKqSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext)
{
    if (row < 0 || row >= m_nMaxRows || col < 0 || col >= m_nMaxCols || pViewClass == NULL)
        return FALSE;
    if (GetDlgItem(IdFromRowCol(row, col)) != NULL)
        return FALSE;

    m_pColInfo[col].nIdealSize = sizeInit.cx;
    m_pRowInfo[row].nIdealSize = sizeInit.cy;

    BOOL bSendInitialUpdate = FALSE;
    CCreateContext contextT;
    if (pContext == NULL)
    {
        // Without a context the new view borrows the document and template of the active pane, so
        // both panes can show the same document.
        CView* pOldView = (CView*)GetActivePane();
        if (pOldView != NULL && pOldView->IsKindOf(RUNTIME_CLASS(CView)))
        {
            contextT.m_pLastView = pOldView;
            contextT.m_pCurrentDoc = pOldView->GetDocument();
            if (contextT.m_pCurrentDoc != NULL)
                contextT.m_pNewDocTemplate = contextT.m_pCurrentDoc->GetDocTemplate();
        }
        pContext = &contextT;
        // With a caller's context the initial update is left to the caller. Only a view built on
        // the local context gets it here.
        bSendInitialUpdate = TRUE;
    }

    CObject* pObject = pViewClass->CreateObject();
    if (pObject == NULL)
        return FALSE;
    // CreateView accepts any CWnd class. Another kind of object has no window to clean it up, so
    // it is deleted by hand.
    if (!pObject->IsKindOf(RUNTIME_CLASS(CWnd)))
    {
        delete pObject;
        return FALSE;
    }
    CWnd* pWnd = (CWnd*)pObject;
    CRect rect(CPoint(0, 0), sizeInit);
    if (!pWnd->Create(NULL, NULL, WS_CHILD | WS_VISIBLE | WS_BORDER, rect, this, IdFromRowCol(row, col), pContext))
        return FALSE;   // the view deleted itself
    if (bSendInitialUpdate)
        pWnd->SendMessage(WM_INITIALUPDATE);
    return TRUE;
}

// --- Style -------------------------------------------------------------------

void CKqSplitterWnd::SetSplitterStyle(int nStyle, COLORREF* pColor, int /*nIgnored*/)
{
    m_nSplitStyle = nStyle;
    // A null colour keeps the earlier pointer. The splitter stores the address and not the colour,
    // so the caller's variable must outlive it.
    if (pColor != NULL)
        m_pColor = pColor;
    if (nStyle == KQSPLIT_PROPORTIONAL)
    {
        LineStyleItem* pItem = GetDisplaySettings()->GetColorMember(COLOR_MEMBER_SPLIT_BORDER);
        if (pItem != NULL)
        {
            // The corrected width is written back to the shared settings item, so its other users
            // see 1 as well.
            if (pItem->m_nPenWidth <= 0)
                pItem->m_nPenWidth = 1;
            m_cxSplitter = m_cySplitter = (int)pItem->m_nPenWidth;
            m_cxSplitterGap = m_cySplitterGap = (int)pItem->m_nPenWidth;
        }
    }
    if (m_hWnd != NULL)
        Invalidate();
}

int CKqSplitterWnd::SwapPane(CWnd* pPane, CWnd* pWnd)
{
    int row = 0, col = 0;
    if (pPane == NULL || pWnd == NULL || pWnd->m_hWnd == NULL || !IsChildPane(pPane, &row, &col))
        return 0;
    pWnd->SetParent(this);
    // The control id is what makes a window a pane, since GetPane looks it up by IdFromRowCol.
    // Until the caller removes the old pane, both windows carry the same id.
    pWnd->SetDlgCtrlID(IdFromRowCol(row, col));
    return 1;
}

void CKqSplitterWnd::Redraw()
{
    if (m_hWnd != NULL)
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE);
}

// The answer depends on the active page frame and not on the frame that holds this splitter.
bool CKqSplitterWnd::IsLayoutLocked()
{
    CKitPageLink* pLink = GetKitPageLink();
    CFrameWnd* pFrame = pLink->GetActiveFrame();
    return pFrame != NULL && pLink->HasPageDefinitionEntries(pFrame);
}

// --- Layout ------------------------------------------------------------------

int CKqSplitterWnd::UpdateLayout(int)
{
    if (m_nSplitStyle == KQSPLIT_PROPORTIONAL)
        return 0;
    RecalcLayout();
    return 1;
}

void CKqSplitterWnd::OnSize(UINT nType, int cx, int cy)
{
    if (nType != SIZE_MINIMIZED && cx > 0 && cy > 0)
        UpdateLayout(0);
    // CWnd's handler is called instead of CSplitterWnd's, which would run RecalcLayout itself and
    // so lay out style 5 here too.
    CWnd::OnSize(nType, cx, cy);
}

// Keeps the first column or row at its share of the size. A column of 200 in a reference width of
// 800 becomes 300 when the new width is 1200, and the other column gets 900. nRefSize must not be
// zero; RecalcLayout checks that before calling.
void CKqSplitterWnd::ScaleRowCol(CRowColInfo* pInfo, int nCount, int nNewSize, int nRefSize)
{
    // A current size of -1 means the entry has not been laid out yet, so its ideal size is used.
    const int nOld = pInfo[0].nCurSize == -1 ? pInfo[0].nIdealSize : pInfo[0].nCurSize;
    float fFirst = (float)nOld * ((float)nNewSize / (float)nRefSize);
    // A first pane that would vanish or fill everything gets half instead. A single column or row
    // may keep the full size.
    if (fFirst <= 0.0f || (fFirst >= (float)nNewSize && nCount > 1))
        fFirst = (float)(nNewSize / 2);
    pInfo[0].nIdealSize = (int)(fFirst + 0.5f);
    // A zero minimum stops the framework from collapsing a narrow first pane.
    pInfo[0].nMinSize = 0;
    for (int i = 1; i < nCount; ++i)
        pInfo[i].nIdealSize = (int)((float)nNewSize - fFirst);
}

// Style 5 scales only while the parent frame has page definition entries; otherwise the
// framework's plain layout runs. A frame that cannot be found does not turn scaling off.
void CKqSplitterWnd::RecalcLayout()
{
    if (m_nRows <= 0 || m_nCols <= 0 || m_hWnd == NULL)
        return;
    bool bProportional = m_nSplitStyle == KQSPLIT_PROPORTIONAL;
    if (bProportional)
    {
        CFrameWnd* pFrame = GetParentFrame();
        if (pFrame != NULL && !GetKitPageLink()->HasPageDefinitionEntries(pFrame))
            bProportional = false;
    }
    if (!bProportional)
    {
        CSplitterWnd::RecalcLayout();
        return;
    }

    CRect rcClient;
    GetClientRect(rcClient);
    CRect rcInside;
    GetInsideRect(rcInside);
    // An empty reference, as on the first layout or after a drag, skips the scaling. The sizes are
    // then taken as they stand and become the new proportions.
    if (!m_rcReference.IsRectEmpty() && m_rcReference.Width() > 0 && m_rcReference.Height() > 0
        && rcClient.Width() > 0 && rcClient.Height() > 0)
    {
        ScaleRowCol(m_pColInfo, m_nCols, rcInside.Width(), m_rcReference.Width());
        ScaleRowCol(m_pRowInfo, m_nRows, rcInside.Height(), m_rcReference.Height());
    }
    // The framework's layout over the new ideal sizes places the panes.
    CSplitterWnd::RecalcLayout();
    // Stored last, because the scaling above needs the previous client area.
    m_rcReference = rcClient;
}

// --- Drawing -----------------------------------------------------------------

COLORREF CKqSplitterWnd::BarColor() const
{
    if (m_nSplitStyle == KQSPLIT_PAGE_FRAME)
    {
        // In style 4 a gap of 3 marks the bar to be painted in the background colour, as does a
        // missing colour pointer.
        if (m_cxSplitterGap == 3 || m_pColor == NULL)
            return DisplayColorMember(COLOR_MEMBER_BACKGROUND);
        return *m_pColor;
    }
    return DisplayColorMember(COLOR_MEMBER_SPLIT_BORDER);
}

void CKqSplitterWnd::OnDrawSplitter(CDC* pDC, ESplitType nType, const CRect& rect)
{
    // The framework passes no device context when it only wants the area repainted later.
    // RDW_NOCHILDREN leaves the panes out of that repaint.
    if (pDC == NULL)
    {
        RedrawWindow(rect, NULL, RDW_INVALIDATE | RDW_NOCHILDREN);
        return;
    }
    // Two nested one-pixel frames in the background colour make the pane border blend in.
    if (nType == splitBorder)
    {
        const COLORREF cr = DisplayColorMember(COLOR_MEMBER_BACKGROUND);
        CRect rc = rect;
        pDC->Draw3dRect(rc, cr, cr);
        rc.DeflateRect(1, 1);
        pDC->Draw3dRect(rc, cr, cr);
        return;
    }
    pDC->FillSolidRect(rect, BarColor());
}

// Fills the squares where column and row bars cross. With columns of 200 and 300, bars 1 wide and
// no border share, the crossings start at x 200 and 501.
void CKqSplitterWnd::DrawIntersections(CDC* pDC)
{
    CRect rcClient;
    GetClientRect(rcClient);
    int x = rcClient.left + m_cxBorder;
    for (int col = 0; col < m_nCols - 1; ++col)
    {
        x += m_pColInfo[col].nCurSize + m_cxBorderShare;
        int y = rcClient.top + m_cyBorder;
        for (int row = 0; row < m_nRows - 1; ++row)
        {
            y += m_pRowInfo[row].nCurSize + m_cyBorderShare;
            OnDrawSplitter(pDC, splitIntersection, CRect(x, y, x + m_cxSplitter, y + m_cySplitter));
            y += m_cySplitter + m_cyBorderShare;
        }
        x += m_cxSplitter + m_cxBorderShare;
    }
}

void CKqSplitterWnd::OnPaint()
{
    CPaintDC dc(this);
    // The row and column arrays exist only after the splitter has been created, so an earlier
    // paint draws nothing.
    if (m_pRowInfo == NULL || m_pColInfo == NULL)
        return;
    CRect rcClient;
    GetClientRect(rcClient);
    rcClient.DeflateRect(m_cxBorder, m_cyBorder);
    CRect rcInside;
    GetInsideRect(rcInside);
    // A split box is drawn only while another row can still be added, in the strip beside the
    // vertical scroll bar. The next test does the same for columns.
    if (m_bHasVScroll && m_nRows < m_nMaxRows)
        OnDrawSplitter(&dc, splitBox,
                       CRect(rcInside.right, rcClient.top, rcClient.right, rcClient.top + m_cySplitter));
    if (m_bHasHScroll && m_nCols < m_nMaxCols)
        OnDrawSplitter(&dc, splitBox,
                       CRect(rcClient.left, rcInside.bottom, rcClient.left + m_cxSplitter, rcClient.bottom));
    DrawAllSplitBars(&dc, rcInside.right, rcInside.bottom);
    // Crossings are painted after the bars so that they lie on top.
    DrawIntersections(&dc);
}

// --- Mouse -------------------------------------------------------------------

void CKqSplitterWnd::OnLButtonDown(UINT nFlags, CPoint pt)
{
    if (!IsLayoutLocked())
        CSplitterWnd::OnLButtonDown(nFlags, pt);
}

void CKqSplitterWnd::OnMouseMove(UINT nFlags, CPoint pt)
{
    if (!IsLayoutLocked())
        CSplitterWnd::OnMouseMove(nFlags, pt);
}

void CKqSplitterWnd::OnLButtonUp(UINT nFlags, CPoint pt)
{
    if (IsLayoutLocked())
        return;
    // The dragged sizes become the new proportions.
    m_rcReference.SetRectEmpty();
    CSplitterWnd::OnLButtonUp(nFlags, pt);
    // Derived splitters are told after the framework has ended the drag, so they read the final
    // sizes.
    OnSplitterMoved(0, 0, 0, 0);
    if (m_nSplitStyle == KQSPLIT_PAGE_FRAME && m_nCols >= 2)
    {
        // Option bit 0x80: the right-hand panel is open.
        if (m_pColInfo[1].nCurSize <= 0)
            GetDisplaySettings()->ClearOptionBits(0x80, 0);
        else
            GetDisplaySettings()->SetOptionBits(0x80, 0);
    }
}

void CKqSplitterWnd::OnRButtonDown(UINT nFlags, CPoint pt)
{
    CWnd::OnRButtonDown(nFlags, pt);
    if (!IsChartStyle(m_nSplitStyle))
        return;
    CKitPageLink* pLink = GetKitPageLink();
    CFrameWnd* pFrame = pLink->GetActiveFrame();
    if (pFrame == NULL)
        return;
    CWnd* pPane = pLink->GetCurrentPane(pFrame);
    // The current pane may be a child inside a split view page, so its parent is tried once before
    // giving up.
    if (pPane != NULL && !pLink->IsSplitViewPage(pPane))
        pPane = pPane->GetParent();
    if (pPane == NULL || !pLink->IsSplitViewPage(pPane))
        return;
    ::SetCursor(::LoadCursor(NULL, IDC_ARROW));
    CPoint ptScreen;
    ::GetCursorPos(&ptScreen);
    pLink->ShowSplitViewMenu(pPane, nFlags, ptScreen);
}

// The empty handler ends WM_CONTEXTMENU here, so it does not travel on to the parent window. The
// menu comes from OnRButtonDown.
void CKqSplitterWnd::OnContextMenu(CWnd*, CPoint) {}

// --- Keyboard ----------------------------------------------------------------

bool CKqSplitterWnd::ForwardKeyToChart(UINT message, UINT nChar)
{
    if (!IsChartStyle(m_nSplitStyle))
        return false;
    CKitPageLink* pLink = GetKitPageLink();
    CFrameWnd* pFrame = pLink->GetActiveFrame();
    CView* pView = pFrame != NULL ? pLink->GetActiveCutPage(pFrame) : NULL;
    if (pView == NULL || pView->m_hWnd == NULL)
        return false;
    // The chart view is made active before it gets the key. The message carries a repeat count of
    // 0 and a high word of 0xFFFF, not the values of the original key press.
    pLink->SetActiveView(pFrame, pView);
    pView->SendMessage(message, nChar, MAKELPARAM(0, 0xFFFF));
    return true;
}

// The first taker wins: the chart view in styles 3 to 5, then the frame for Escape, the active
// view for numpad digits, and the splitter itself for Enter. What remains goes to the framework.
void CKqSplitterWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (ForwardKeyToChart(WM_KEYDOWN, nChar))
        return;
    CKitPageLink* pLink = GetKitPageLink();
    CFrameWnd* pFrame = pLink->GetActiveFrame();
    if (nChar == VK_ESCAPE)
    {
        if (pFrame != NULL)
            pFrame->SendMessage(WM_KEYDOWN, nChar, (LPARAM)MAKELONG(nRepCnt, nFlags));
        return;
    }
    if (IsNumpadDigit(nChar))
    {
        CView* pView = pFrame != NULL ? pLink->GetActiveView(pFrame) : NULL;
        if (pView != NULL && pView->m_hWnd != NULL)
            pView->SendMessage(WM_KEYDOWN, nChar, 0);
        return;
    }
    if (nChar == VK_RETURN)
    {
        // Enter accepts a bar drag in progress at its current position.
        if (m_bTracking)
            StopTracking(TRUE);
        ::SetCursorPos(0, 0);
        ::ReleaseCapture();
        // Looks backwards for the last row and column that are still visible. Row heights of 300
        // and 0 give row 0, so focus does not land in a collapsed pane.
        int row = m_nRows - 1;
        while (row > 0 && m_pRowInfo[row].nCurSize <= 0)
            --row;
        int col = m_nCols - 1;
        while (col > 0 && m_pColInfo[col].nCurSize <= 0)
            --col;
        if (row >= 0 && col >= 0 && GetPane(row, col) != NULL)
            SetActivePane(row, col);
        return;
    }
    CSplitterWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CKqSplitterWnd::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (!ForwardKeyToChart(WM_CHAR, nChar))
        CWnd::OnChar(nChar, nRepCnt, nFlags);
}

void CKqSplitterWnd::OnSysChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (!ForwardKeyToChart(WM_SYSCHAR, nChar))
        CWnd::OnSysChar(nChar, nRepCnt, nFlags);
}

void CKqSplitterWnd::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    if (m_nSplitStyle == KQSPLIT_PLAIN)
        Invalidate();
}

// --- Focus moves between panes -------------------------------------------------

CWnd* CKqSplitterWnd::NeighbourPane(int row, int col, int nDirection) const
{
    // Each step wraps round the grid. In a 2 by 2 splitter, next leads from (0,1) to (1,0) and
    // from (1,1) to (0,0), while below leads from (1,0) to (0,1).
    switch (nDirection)
    {
    case MOVE_NEXT:
        if (++col >= m_nCols)
        {
            col = 0;
            if (++row >= m_nRows)
                row = 0;
        }
        break;
    case MOVE_PREVIOUS:
        if (--col < 0)
        {
            col = m_nCols - 1;
            if (--row < 0)
                row = m_nRows - 1;
        }
        break;
    case MOVE_BELOW:
        if (++row >= m_nRows)
        {
            row = 0;
            if (++col >= m_nCols)
                col = 0;
        }
        break;
    default:
        if (--row < 0)
        {
            row = m_nRows - 1;
            if (--col < 0)
                col = m_nCols - 1;
        }
        break;
    }
    return GetPane(row, col);
}

// Returns -1 when the key is not for this splitter, 0 when it is used up without a move, and 1
// after a move. OnParentMsg passes only the first case on.
LRESULT CKqSplitterWnd::MoveFocus(CWnd* pFrom, UINT nKey)
{
    CKitPageLink* pLink = GetKitPageLink();
    CFrameWnd* pFrame = pLink->GetActiveFrame();
    CWnd* pCurrent = pFrame != NULL ? pLink->GetCurrentPane(pFrame) : NULL;
    int row = 0, col = 0;
    if (pCurrent == NULL || pFrom == NULL || !IsChildPane(pFrom, &row, &col))
        return -1;

    const bool bShift = ::GetKeyState(VK_SHIFT) < 0;
    const bool bFromChart = pLink->IsChartPageView(pFrom);
    int nDirection;
    switch (nKey)
    {
    case VK_TAB:
        nDirection = bShift ? MOVE_PREVIOUS : MOVE_NEXT;
        break;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        // A chart page keeps the plain arrow keys for itself; with Shift they move the focus.
        if (bFromChart && !bShift)
            return -1;
        nDirection = nKey == VK_LEFT ? MOVE_PREVIOUS : nKey == VK_UP ? MOVE_ABOVE
                   : nKey == VK_RIGHT ? MOVE_NEXT : MOVE_BELOW;
        break;
    default:
        return -1;
    }

    CWnd* pTarget = NeighbourPane(row, col, nDirection);
    // In a splitter with one pane the wrap leads back to the start, and the key is used up.
    if (pTarget == NULL || pTarget == pCurrent)
        return 0;
    if (bFromChart)
    {
        pLink->RepaintCurrentFigure(pFrom);
        pLink->RepaintCurrentFigure(pTarget);
        pLink->ActivatePane(pFrame, pTarget);
        return 1;
    }
    if (nKey == VK_UP || nKey == VK_DOWN)
    {
        // From a pane that is not a chart, Up and Down move only onto a ranking grid that accepts
        // the key. The grid is asked before it is activated, so a refusal leaves the focus alone.
        if (!pLink->IsRankingGrid(pTarget) || !pLink->OfferRankingGridMove(pTarget, nKey))
            return 0;
        pLink->ActivatePane(pFrame, pTarget);
        return 1;
    }
    pLink->ActivatePane(pFrame, pTarget);
    // For Tab, Left and Right the move is already done, so the grid's answer does not matter.
    if (pLink->IsRankingGrid(pTarget))
        pLink->OfferRankingGridMove(pTarget, nKey);
    return 1;
}

LRESULT CKqSplitterWnd::OnParentMsg(WPARAM wParam, LPARAM lParam)
{
    // lParam points to the pane's MSG and wParam is the pane itself, so the sender must keep both
    // alive during the call.
    const MSG* pMsg = (const MSG*)lParam;
    if (pMsg != NULL && pMsg->message == WM_KEYDOWN)
    {
        LRESULT lResult = MoveFocus((CWnd*)wParam, (UINT)pMsg->wParam);
        if (lResult >= 0)
            return lResult;
    }
    CWnd* pParent = GetParent();
    // Passing the message up lets an outer splitter try the move when this one declines.
    return pParent != NULL ? pParent->SendMessage(g_nMsgParentMsg, wParam, lParam) : 0;
}

// --- Destruction ---------------------------------------------------------------

void CKqSplitterWnd::OnDestroy()
{
    // The panes go before the base handler runs, while they can still be found by their ids. Chart
    // pages in styles 3 to 5 are handed to the page link for release; the rest are destroyed
    // directly.
    CKitPageLink* pLink = GetKitPageLink();
    for (int row = 0; row < m_nRows; ++row)
    {
        for (int col = 0; col < m_nCols; ++col)
        {
            CWnd* pPane = GetPane(row, col);
            if (pPane == NULL)
                continue;
            if (IsChartStyle(m_nSplitStyle) && pLink->IsChartPageView(pPane))
                pLink->ReleaseChartPages(pPane);
            else
                pPane->DestroyWindow();
        }
    }
    CSplitterWnd::OnDestroy();
}
