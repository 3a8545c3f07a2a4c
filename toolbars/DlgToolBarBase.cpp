// CDlgToolBarBase: creation, painting, the free-edge drag, the bar menu and
// the size, side and bar commands.
#include "toolbars/DlgToolBarBase.h"
#include "toolbars/DockBarCache.h"
#include "toolbars/DockBarHost.h"
#include "controls/KitPageLink.h"
#include "controls/PimMenu.h"
#include "base/PublicData.h"
#include "base/LineStyleItem.h"
#include "base/PictureList.h"
#include "fw/ClientDC.h"
#include "fw/PaintDC.h"
#include "fw/Pen.h"
#include "fw/View.h"

namespace {

enum
{
    COLOR_ITEM_BACKGROUND = 4,        // "背景"
    COLOR_ITEM_INFO_BACKGROUND = 83,  // "资讯背景颜色"
    CORNER_IMAGE = 68,                // the corner picture of the 16-pixel strip
    EDGE_BAND_WIDTH = 5,              // the sizing band along the free edge
    CMD_OPEN_SPLIT_VIEW = 29875,      // the page frame's split-view command
};

// One value shared by all bars, not one per bar. It starts at -1, so the first page of any other
// type counts as a change in OnPageChanged.
int s_nLastPageType = -1;

// A menu entry's command, or what stands in its place when not offered.
int Offer(BOOL bOffered, int nCommand, int nOtherwise)
{
    return bOffered ? nCommand : nOtherwise;
}

COLORREF ItemColor(short nKind)
{
    // An item missing from the display settings gives black.
    LineStyleItem* pItem = GetDisplaySettings()->FindColorItem(nKind);
    return pItem != NULL ? pItem->m_crColor : RGB(0, 0, 0);
}

COLORREF Inverse(COLORREF cr)
{
    return RGB(255 - GetRValue(cr), 255 - GetGValue(cr), 255 - GetBValue(cr));
}

// The active page frame and its active page view, through the page layer.
CFrameWnd* ActivePageFrame()
{
    CFrameWnd* pFrame = GetKitPageLink()->GetActiveFrame();
    return pFrame != NULL && ::IsWindow(pFrame->m_hWnd) ? pFrame : NULL;
}

} // namespace

int GetDockBarLastPageType()
{
    return s_nLastPageType;
}

void SetDockBarLastPageType(int nPageType)
{
    s_nLastPageType = nPageType;
}

// Everything from BARCMD_CLOSE to BARCMD_RELAYOUT goes to one handler, so a new bar command has to
// get a number inside this range to arrive there.
IMPLEMENT_DYNAMIC(CDlgToolBarBase, CDialogBarBase)

BEGIN_MESSAGE_MAP(CDlgToolBarBase, CDialogBarBase)
    ON_WM_LBUTTONDOWN()
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_CREATE()
    ON_WM_MOUSEMOVE()
    ON_WM_ERASEBKGND()
    ON_WM_DESTROY()
    ON_WM_CHAR()
    ON_COMMAND_RANGE(BARCMD_CLOSE, BARCMD_RELAYOUT, OnBarCommandMsg)
    ON_COMMAND(BARCMD_CLOSE_BUTTON, OnCloseButtonMsg)
END_MESSAGE_MAP()

CDlgToolBarBase::CDlgToolBarBase()
    : m_sizeSaved(1, 1), m_dwBarFlags(0), m_btnClose(BARCMD_CLOSE_BUTTON), m_bCreating(FALSE)
{
    // One pixel is the size of a closed bar; IsExpanded asks for more than 1, so a new bar starts
    // out closed.
    m_sizeDefault = CSize(1, 1);
}

CDlgToolBarBase::~CDlgToolBarBase()
{
}

// The bar deletes itself with its window, so it must be made with new, and pointers to it are dead
// once the window is destroyed.
void CDlgToolBarBase::PostNcDestroy()
{
    // A creation that failed leaves the object to the one who made it.
    if (!m_bCreating)
        delete this;
}

// --- Creation -----------------------------------------------------------------------------

BOOL CDlgToolBarBase::Create(CWnd* pParent, UINT nIDTemplate, UINT nStyle, UINT nID)
{
    return Create(pParent, MAKEINTRESOURCE(LOWORD(nIDTemplate)), nStyle, nID);
}

// Builds the window from a dialog template, then translates the style bits into the bar's own side
// and resize flags. It refuses a bar that already has a window and a parent without one.
BOOL CDlgToolBarBase::Create(CWnd* pParent, LPCTSTR lpszTemplate, UINT nStyle, UINT nID)
{
    if (m_hWnd != NULL || pParent == NULL || pParent->m_hWnd == NULL)
        return FALSE;
    m_dwStyle = nStyle & CBRS_ALL;
    CREATESTRUCT cs = {};
    cs.lpszClass = _afxWndControlBar;
    cs.style = nStyle | WS_CHILD;
    cs.hMenu = (HMENU)(UINT_PTR)nID;
    cs.hInstance = AfxGetInstanceHandle();
    cs.hwndParent = pParent->m_hWnd;
    // The structure is filled only so that PreCreateWindow can look at it and refuse. The window
    // itself is built from the template, so changes made to cs there have no effect.
    if (!PreCreateWindow(cs))
        return FALSE;

    HINSTANCE hInst = AfxFindResourceHandle(lpszTemplate, RT_DIALOG);
    HRSRC hResource = ::FindResource(hInst, lpszTemplate, RT_DIALOG);
    HGLOBAL hTemplate = hResource != NULL ? ::LoadResource(hInst, hResource) : NULL;
    LPCDLGTEMPLATE lpTemplate = hTemplate != NULL ? (LPCDLGTEMPLATE)::LockResource(hTemplate) : NULL;
    if (lpTemplate == NULL)
        return FALSE;

    // Stays set until after the DestroyWindow below, so that PostNcDestroy does not delete the
    // object while this method is still using it.
    m_bCreating = TRUE;
    m_lpszTemplateName = lpszTemplate;
    BOOL bOk = CreateDlgIndirect(lpTemplate, pParent, hInst);
    m_lpszTemplateName = NULL;
    if (bOk)
    {
        // A dialog template carries no id for its own window, so the id is given afterwards.
        // RepositionBars finds bars by their id.
        SetDlgCtrlID((int)nID);
        bOk = ExecuteDlgInit(lpszTemplate);
        if (!bOk)
            DestroyWindow();
    }
    m_bCreating = FALSE;
    if (!bOk)
        return FALSE;
    // Neither moving nor sizing is suppressed, so the bar is shown at 0, 0 with no extent, and the
    // next layout gives it its place.
    SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);

    // The first match wins, and a border bit counts as much as an alignment bit: a style with
    // CBRS_ALIGN_LEFT and CBRS_BORDER_BOTTOM makes a top bar. Create sets these flags only now, so
    // handlers that run during creation cannot rely on them.
    if (nStyle & (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM))
        m_dwBarFlags |= DOCKBAR_TOP;
    else if (nStyle & (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP))
        m_dwBarFlags |= DOCKBAR_BOTTOM;
    else if (nStyle & (CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT))
        m_dwBarFlags |= DOCKBAR_LEFT;
    else if (nStyle & (CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT))
        m_dwBarFlags |= DOCKBAR_RIGHT;
    // This style bit serves here as the mark of a bar the user may resize.
    if (nStyle & CBRS_HIDE_INPLACE)
        m_dwBarFlags |= DOCKBAR_RESIZABLE;
    return TRUE;
}

int CDlgToolBarBase::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CDialogBarBase::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Asked once, during creation. OnSize and OnDestroy later test the button's window instead, so
    // a different answer afterwards changes nothing.
    if (!WantsCloseButton())
        return 0;
    if (!m_btnClose.Create("X", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_OWNERDRAW, CRect(0, 0, 0, 0), this,
                           BARCMD_CLOSE_BUTTON))
        return -1;
    return 0;
}

void CDlgToolBarBase::OnDestroy()
{
    m_imageList.DeleteImageList();
    if (m_btnClose.m_hWnd != NULL)
        m_btnClose.DestroyWindow();
    // The derived class cleans up while the bar's window still exists; the base handler runs last.
    OnBarDestroy();
    // The cache must not keep a bar whose object goes with its window.
    ForgetDockBar(this);
    CDialogBarBase::OnDestroy();
}

// --- Virtual defaults ---------------------------------------------------------------------

LRESULT CDlgToolBarBase::OnSettingsChanged(WPARAM, LPARAM)
{
    return 0;
}

void CDlgToolBarBase::OnBarDestroy()
{
}

void CDlgToolBarBase::DrawContent(CDC*, RECT)
{
}

void CDlgToolBarBase::RecalcLayout()
{
}

void CDlgToolBarBase::OnMarketChanged(int)
{
}

BOOL CDlgToolBarBase::WantsCloseButton()
{
    return FALSE;
}

BOOL CDlgToolBarBase::OffersSideLeftRight()
{
    return TRUE;
}

void CDlgToolBarBase::OnCloseButton()
{
    // Toggles rather than closes: on a bar that is not expanded the same call opens it.
    ShowBar(DOCKBAR_SHOW_TOGGLE);
}

void CDlgToolBarBase::OnCloseButtonMsg()
{
    OnCloseButton();
}

void CDlgToolBarBase::OnBarCommandMsg(UINT nID)
{
    OnBarCommand(nID);
}

SIZE* CDlgToolBarBase::GetParentClientSize(SIZE* pSize, CWnd* pParent)
{
    // Without a given parent the bar's own is used. If there is none, or it has no window, the
    // result is 0 by 0.
    if (pParent == NULL)
        pParent = m_hWnd != NULL ? GetParent() : NULL;
    CRect rect(0, 0, 0, 0);
    if (pParent != NULL && pParent->m_hWnd != NULL)
        pParent->GetClientRect(&rect);
    pSize->cx = rect.Width();
    pSize->cy = rect.Height();
    return pSize;
}

SIZE* CDlgToolBarBase::GetDefaultSize(SIZE* pSize)
{
    // The default is the parent's whole client area, so a bar that should open smaller has to
    // override this.
    return GetParentClientSize(pSize, NULL);
}

CMapWordToPtr* CDlgToolBarBase::GetFrameBarMap()
{
    CWnd* pParent = m_hWnd != NULL ? GetParent() : NULL;
    DockBarHost* pHost = dynamic_cast<DockBarHost*>(pParent);
    // Null when the parent does not implement DockBarHost; the result goes to FindDockBar and
    // CollectDockBars as it is.
    return pHost != NULL ? pHost->GetDockBarMap() : NULL;
}

// The axis size is the bar's extent away from its side: the height of a top or bottom bar, the
// width of a left or right one. Without a side it is 0, which makes IsExpanded false.
int CDlgToolBarBase::GetAxisSize() const
{
    if (m_dwBarFlags & (DOCKBAR_TOP | DOCKBAR_BOTTOM))
        return m_sizeDefault.cy;
    if (m_dwBarFlags & (DOCKBAR_LEFT | DOCKBAR_RIGHT))
        return m_sizeDefault.cx;
    return 0;
}

void CDlgToolBarBase::SetAxisSize(int nSize)
{
    if (m_dwBarFlags & (DOCKBAR_TOP | DOCKBAR_BOTTOM))
        m_sizeDefault.cy = nSize;
    else if (m_dwBarFlags & (DOCKBAR_LEFT | DOCKBAR_RIGHT))
        m_sizeDefault.cx = nSize;
}

// --- Painting and geometry ----------------------------------------------------------------

void CDlgToolBarBase::OnPaint()
{
    CPaintDC dc(this);
    dc.SetBkMode(TRANSPARENT);
    CRect rcClient;
    GetClientRect(&rcClient);
    DrawContent(&dc, rcClient);
    CPictureList* pPictures = GetDisplaySettings()->GetPictureList();
    if (pPictures != NULL && pPictures->m_hImageList != NULL)
    {
        CRect rcCorner = rcClient;
        GetEdgeRect(&rcCorner, 0, EDGE_CORNER);
        pPictures->Draw(&dc, CORNER_IMAGE, CPoint(rcCorner.left, rcCorner.top), ILD_TRANSPARENT);
    }
}

BOOL CDlgToolBarBase::OnEraseBkgnd(CDC* pDC)
{
    CRect rect;
    GetClientRect(&rect);
    COLORREF crBack = ItemColor(COLOR_ITEM_INFO_BACKGROUND);
    pDC->FillSolidRect(&rect, crBack);
    // A closed bar is only one pixel wide or less and gets no frame.
    if (rect.Width() > 1)
        pDC->Draw3dRect(&rect, Inverse(crBack), Inverse(crBack));
    return TRUE;
}

// Cuts the given rectangle down in place to one part of the bar, depending on the side it is
// docked to. The free edge is the one opposite that side. For a left bar 200 wide, EDGE_BAND with
// 5 leaves 195 to 200 and gives the west-east cursor. Without a side flag the rectangle comes back
// unchanged.
HCURSOR CDlgToolBarBase::GetEdgeRect(RECT* pRect, int nWidth, int nMode)
{
    LPCTSTR lpszCursor = IDC_ARROW;
    const int n = nWidth;
    if (m_dwBarFlags & DOCKBAR_LEFT)
    {
        if (nMode == EDGE_BAND)
            pRect->left = pRect->right - n, lpszCursor = IDC_SIZEWE;
        else if (nMode == EDGE_CORNER)
            pRect->left = pRect->right - n, pRect->top = pRect->bottom - n;
        else if (nMode == EDGE_CONTENT)
            pRect->bottom -= n, pRect->right -= 1;
    }
    else if (m_dwBarFlags & DOCKBAR_TOP)
    {
        // A top bar is sized at its bottom edge. Its content gives up nWidth pixels at the right
        // end and one pixel along the free edge, where a left bar gives them up at the bottom and
        // the right.
        if (nMode == EDGE_BAND)
            pRect->top = pRect->bottom - n, lpszCursor = IDC_SIZENS;
        else if (nMode == EDGE_CORNER)
            pRect->top = pRect->bottom - n, pRect->left = pRect->right - n;
        else if (nMode == EDGE_CONTENT)
            pRect->right -= n, pRect->bottom -= 1;
    }
    else if (m_dwBarFlags & DOCKBAR_RIGHT)
    {
        // On a right bar the free edge is the left one, so the band is measured from there: with 5
        // it covers 0 to 5.
        if (nMode == EDGE_BAND)
            pRect->right = pRect->left + n, lpszCursor = IDC_SIZEWE;
        else if (nMode == EDGE_CORNER)
            pRect->right = pRect->left + n, pRect->top = pRect->bottom - n;
        else if (nMode == EDGE_CONTENT)
            pRect->bottom -= n, pRect->left += 1;
    }
    else if (m_dwBarFlags & DOCKBAR_BOTTOM)
    {
        if (nMode == EDGE_BAND)
            pRect->bottom = pRect->top + n, lpszCursor = IDC_SIZENS;
        else if (nMode == EDGE_CORNER)
            pRect->bottom = pRect->top + n, pRect->left = pRect->right - n;
        else if (nMode == EDGE_CONTENT)
            pRect->right -= n, pRect->top += 1;
    }
    // Only the sizing band has a cursor; callers asking for the other parts want just the
    // rectangle.
    if (nMode != EDGE_BAND)
        return NULL;
    HCURSOR hCursor = ::LoadCursor(NULL, lpszCursor);
    return hCursor != NULL ? hCursor : ::LoadCursor(NULL, IDC_ARROW);
}

void CDlgToolBarBase::OnSize(UINT nType, int cx, int cy)
{
    CDialogBarBase::OnSize(nType, cx, cy);
    if (abs(cx) + abs(cy) > 0 && m_btnClose.m_hWnd != NULL)
    {
        // The button ends 2 pixels before the right edge: in a client 200 wide it covers 182 to
        // 198.
        m_btnClose.MoveWindow(cx - 18, 2, 16, 15, FALSE);
        m_btnClose.Invalidate();
    }
    // Called for every size, 0 by 0 included, so an override must cope with an empty client area.
    RecalcLayout();
}

void CDlgToolBarBase::OnMouseMove(UINT nFlags, CPoint pt)
{
    Default();
    if ((m_dwBarFlags & DOCKBAR_SIDES) == 0 || (m_dwBarFlags & DOCKBAR_RESIZABLE) == 0)
        return;
    CRect rcBand;
    GetClientRect(&rcBand);
    HCURSOR hCursor = GetEdgeRect(&rcBand, EDGE_BAND_WIDTH, EDGE_BAND);
    // Set after the default handling and again on every move, because the window's normal cursor
    // can be put back in between.
    if (rcBand.PtInRect(pt))
        ::SetCursor(hCursor);
}

void CDlgToolBarBase::OnChar(UINT, UINT, UINT)
{
    Default();
}

// --- The free-edge drag -------------------------------------------------------------------

void CDlgToolBarBase::OnLButtonDown(UINT nFlags, CPoint pt)
{
    CDialogBarBase::OnLButtonDown(nFlags, pt);
    CRect rcCorner;
    GetClientRect(&rcCorner);
    GetEdgeRect(&rcCorner, 0, EDGE_CORNER);
    if (rcCorner.PtInRect(pt))
    {
        ShowBarMenu(0, 0);
        return;
    }
    if ((m_dwBarFlags & DOCKBAR_SIDES) == 0 || (m_dwBarFlags & DOCKBAR_RESIZABLE) == 0)
        return;
    // Without a live page frame the edge cannot be dragged.
    if (ActivePageFrame() == NULL)
        return;
    TrackEdgeDrag(pt);
}

// Follows the mouse in a message loop of its own and returns only when the drag is over. Meanwhile
// just a line is drawn on the main window; the bar's size changes once, at the end.
void CDlgToolBarBase::TrackEdgeDrag(CPoint ptStart)
{
    CWnd* pMain = AfxGetMainWnd();
    if (pMain == NULL || pMain->m_hWnd == NULL)
        return;
    CRect rcBand;
    GetClientRect(&rcBand);
    HCURSOR hCursor = GetEdgeRect(&rcBand, EDGE_BAND_WIDTH, EDGE_BAND);
    if (!rcBand.PtInRect(ptStart))
        return;

    CRect rcBar;
    GetWindowRect(&rcBar);
    // The line is drawn through the main window's DC, so the bar's rectangle has to be in that
    // window's coordinates.
    pMain->ScreenToClient(&rcBar);
    const BOOL bHorzLine = (m_dwBarFlags & (DOCKBAR_TOP | DOCKBAR_BOTTOM)) != 0;

    CClientDC dc(pMain);
    CPen pen(PS_SOLID, 1, Inverse(ItemColor(COLOR_ITEM_BACKGROUND)));
    CPen* pOldPen = dc.SelectObject(&pen);
    // With this mode, drawing the same line twice restores what was underneath. That is how the
    // line is erased, so every line drawn needs exactly one matching second call.
    const int nOldRop = dc.SetROP2(R2_NOTXORPEN);

    // A line across the bar at the cursor, in main-window coordinates.
    BOOL bLine = FALSE;
    int nLineAt = 0;
    auto drawLine = [&](int nAt) {
        if (bHorzLine)
        {
            dc.MoveTo(rcBar.left, nAt);
            dc.LineTo(rcBar.right, nAt);
        }
        else
        {
            dc.MoveTo(nAt, rcBar.top);
            dc.LineTo(nAt, rcBar.bottom);
        }
    };

    int dx = 0, dy = 0;
    SetCapture();
    ::SetCursor(hCursor);
    MSG msg;
    for (;;)
    {
        if (::GetCapture() != m_hWnd)
            break;   // the capture went elsewhere: the drag ends here
        BOOL bGot = ::GetMessage(&msg, NULL, 0, 0);
        if (bGot <= 0)
        {
            // The loop has taken WM_QUIT out of the queue, so it is posted again for the program's
            // main loop to see.
            if (bGot == 0)
                ::PostQuitMessage((int)msg.wParam);
            break;
        }
        if (msg.message == WM_MOUSEMOVE)
        {
            ::SetCursor(hCursor);
            // The casts to short keep the sign: with the mouse captured, a point 5 pixels left of
            // the window arrives as 0xFFFB and must become -5.
            CPoint pt((short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam));
            // GetMessage takes messages for every window of the thread, so a move may come in
            // another window's coordinates.
            if (msg.hwnd != m_hWnd)
            {
                ::ClientToScreen(msg.hwnd, &pt);
                ScreenToClient(&pt);
            }
            // The distance is counted from the start of the drag, not from the last move, so the
            // final values alone decide the new size.
            dx = pt.x - ptStart.x;
            dy = pt.y - ptStart.y;
            CPoint ptMain = pt;
            ClientToScreen(&ptMain);
            pMain->ScreenToClient(&ptMain);
            const int nAt = bHorzLine ? ptMain.y : ptMain.x;
            // The new line is drawn before the old one is erased. If the position has not changed,
            // the two calls cancel out and the line stays as it was.
            drawLine(nAt);
            if (bLine)
                drawLine(nLineAt);   // erases the previous one
            bLine = TRUE;
            nLineAt = nAt;
            continue;
        }
        // Further button presses, and the other keys below, are swallowed during the drag.
        // Messages not caught here are dispatched, so painting and timers go on.
        if (msg.message == WM_LBUTTONDOWN)
            continue;
        if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP ||
            (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE))
            break;
        if (msg.message == WM_KEYDOWN)
            continue;
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    // When the capture has already gone to another window it is not this bar's to release.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();

    // Erases the last line; this has to come before the drawing mode is restored.
    if (bLine)
        drawLine(nLineAt);
    dc.SetROP2(nOldRop);
    dc.SelectObject(pOldPen);
    if (m_hWnd == NULL || (dx == 0 && dy == 0))
        return;

    // A bottom or right bar grows against the axis: dragging a bottom bar's edge up by 30 gives dy
    // -30, and a height of 100 becomes 130. Top and left bars grow with it.
    if (m_dwBarFlags & DOCKBAR_BOTTOM)
        m_sizeDefault.cy -= dy;
    else if (m_dwBarFlags & DOCKBAR_TOP)
        m_sizeDefault.cy += dy;
    else if (m_dwBarFlags & DOCKBAR_LEFT)
        m_sizeDefault.cx += dx;
    else if (m_dwBarFlags & DOCKBAR_RIGHT)
        m_sizeDefault.cx -= dx;
    // A bar cannot be dragged below 1, which is the closed size.
    if (m_sizeDefault.cx < 1)
        m_sizeDefault.cx = 1;
    if (m_sizeDefault.cy < 1)
        m_sizeDefault.cy = 1;
    // Kept for RunSideCommand, which uses it when a page change docks the bar again.
    m_sizeSaved = m_sizeDefault;
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST);
    CWnd* pParent = GetParent();
    if (pParent != NULL && pParent->IsFrameWnd())
        ((CFrameWnd*)pParent)->RecalcLayout(TRUE);
}

// --- Keys ---------------------------------------------------------------------------------

BOOL CDlgToolBarBase::PreTranslateMessage(MSG* pMsg)
{
    // Characters and key presses typed into the bar belong to the page view. Only the Up and Down
    // key presses stay with the bar.
    const BOOL bKey = pMsg->message == WM_CHAR ||
                      (pMsg->message == WM_KEYDOWN && pMsg->wParam != VK_UP && pMsg->wParam != VK_DOWN);
    if (bKey)
    {
        CKitPageLink* pLink = GetKitPageLink();
        CFrameWnd* pFrame = ActivePageFrame();
        CWnd* pView = pFrame != NULL ? pLink->GetActivePageView(pFrame) : NULL;
        if (pView != NULL && ::IsWindow(pView->m_hWnd))
        {
            // The view is made active first, so that it already is when the key reaches it.
            if (pView->IsKindOf(RUNTIME_CLASS(CView)))
                pLink->SetActiveView(pFrame, (CView*)pView);
            pView->SendMessage(pMsg->message, pMsg->wParam, pMsg->lParam);
            // The message is used up here, so the bar and its child controls do not see it.
            // Without a page view it takes the normal way below.
            return TRUE;
        }
    }
    // Calls CControlBar directly, past any handling in CDialogBarBase.
    return CControlBar::PreTranslateMessage(pMsg);
}

// --- Open, close and the bar commands -----------------------------------------------------

BOOL CDlgToolBarBase::IsExpanded()
{
    if (m_hWnd == NULL || !::IsWindow(m_hWnd) || !IsWindowVisible())
        return FALSE;
    return (m_dwBarFlags & DOCKBAR_SIDES) != 0 && GetAxisSize() > 1;
}

void CDlgToolBarBase::ShowBar(int nShow)
{
    // Toggling picks the command by the present state, while the open and close requests do
    // nothing when the bar is already in that state.
    if (nShow == DOCKBAR_SHOW_TOGGLE)
        OnBarCommand(IsExpanded() ? BARCMD_CLOSE : BARCMD_OPEN);
    else if (nShow == DOCKBAR_SHOW_CLOSE)
    {
        if (IsExpanded())
            OnBarCommand(BARCMD_CLOSE);
    }
    else if (nShow == DOCKBAR_SHOW_OPEN)
    {
        if (!IsExpanded())
            OnBarCommand(BARCMD_OPEN);
    }
}

void CDlgToolBarBase::RelayoutAfterChange()
{
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST);
    CWnd* pParent = GetParent();
    if (pParent != NULL && pParent->IsFrameWnd())
        ((CFrameWnd*)pParent)->RecalcLayout(TRUE);
    // Taken after every change, closing included: once a resizable bar is closed, the saved size
    // along its axis is 1 too.
    m_sizeSaved = m_sizeDefault;
    RecalcLayout();
}

void CDlgToolBarBase::ApplyAxisSize(int nSize)
{
    // An unchanged size costs no new layout of the frame.
    if (nSize == GetAxisSize())
        return;
    SetAxisSize(nSize);
    RelayoutAfterChange();
}

// Docks the bar to another side. The parent is cast without a test, so this may be called only for
// a frame parent and one of the four side commands; OnBarCommand checks both.
void CDlgToolBarBase::RunSideCommand(UINT nID)
{
    CFrameWnd* pFrame = (CFrameWnd*)GetParent();
    CSize size;
    // The size is fetched before the side flags change. A bar docked again after a page change
    // keeps its last size; a side chosen otherwise starts from the default size.
    if (m_dwBarFlags & DOCKBAR_REOPENING)
        size = m_sizeSaved;
    else
        GetDefaultSize(&size);
    pFrame->ShowControlBar(this, TRUE, FALSE);
    static const DWORD s_aAlign[] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT};
    static const DWORD s_aFlag[] = {DOCKBAR_TOP, DOCKBAR_BOTTOM, DOCKBAR_LEFT, DOCKBAR_RIGHT};
    // The index works only while the four side commands are numbered in the order of these tables:
    // top, bottom, left, right. The test for i below 2 further down relies on it as well.
    const int i = (int)(nID - BARCMD_SIDE_TOP);
    SetBarStyle(s_aAlign[i]);
    m_dwBarFlags = (m_dwBarFlags & ~DOCKBAR_SIDES) | s_aFlag[i];
    // Only the extent along the new axis is set; the other one keeps its value.
    if (i < 2)
        m_sizeDefault.cy = size.cy;
    else
        m_sizeDefault.cx = size.cx;
    RelayoutAfterChange();
}

// Carries out every bar command, from the menu, the close button, ShowBar and page changes alike.
// Size commands end in ApplyAxisSize and side commands in RunSideCommand; the toggles act on other
// bars of the same frame.
void CDlgToolBarBase::OnBarCommand(UINT nID)
{
    if (m_hWnd == NULL || !::IsWindow(m_hWnd))
        return;
    CWnd* pParent = GetParent();
    const BOOL bFrame = pParent != NULL && pParent->IsFrameWnd();
    const BOOL bHorz = (m_dwBarFlags & (DOCKBAR_TOP | DOCKBAR_BOTTOM)) != 0;
    const BOOL bSide = (m_dwBarFlags & DOCKBAR_SIDES) != 0;

    if (nID >= BARCMD_CLOSE && nID <= BARCMD_ZOOM100)
    {
        // A size has no meaning without a side, and only a frame parent can lay the bar out anew.
        if (!bFrame || !bSide)
            return;
        CSize size;
        int nSize = 0;
        // A closed resizable bar keeps 1 pixel, any other bar 0.
        if (nID == BARCMD_CLOSE)
            nSize = (m_dwBarFlags & DOCKBAR_RESIZABLE) ? 1 : 0;
        else if (nID == BARCMD_OPEN)
        {
            GetDefaultSize(&size);
            nSize = bHorz ? size.cy : size.cx;
            ((CFrameWnd*)pParent)->ShowControlBar(this, TRUE, FALSE);
        }
        else
        {
            // Indexed by the distance from BARCMD_ZOOM30, so the four zoom commands must stay
            // consecutive. The result is cut to whole pixels: 75% of a parent 601 high is 450.75
            // and gives 450.
            static const double s_aFactor[] = {0.3, 0.5, 0.75, 1.0};
            GetParentClientSize(&size, NULL);
            nSize = (int)((bHorz ? size.cy : size.cx) * s_aFactor[nID - BARCMD_ZOOM30]);
        }
        ApplyAxisSize(nSize);
        return;
    }
    if (nID >= BARCMD_SIDE_TOP && nID <= BARCMD_SIDE_RIGHT)
    {
        if (bFrame)
            RunSideCommand(nID);
        return;
    }
    if (nID >= BARCMD_TOGGLE_FIRST && nID <= BARCMD_TOGGLE_LAST)
    {
        // The first toggle command stands for the kind after DOCKBAR_KIND_FIRST, so that kind
        // itself has no toggle. GetBarCommandState uses the same sum.
        const UINT nKind = DOCKBAR_KIND_FIRST + 1 + (nID - BARCMD_TOGGLE_FIRST);
        CControlBar* pBar = FindDockBar(GetFrameBarMap(), nKind);
        // The map may hold control bars of other classes, so the class is checked before the cast.
        if (pBar != NULL && pBar->IsKindOf(RUNTIME_CLASS(CDlgToolBarBase)))
            ((CDlgToolBarBase*)pBar)->ShowBar(DOCKBAR_SHOW_TOGGLE);
        else if (pBar == NULL && nID == BARCMD_TOGGLE_FIRST)
        {
            // When the bar of the first toggle does not exist, the page frame is asked to open its
            // split view instead.
            CFrameWnd* pFrame = ActivePageFrame();
            if (pFrame != NULL)
                pFrame->SendMessage(WM_COMMAND, CMD_OPEN_SPLIT_VIEW, 0);
        }
        return;
    }
    if (nID == BARCMD_HIDE_ALL)
    {
        CPtrArray bars;
        // The bars are gathered in an array first, so the loop does not depend on the map while
        // bars are being hidden. Hiding leaves the stored sizes alone, unlike BARCMD_CLOSE.
        CollectDockBars(GetFrameBarMap(), bars);
        for (INT_PTR i = 0; i < bars.GetSize(); ++i)
        {
            CControlBar* pBar = (CControlBar*)bars[i];
            if (pBar->m_pDockSite != NULL && pBar->m_hWnd != NULL)
                pBar->m_pDockSite->ShowControlBar(pBar, FALSE, FALSE);
        }
        return;
    }
    if (nID == BARCMD_RELAYOUT && bFrame)
        RelayoutAfterChange();
}

// Gives the check mark of a menu entry, computed from the bar's present state each time, so
// nothing has to be kept in step.
UINT CDlgToolBarBase::GetBarCommandState(UINT nID)
{
    if (nID >= BARCMD_CLOSE && nID <= BARCMD_ZOOM100)
    {
        if ((m_dwBarFlags & DOCKBAR_SIDES) == 0)
            return 0;
        CSize size;
        GetParentClientSize(&size, NULL);
        const BOOL bHorz = (m_dwBarFlags & (DOCKBAR_TOP | DOCKBAR_BOTTOM)) != 0;
        double dRef = bHorz ? size.cy : size.cx;
        if (nID == BARCMD_ZOOM30)
            dRef *= 0.3;
        else if (nID == BARCMD_ZOOM50)
            dRef *= 0.5;
        else if (nID == BARCMD_ZOOM75)
            dRef *= 0.75;
        // Cut to whole pixels just as OnBarCommand does it; rounding here would lose the mark, as
        // 450.75 would become 451 against a bar of 450.
        return (int)dRef == GetAxisSize() ? MF_CHECKED : 0;
    }
    if (nID >= BARCMD_SIDE_TOP && nID <= BARCMD_SIDE_RIGHT)
    {
        static const DWORD s_aFlag[] = {DOCKBAR_TOP, DOCKBAR_BOTTOM, DOCKBAR_LEFT, DOCKBAR_RIGHT};
        return (m_dwBarFlags & s_aFlag[nID - BARCMD_SIDE_TOP]) ? MF_CHECKED : 0;
    }
    if (nID >= BARCMD_TOGGLE_FIRST && nID <= BARCMD_TOGGLE_LAST)
    {
        CControlBar* pBar = FindDockBar(GetFrameBarMap(), DOCKBAR_KIND_FIRST + 1 + (nID - BARCMD_TOGGLE_FIRST));
        return pBar != NULL && pBar->IsKindOf(RUNTIME_CLASS(CDlgToolBarBase)) &&
                       ((CDlgToolBarBase*)pBar)->IsExpanded()
                   ? MF_CHECKED
                   : 0;
    }
    return 0;
}

// --- The bar menu -------------------------------------------------------------------------

void CDlgToolBarBase::BuildBarMenu(CMenu* pMenu)
{
    const BOOL bResizable = (m_dwBarFlags & DOCKBAR_RESIZABLE) != 0;
    const BOOL bLeftRight = OffersSideLeftRight();
    // The table holds all possible entries in menu order. Those a bar does not offer stay in it
    // with BAR_MENU_LEFT_OUT in place of their command. The zoom entries and the separator after
    // them need a resizable bar.
    const BarMenuItem aItems[] = {
        IsExpanded() ? BarMenuItem{"关闭", BARCMD_CLOSE, 0} : BarMenuItem{"打开", BARCMD_OPEN, 0},
        {"", BAR_MENU_SEPARATOR, 0},
        {"放大到30%", Offer(bResizable, BARCMD_ZOOM30, BAR_MENU_LEFT_OUT), 0},
        {"放大到50%", Offer(bResizable, BARCMD_ZOOM50, BAR_MENU_LEFT_OUT), 0},
        {"放大到75%", Offer(bResizable, BARCMD_ZOOM75, BAR_MENU_LEFT_OUT), 0},
        {"放大到100%", Offer(bResizable, BARCMD_ZOOM100, BAR_MENU_LEFT_OUT), 0},
        {"", Offer(bResizable, BAR_MENU_SEPARATOR, BAR_MENU_LEFT_OUT), 0},
        {"位于上部", BARCMD_SIDE_TOP, 0},
        {"位于下部", BARCMD_SIDE_BOTTOM, 0},
        {"位于左边", Offer(bLeftRight, BARCMD_SIDE_LEFT, BAR_MENU_LEFT_OUT), 0},
        {"位于右边", Offer(bLeftRight, BARCMD_SIDE_RIGHT, BAR_MENU_LEFT_OUT), 0},
    };
    for (const BarMenuItem& item : aItems)
    {
        // Both markers are negative and must be sorted out before the cast below turns the command
        // into a menu id.
        if (item.nCommand == BAR_MENU_LEFT_OUT)
            continue;
        if (item.nCommand == BAR_MENU_SEPARATOR)
            pMenu->AppendMenu(MF_SEPARATOR);
        else
            pMenu->AppendMenu(MF_STRING | GetBarCommandState((UINT)item.nCommand), (UINT_PTR)item.nCommand,
                              item.strText);
    }
}

void CDlgToolBarBase::ShowBarMenu(int, int)
{
    CPimMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    BuildBarMenu(&menu);
    // The menu opens at the mouse; the two arguments are not used.
    CPoint pt;
    ::GetCursorPos(&pt);
    // The bar owns the menu, so the chosen entry comes back to it as WM_COMMAND and runs through
    // OnBarCommandMsg.
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, pt.x, pt.y, this);
}

// --- Page changes -------------------------------------------------------------------------

void CDlgToolBarBase::OnPageChanged(int nMode, int nPageType, const StockEntry*)
{
    // The bar's present side and size are read first; the side command found here docks it again
    // where it already is.
    int nSize = 0;
    UINT nSideCommand = 0;
    if (m_dwBarFlags & DOCKBAR_TOP)
        nSize = m_sizeDefault.cy, nSideCommand = BARCMD_SIDE_TOP;
    else if (m_dwBarFlags & DOCKBAR_LEFT)
        nSize = m_sizeDefault.cx, nSideCommand = BARCMD_SIDE_LEFT;
    else if (m_dwBarFlags & DOCKBAR_BOTTOM)
        nSize = m_sizeDefault.cy, nSideCommand = BARCMD_SIDE_BOTTOM;
    else if (m_dwBarFlags & DOCKBAR_RIGHT)
        nSize = m_sizeDefault.cx, nSideCommand = BARCMD_SIDE_RIGHT;

    // Compared before the shared value is overwritten, as the decisions below still need the
    // answer.
    const BOOL bChanged = s_nLastPageType != nPageType;
    if (bChanged)
    {
        if (nPageType == 3 || nPageType == 4 || nPageType == 15)
            m_dwBarFlags |= DOCKBAR_CHART_PAGE;
        else
            m_dwBarFlags &= ~DOCKBAR_CHART_PAGE;
        s_nLastPageType = nPageType;
    }
    // A bar without a side has only its page flag brought up to date.
    if (nSideCommand == 0)
        return;
    if (nMode != 0)
    {
        // On a page of the same type an open bar needs nothing.
        if (!bChanged && nSize > 1)
            return;
        // A bar at size 1 has been closed and stays closed on the new page.
        if (nSize != 1)
        {
            // The flag lasts only for this one call and makes RunSideCommand take m_sizeSaved. A
            // bar dragged to 200 thus comes back at 200, not at its default size.
            m_dwBarFlags |= DOCKBAR_REOPENING;
            OnBarCommand(nSideCommand);
            m_dwBarFlags &= ~DOCKBAR_REOPENING;
        }
        return;
    }
    // With mode 0 the bar is to be closed; one already at size 1 is left alone while the page type
    // stays the same.
    if (!bChanged && nSize == 1)
        return;
    OnBarCommand(BARCMD_CLOSE);
}
