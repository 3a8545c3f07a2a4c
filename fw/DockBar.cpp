// CDockBar.
#include "fw/DockBar.h"
#include "fw/DockContext.h"
#include "fw/ControlBarInfo.h"
#include "fw/MiniDockFrameWnd.h"
#include "fw/PaintDC.h"

// Arranges control bars in rows along a frame's side or inside a floating mini frame. One array,
// m_arrBars, describes the layout: an entry is a bar's pointer, the control id of a bar that has
// left but keeps its place, or NULL for the end of a row. Docking, removing and restoring edit
// this array and the bar's m_pDockBar, then ask the docking frame for a delayed layout.
// CalcFixedLayout walks the array to position the bars and can itself add a NULL to wrap a row.
// GetBarInfo and SetBarInfo turn the array into a list of ids and back.
IMPLEMENT_DYNAMIC(CDockBar, CControlBar)

BEGIN_MESSAGE_MAP(CDockBar, CControlBar)
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_PAINT()
    ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CDockBar::CDockBar(BOOL bFloating)
    : m_bFloating(bFloating), m_bLayoutQuery(FALSE), m_rectLayout(0, 0, 0, 0)
{
    m_bAutoDelete = TRUE;
    // Index 0 holds a NULL from the start, and no edit below puts anything in front of it. A found
    // bar or placeholder therefore has a position above 0, and m_arrBars[nPos - 1] can be read
    // without a further check.
    m_arrBars.Add(NULL);
    m_cxLeftBorder = m_cxRightBorder = m_cyTopBorder = m_cyBottomBorder = 0;
}

CDockBar::~CDockBar()
{
    for (int i = 0; i < (int)m_arrBars.GetSize(); i++)
    {
        // Only bars that still name this dock bar are cleared; one that has moved elsewhere keeps
        // its new m_pDockBar.
        CControlBar* pBar = GetDockedControlBar(i);
        if (pBar != NULL && pBar->m_pDockBar == this)
            pBar->m_pDockBar = NULL;
    }
}

BOOL CDockBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    // The CBRS_ bits are kept in m_dwStyle and stripped from the style given to Windows, which
    // would read the same bits as window styles. The window starts empty and gets its size from
    // the layout.
    m_dwStyle = dwStyle & CBRS_ALL;
    VERIFY(AfxDeferRegisterClass(AFX_WNDCONTROLBAR_REG));
    CRect rect(0, 0, 0, 0);
    return CWnd::Create(_afxWndControlBar, NULL, dwStyle & ~CBRS_ALL, rect, pParentWnd, nID);
}

BOOL CDockBar::IsDockBar() const
{
    return TRUE;
}

// Gives NULL for a row end and for a placeholder alike. Code that must tell them apart, such as
// Insert and CalcFixedLayout, also reads the raw entry. nPos must be a valid index.
CControlBar* CDockBar::GetDockedControlBar(int nPos) const
{
    void* p = m_arrBars[nPos];
    if (p == NULL || IsPlaceHolder(p))
        return NULL;
    return (CControlBar*)p;
}

int CDockBar::GetDockedCount() const
{
    int nCount = 0;
    for (int i = 0; i < (int)m_arrBars.GetSize(); i++)
    {
        if (GetDockedControlBar(i) != NULL)
            nCount++;
    }
    return nCount;
}

int CDockBar::GetDockedVisibleCount() const
{
    int nCount = 0;
    for (int i = 0; i < (int)m_arrBars.GetSize(); i++)
    {
        CControlBar* pBar = GetDockedControlBar(i);
        if (pBar != NULL && pBar->IsVisible())
            nCount++;
    }
    return nCount;
}

// Compares raw entries without following them, so a control id cast to a pointer finds a
// placeholder. nPosExclude lets a bar that is briefly in the array twice be found at its other
// position.
int CDockBar::FindBar(CControlBar* pBar, int nPosExclude)
{
    for (int nPos = 0; nPos < (int)m_arrBars.GetSize(); nPos++)
    {
        if (nPos != nPosExclude && m_arrBars[nPos] == pBar)
            return nPos;
    }
    return -1;
}

void CDockBar::ShowAll(BOOL bShow)
{
    for (int nPos = 0; nPos < (int)m_arrBars.GetSize(); nPos++)
    {
        CControlBar* pBar = GetDockedControlBar(nPos);
        if (pBar != NULL)
        {
            CFrameWnd* pFrameWnd = pBar->GetDockingFrame();
            if (pFrameWnd != NULL)
                pFrameWnd->ShowControlBar(pBar, bShow, FALSE);
        }
    }
}

// --- Docking ----------------------------------------------------------------

namespace {

// The bar takes the dock bar's side, all borders, and floats with it.
void AdoptStyle(CDockBar* pDockBar, CControlBar* pBar)
{
    // This must come before the title step, which is skipped once the dock bar is marked as
    // holding several bars.
    if (pDockBar->m_bFloating && (pBar->m_dwDockStyle & CBRS_FLOAT_MULTI))
        pDockBar->m_dwStyle |= CBRS_FLOAT_MULTI;
    pDockBar->m_dwStyle &= ~(CBRS_SIZE_FIXED | CBRS_SIZE_DYNAMIC);
    pDockBar->m_dwStyle |= pBar->m_dwStyle & (CBRS_SIZE_FIXED | CBRS_SIZE_DYNAMIC);

    // A mini frame holding one bar shows the bar's title.
    if (!(pDockBar->m_dwStyle & CBRS_FLOAT_MULTI))
    {
        TCHAR szTitle[_MAX_PATH];
        szTitle[0] = 0;
        pBar->GetWindowText(szTitle, _MAX_PATH);
        AfxSetWindowText(pDockBar->m_hWnd, szTitle);
    }

    // The new style is put together first and set in one call. CalcFixedLayout later reads the
    // orientation and CBRS_FLOATING bits from the bar to pick its layout mode, so a bar must adopt
    // the style before it is laid out here.
    DWORD dwStyle = pBar->GetBarStyle();
    dwStyle &= ~CBRS_ALIGN_ANY;
    dwStyle |= (pDockBar->m_dwStyle & CBRS_ALIGN_ANY) | CBRS_BORDER_ANY;
    if (pDockBar->m_bFloating)
        dwStyle |= CBRS_FLOATING;
    else
        dwStyle &= ~CBRS_FLOATING;
    pBar->SetBarStyle(dwStyle);
}

} // namespace

// lpRect is in screen coordinates and picks the row and the place in it; NULL appends a new row.
// The bar enters this array first and leaves its old place afterwards, so for a move within this
// dock bar it is listed twice for a moment. A call that would change nothing returns early.
void CDockBar::DockControlBar(CControlBar* pBar, LPCRECT lpRect)
{
    ASSERT(pBar != NULL);
    CRect rectBar;
    pBar->GetWindowRect(&rectBar);
    if (pBar->m_pDockBar == this && (lpRect == NULL || rectBar == *lpRect))
        return;   // already there

    AdoptStyle(this, pBar);

    // Hidden while it changes dock bars (no flashing).
    BOOL bShow = FALSE;
    if (pBar->m_pDockBar != this && pBar->IsWindowVisible())
    {
        pBar->SetWindowPos(NULL, 0, 0, 0, 0,
            SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
        bShow = TRUE;
    }

    int nPos = -1;
    if (lpRect != NULL)
    {
        CRect rect(lpRect);
        ScreenToClient(&rect);
        // The middle of the bar, not its corner, decides the row in Insert: a top of 20 and a
        // height of 30 give 35.
        CPoint ptMid(rect.left + rect.Width() / 2, rect.top + rect.Height() / 2);
        nPos = Insert(pBar, rect, ptMid);
        pBar->SetWindowPos(NULL, rect.left, rect.top, rect.Width(), rect.Height(),
            SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    }
    else
    {
        // A row of its own at the end.
        m_arrBars.Add(pBar);
        m_arrBars.Add(NULL);
        // This is the corner where CalcFixedLayout starts a row, so the bar is not mistaken for
        // one dragged further along. Its size is left to the layout.
        pBar->SetWindowPos(NULL, -AfxBarCxBorder2(), -AfxBarCyBorder2(), 0, 0,
            SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    }

    // The parent changes before the old dock bar drops the bar. Removing the last bar of a mini
    // frame destroys that frame, and a bar still a child of it would lose its window too.
    if (pBar->GetParent() != this)
        pBar->SetParent(this);
    // Within this dock bar, nPos shields the new entry so that the old one is removed. From
    // another dock bar, a placeholder is left only when the bar goes from a fixed dock bar to a
    // floating one, so that it can come back to its place.
    if (pBar->m_pDockBar == this)
        RemoveControlBar(pBar, nPos);
    else if (pBar->m_pDockBar != NULL)
        pBar->m_pDockBar->RemoveControlBar(pBar, -1, m_bFloating && !pBar->m_pDockBar->m_bFloating);
    pBar->m_pDockBar = this;

    if (bShow)
        pBar->SetWindowPos(NULL, 0, 0, 0, 0,
            SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);

    // Docked here again: the kept place is no longer needed.
    RemovePlaceHolder(pBar);

    CFrameWnd* pFrameWnd = GetDockingFrame();
    if (pFrameWnd != NULL)
        pFrameWnd->DelayRecalcLayout();
}

// Like DockControlBar, but it first looks for the placeholder the bar left here and puts the
// pointer straight into that entry, so row and order are restored. Insert, or a new row at the
// end, is used only when there is none. The removal passes -1, which leaves placeholders alone.
void CDockBar::ReDockControlBar(CControlBar* pBar, LPCRECT lpRect)
{
    ASSERT(pBar != NULL);
    CRect rectBar;
    pBar->GetWindowRect(&rectBar);
    if (pBar->m_pDockBar == this && (lpRect == NULL || rectBar == *lpRect))
        return;

    AdoptStyle(this, pBar);

    // Back at its kept place when it has one.
    int nPos = FindBar((CControlBar*)(UINT_PTR)(UINT)_AfxGetDlgCtrlID(pBar->m_hWnd));
    if (nPos > 0)
        m_arrBars[nPos] = pBar;

    if (lpRect != NULL)
    {
        CRect rect(lpRect);
        ScreenToClient(&rect);
        if (nPos < 1)
        {
            CPoint ptMid(rect.left + rect.Width() / 2, rect.top + rect.Height() / 2);
            nPos = Insert(pBar, rect, ptMid);
        }
        pBar->SetWindowPos(NULL, rect.left, rect.top, rect.Width(), rect.Height(),
            SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    }
    else
    {
        if (nPos < 1)
        {
            m_arrBars.Add(pBar);
            m_arrBars.Add(NULL);
            // The bar was added just before the closing NULL, hence the second entry from the end.
            nPos = (int)m_arrBars.GetSize() - 2;
        }
        pBar->SetWindowPos(NULL, -AfxBarCxBorder2(), -AfxBarCyBorder2(), 0, 0,
            SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    }

    if (pBar->GetParent() != this)
        pBar->SetParent(this);
    if (pBar->m_pDockBar == this)
        RemoveControlBar(pBar, nPos, -1);
    else if (pBar->m_pDockBar != NULL)
        pBar->m_pDockBar->RemoveControlBar(pBar, -1, -1);
    pBar->m_pDockBar = this;

    CFrameWnd* pFrameWnd = GetDockingFrame();
    if (pFrameWnd != NULL)
        pFrameWnd->DelayRecalcLayout();
}

// Walks the rows, adding up their thickness less the border overlap, and returns the new entry's
// index. Take horizontal rows 26 high, an overlap of 2 and the array NULL, A, NULL, B, NULL: the
// far edges come to -2, 22 and 46. A middle of 30 falls in the second row, and if the bar lies
// right of B it goes in at index 4, before the closing NULL.
int CDockBar::Insert(CControlBar* pBarIns, CRect rect, CPoint ptMid)
{
    int nPosInsAfter = 0;
    int nWidth = 0;
    int nTotalWidth = 0;
    BOOL bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;

    for (int nPos = 0; nPos < (int)m_arrBars.GetSize(); nPos++)
    {
        void* pVoid = m_arrBars[nPos];
        CControlBar* pBar = GetDockedControlBar(nPos);
        if (pBar != NULL)
        {
            if (pBar->IsVisible())
            {
                CRect rectBar;
                pBar->GetWindowRect(&rectBar);
                ScreenToClient(&rectBar);
                nWidth = std::max(nWidth, bHorz ? rectBar.Height() : rectBar.Width() - 1);
                // Remembers the last visible bar that starts before the new one, so the bar is
                // inserted behind it. Hidden bars and placeholders affect neither the order nor
                // the row's thickness.
                if (bHorz ? rect.left > rectBar.left : rect.top > rectBar.top)
                    nPosInsAfter = nPos;
            }
        }
        else if (pVoid == NULL)
        {
            // End of a row: the bar goes in it when its middle is above
            // (left of) the row's far edge.
            nTotalWidth += nWidth - AfxBarCyBorder2();
            nWidth = 0;
            if ((bHorz ? ptMid.y : ptMid.x) < nTotalWidth)
            {
                // The middle lies before the first row, so the bar needs a row of its own. The
                // NULL goes in first and the bar then at the same index, which leaves the bar in
                // front of its row end.
                if (nPos == 0)
                    m_arrBars.InsertAt(nPosInsAfter + 1, (void*)NULL);
                m_arrBars.InsertAt(nPosInsAfter + 1, pBarIns);
                return nPosInsAfter + 1;
            }
            nPosInsAfter = nPos;
        }
    }

    // A new last row.
    m_arrBars.InsertAt(nPosInsAfter + 1, (void*)NULL);
    m_arrBars.InsertAt(nPosInsAfter + 1, pBarIns);
    return nPosInsAfter + 1;
}

// nAddPlaceHolder is 1 to leave the bar's control id in its place, 0 to remove the bar and any
// placeholder of it, and -1 to remove the bar but keep its placeholders. TRUE means that the mini
// frame around this dock bar was destroyed. FALSE covers every other outcome, including a bar that
// was not found.
BOOL CDockBar::RemoveControlBar(CControlBar* pBar, int nPosExclude, int nAddPlaceHolder)
{
    ASSERT(nAddPlaceHolder == 1 || nAddPlaceHolder == 0 || nAddPlaceHolder == -1);
    int nPos = FindBar(pBar, nPosExclude);
    if (nPos <= 0)
        return FALSE;

    if (nAddPlaceHolder == 1)
    {
        m_arrBars[nPos] = (void*)(UINT_PTR)(UINT)(_AfxGetDlgCtrlID(pBar->m_hWnd) & 0xFFFF);
        // An older placeholder of the bar keeps its place.
        int nPosOld = FindBar((CControlBar*)m_arrBars[nPos], nPos);
        // A bar has one placeholder here at most: the new one is dropped in favour of the old, and
        // a row left empty by that goes too.
        if (nPosOld > 0)
        {
            m_arrBars.RemoveAt(nPos);
            if (nPos < (int)m_arrBars.GetSize() && m_arrBars[nPos - 1] == NULL && m_arrBars[nPos] == NULL)
                m_arrBars.RemoveAt(nPos);
        }
    }
    else
    {
        // Example: from NULL, A, NULL the bar at index 1 is removed, leaving two NULLs side by
        // side. The second is an empty row's end and is removed as well, so just the NULL at index
        // 0 remains.
        m_arrBars.RemoveAt(nPos);
        // The row the bar leaves empty goes.
        if (nPos < (int)m_arrBars.GetSize() && m_arrBars[nPos - 1] == NULL && m_arrBars[nPos] == NULL)
            m_arrBars.RemoveAt(nPos);
        if (nAddPlaceHolder != -1)
            RemovePlaceHolder(pBar);
    }

    // Nothing more while the bar is being destroyed.
    if (pBar->m_pDockContext == NULL)
        return FALSE;

    CFrameWnd* pFrameWnd = GetParentFrame();
    // A mini frame without visible bars is destroyed when it has no bars at all, and only hidden
    // when some are left. Placeholders do not count as bars.
    if (m_bFloating && pFrameWnd != NULL && GetDockedVisibleCount() == 0)
    {
        if (GetDockedCount() == 0)
        {
            // An empty mini frame goes.
            pFrameWnd->DestroyWindow();
            // Destroying the frame takes this window along and may delete this object, so no
            // member may be used from here on.
            return TRUE;
        }
        pFrameWnd->ShowWindow(SW_HIDE);
    }
    else
    {
        pFrameWnd = GetDockingFrame();
        if (pFrameWnd != NULL)
            pFrameWnd->DelayRecalcLayout();
    }
    return FALSE;
}

// Takes either a bar or a placeholder value; a bar is first turned into its 16-bit control id, the
// form in which placeholders are stored.
void CDockBar::RemovePlaceHolder(CControlBar* pBar)
{
    if (!IsPlaceHolder(pBar))
        pBar = (CControlBar*)(UINT_PTR)(UINT)(_AfxGetDlgCtrlID(pBar->m_hWnd) & 0xFFFF);
    // An id of 0 looks like a row end, and searching for it would match a NULL entry.
    if (pBar == NULL)
        return;
    int nOldPos = FindBar(pBar);
    if (nOldPos > 0)
    {
        m_arrBars.RemoveAt(nOldPos);
        if (nOldPos < (int)m_arrBars.GetSize() && m_arrBars[nOldPos - 1] == NULL &&
            m_arrBars[nOldPos] == NULL)
            m_arrBars.RemoveAt(nOldPos);
    }
}

// --- Layout -----------------------------------------------------------------

int CDockBar::GetBarOverlap(CControlBar* /*pBar*/, BOOL bHorz) const
{
    return bHorz ? AfxBarCxBorder2() : AfxBarCyBorder2();
}

// Walks m_arrBars with pt as the next free corner, and returns the size the rows need. Neighbours
// overlap by their borders: with an overlap of 2, a bar 100 wide placed at -2 sets the next start
// to 96. A horizontal dock bar runs its rows left to right and stacks them downwards; a vertical
// one swaps the axes.
CSize CDockBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CSize sizeFixed = CControlBar::CalcFixedLayout(bStretch, bHorz);
    int cx2 = AfxBarCxBorder2(), cy2 = AfxBarCyBorder2();

    CSize sizeMax;
    // OnSizeParent sets m_rectLayout for the length of its call. In a call from elsewhere it is
    // empty, and the parent's client area sets the limit.
    if (!m_rectLayout.IsRectEmpty())
        sizeMax = m_rectLayout.Size();
    else
    {
        CRect rectFrame;
        CWnd* pParent = GetParent();
        if (pParent != NULL)
            pParent->GetClientRect(&rectFrame);
        sizeMax = rectFrame.Size();
    }

    AFX_SIZEPARENTPARAMS layout;
    memset(&layout, 0, sizeof(layout));
    // The count includes row ends and placeholders, so it covers at least the bars present at the
    // start. In a query there is no deferred batch to open or to close.
    layout.hDWP = m_bLayoutQuery ? NULL : ::BeginDeferWindowPos((int)m_arrBars.GetSize());
    CPoint pt(-cx2, -cy2);
    int nWidth = 0;
    int nRowGap = bHorz ? cy2 : cx2;   // the row's last bar's overlap across rows
    BOOL bWrapped = FALSE;

    for (int nPos = 0; nPos < (int)m_arrBars.GetSize(); nPos++)
    {
        CControlBar* pBar = GetDockedControlBar(nPos);
        void* pVoid = m_arrBars[nPos];

        if (pBar != NULL)
        {
            if (pBar->IsVisible())
            {
                DWORD dwMode = 0;
                if ((pBar->m_dwStyle & CBRS_SIZE_DYNAMIC) && (pBar->m_dwStyle & CBRS_FLOATING))
                    dwMode |= LM_HORZ | LM_MRUWIDTH;
                else if (pBar->m_dwStyle & CBRS_ORIENT_HORZ)
                    dwMode |= LM_HORZ | LM_HORZDOCK;
                else
                    dwMode |= LM_VERTDOCK;
                CSize sizeBar = pBar->CalcDynamicLayout(-1, dwMode);
                CRect rect(pt, sizeBar);
                const int nGap = GetBarOverlap(pBar, bHorz);
                nRowGap = GetBarOverlap(pBar, !bHorz);

                CRect rectBar;
                pBar->GetWindowRect(&rectBar);
                ScreenToClient(&rectBar);

                if (bHorz)
                {
                    // A bar keeps the place it was dragged to in its row.
                    if (rectBar.left > rect.left && !m_bFloating)
                        rect.OffsetRect(rectBar.left - rect.left, 0);
                    // Off the right end: right-justified.
                    if (rect.right > sizeMax.cx && !m_bFloating)
                    {
                        int x = rect.Width() - nGap;
                        // With 300 available, a bar 100 wide and an overlap of 2, the left edge
                        // becomes 202, but never less than pt.x, so the bar does not slide over
                        // the one before it.
                        x = std::max((int)(sizeMax.cx - x), (int)pt.x);
                        rect.OffsetRect(x - rect.left, 0);
                    }
                    if (bWrapped)
                    {
                        bWrapped = FALSE;
                        rect.OffsetRect(-(rect.left + cx2), 0);   // a new row starts at the border
                    }
                    else if (rect.left >= sizeMax.cx - nGap && nPos > 0 && m_arrBars[nPos - 1] != NULL)
                    {
                        // Entirely out of sight: wrapped into a new row.
                        m_arrBars.InsertAt(nPos, (void*)NULL);
                        pBar = NULL;
                        pVoid = NULL;
                        bWrapped = TRUE;
                    }
                    if (!bWrapped)
                    {
                        if (rect != rectBar)
                        {
                            // The remembered dock position is updated only by a real layout and
                            // only for a docked bar, so queries and floating leave it as it was.
                            if (!m_bLayoutQuery && !(pBar->m_dwStyle & CBRS_FLOATING) &&
                                pBar->m_pDockContext != NULL)
                                pBar->m_pDockContext->m_rectMRUDockPos = rect;
                            AfxRepositionWindow(&layout, pBar->m_hWnd, &rect);
                        }
                        pt.x = rect.left + sizeBar.cx - nGap;
                        nWidth = std::max(nWidth, (int)sizeBar.cy);
                    }
                }
                else
                {
                    if (rectBar.top > rect.top && !m_bFloating)
                        rect.OffsetRect(0, rectBar.top - rect.top);
                    if (rect.bottom > sizeMax.cy && !m_bFloating)
                    {
                        int y = rect.Height() - nGap;
                        y = std::max((int)(sizeMax.cy - y), (int)pt.y);
                        rect.OffsetRect(0, y - rect.top);
                    }
                    if (bWrapped)
                    {
                        bWrapped = FALSE;
                        // Moves the wrapped bar back to the top border, whatever place its old
                        // window position gave it.
                        rect.OffsetRect(0, -(rect.top + cy2));
                    }
                    else if (rect.top >= sizeMax.cy - nGap && nPos > 0 && m_arrBars[nPos - 1] != NULL)
                    {
                        m_arrBars.InsertAt(nPos, (void*)NULL);
                        pBar = NULL;
                        pVoid = NULL;
                        bWrapped = TRUE;
                    }
                    if (!bWrapped)
                    {
                        if (rect != rectBar)
                        {
                            if (!m_bLayoutQuery && !(pBar->m_dwStyle & CBRS_FLOATING) &&
                                pBar->m_pDockContext != NULL)
                                pBar->m_pDockContext->m_rectMRUDockPos = rect;
                            AfxRepositionWindow(&layout, pBar->m_hWnd, &rect);
                        }
                        pt.y = rect.top + sizeBar.cy - nGap;
                        nWidth = std::max(nWidth, (int)sizeBar.cx);
                    }
                }
            }
            // Hidden bars come here too. A bar that has just been wrapped is left out, as its turn
            // comes in the next iteration.
            if (!bWrapped && pBar != NULL)
                pBar->RecalcDelayShow(&layout);
        }
        // A placeholder has a non-NULL entry and so does not end a row. A row without visible bars
        // has a width of 0 and takes no space.
        if (pBar == NULL && pVoid == NULL && nWidth != 0)
        {
            // End of a row.
            if (bHorz)
            {
                pt.y += nWidth - nRowGap;
                sizeFixed.cx = std::max(sizeFixed.cx, pt.x);
                sizeFixed.cy = std::max(sizeFixed.cy, pt.y);
                pt.x = -cx2;
            }
            else
            {
                pt.x += nWidth - nRowGap;
                sizeFixed.cx = std::max(sizeFixed.cx, pt.x);
                sizeFixed.cy = std::max(sizeFixed.cy, pt.y);
                pt.y = -cy2;
            }
            nWidth = 0;
        }
    }

    if (!m_bLayoutQuery && layout.hDWP != NULL)
        ::EndDeferWindowPos(layout.hDWP);

    // The dock bar's own borders.
    CRect rect(0, 0, 0, 0);
    // Starting from an empty rectangle, the inset edges alone give the border total: a left of 2
    // and a right of -2 add 4 to the width. The direction in which the bar stretches gets no
    // addition, nor does a size of 0, so a dock bar with nothing to show stays closed.
    CalcInsideRect(rect, bHorz);
    if ((!bStretch || !bHorz) && sizeFixed.cx != 0)
        sizeFixed.cx += -rect.right + rect.left;
    if ((!bStretch || bHorz) && sizeFixed.cy != 0)
        sizeFixed.cy += -rect.bottom + rect.top;
    return sizeFixed;
}

LRESULT CDockBar::OnSizeParent(WPARAM wParam, LPARAM lParam)
{
    AFX_SIZEPARENTPARAMS* lpLayout = (AFX_SIZEPARENTPARAMS*)lParam;

    // The rows are laid out in the rectangle offered; a query moves nothing.
    BOOL bLayoutQuery = m_bLayoutQuery;
    CRect rectLayout = m_rectLayout;
    // The two members carry the kind of pass and the offered rectangle to CalcFixedLayout, whose
    // parameters have no place for them. The old values are put back afterwards, so a nested call
    // does not disturb an outer one.
    m_bLayoutQuery = (lpLayout->hDWP == NULL);
    m_rectLayout = lpLayout->rect;
    LRESULT lResult = CControlBar::OnSizeParent(wParam, lParam);
    m_bLayoutQuery = bLayoutQuery;
    m_rectLayout = rectLayout;
    return lResult;
}

void CDockBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp)
{
    CRect rect(0, 0, 0, 0);
    CalcInsideRect(rect, (m_dwStyle & CBRS_ORIENT_HORZ) != 0);
    CalcNonClientBorders(lpncsp, rect);
}

void CDockBar::OnNcPaint()
{
    EraseNonClient();
}

void CDockBar::OnWindowPosChanging(LPWINDOWPOS lpWndPos)
{
    // No border invalidation for a dock bar.
    DWORD dwStyle = m_dwStyle;
    // The border bits are missing only during the base call; the whole saved style is then
    // restored, along with anything else changed in m_dwStyle meanwhile.
    m_dwStyle &= ~CBRS_BORDER_ANY;
    CControlBar::OnWindowPosChanging(lpWndPos);
    m_dwStyle = dwStyle;
}

void CDockBar::OnPaint()
{
    CPaintDC dc(this);
    DoPaint(&dc);
}

void CDockBar::DoPaint(CDC* pDC)
{
    CControlBar::DoPaint(pDC);
}

void CDockBar::OnUpdateCmdUI(CFrameWnd*, BOOL)
{
}

// --- State archive ---------------------------------------------------------

void CDockBar::GetBarInfo(CControlBarInfo* pInfo)
{
    CControlBar::GetBarInfo(pInfo);
    pInfo->m_bDockBar = TRUE;
    pInfo->m_bFloating = m_bFloating;
    if (m_bFloating)
    {
        CRect rect;
        GetWindowRect(&rect);
        pInfo->m_pointPos = rect.TopLeft();
    }
    pInfo->m_bHorz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;

    pInfo->m_arrBarID.RemoveAll();
    for (int i = 0; i < (int)m_arrBars.GetSize(); i++)
    {
        void* p = m_arrBars[i];
        UINT nID = 0;
        // Bit 16 marks a placeholder: control id 0x0123 is stored as 0x10123 for a kept place and
        // as 0x0123 for a docked bar. A row end is stored as 0, and SetBarInfo reads the same
        // three forms.
        if (IsPlaceHolder(p))
            nID = (UINT)(UINT_PTR)p | 0x10000;
        else if (p != NULL)
            nID = (UINT)(_AfxGetDlgCtrlID(((CControlBar*)p)->m_hWnd) & 0xFFFF);
        pInfo->m_arrBarID.Add((void*)(UINT_PTR)nID);
    }
}

// The new order is built in arrNew while m_arrBars still holds the old one, because bars the list
// does not name have to be picked up from it at the end. Ids are looked up through pFrameWnd, so
// the bars must exist before this is called.
void CDockBar::SetBarInfo(CControlBarInfo* pInfo, CFrameWnd* pFrameWnd)
{
    // The rows are rebuilt from the list: bars listed move here (out of
    // their old dock bars), kept places stay kept.
    CPtrArray arrNew;
    for (INT_PTR i = 0; i < pInfo->m_arrBarID.GetSize(); i++)
    {
        UINT nID = (UINT)(UINT_PTR)pInfo->m_arrBarID[i];
        if (nID == 0)
        {
            // Row ends in succession shrink to one, since bars that were skipped can leave a row
            // empty. The other branches add a leading NULL where needed, which keeps index 0 a row
            // end.
            if (arrNew.GetSize() == 0 || arrNew[arrNew.GetSize() - 1] != NULL)
                arrNew.Add(NULL);
            continue;
        }
        if (nID & 0xFFFF0000)
        {
            if (arrNew.GetSize() == 0)
                arrNew.Add(NULL);
            arrNew.Add((void*)(UINT_PTR)(nID & 0xFFFF));
            continue;
        }
        CControlBar* pBar = pFrameWnd->GetControlBar(nID);
        if (pBar == NULL || pBar->IsDockBar())
            continue;   // a bar the frame no longer has
        if (arrNew.GetSize() == 0)
            arrNew.Add(NULL);

        if (pBar->m_pDockBar != this && pBar->m_pDockBar != NULL)
            pBar->m_pDockBar->RemoveControlBar(pBar, -1, -1);
        else if (pBar->m_pDockBar == this)
        {
            int nPos = FindBar(pBar);
            // The old entry is overwritten rather than removed, so the loop below, which collects
            // the bars left over, does not add this one a second time.
            if (nPos > 0)
                m_arrBars[nPos] = (void*)(UINT_PTR)0xFFFF;   // taken (not a bar any more)
        }
        AdoptStyle(this, pBar);
        if (pBar->GetParent() != this)
            pBar->SetParent(this);
        pBar->m_pDockBar = this;
        arrNew.Add(pBar);
    }
    if (arrNew.GetSize() == 0 || arrNew[arrNew.GetSize() - 1] != NULL)
        arrNew.Add(NULL);

    // Bars still here that the list does not name keep a row each.
    for (int i = 0; i < (int)m_arrBars.GetSize(); i++)
    {
        CControlBar* pBar = GetDockedControlBar(i);
        if (pBar != NULL && pBar->m_pDockBar == this)
        {
            arrNew.Add(pBar);
            arrNew.Add(NULL);
        }
    }

    m_arrBars.RemoveAll();
    m_arrBars.Append(arrNew);

    CFrameWnd* pDockingFrame = GetDockingFrame();
    if (pDockingFrame != NULL)
        pDockingFrame->DelayRecalcLayout();
}

void CDockBar::OnDestroy()
{
    // The docked bars go with this window (they are its children): none of
    // them may reach back into a dock bar that is gone, and this one keeps
    // none of them (one that deletes itself with its window is gone before
    // this object is).
    for (INT_PTR i = 0; i < m_arrBars.GetSize(); i++)
    {
        void* p = m_arrBars[i];
        if (p != NULL && !IsPlaceHolder(p))
        {
            if (((CControlBar*)p)->m_pDockBar == this)
                ((CControlBar*)p)->m_pDockBar = NULL;
            // Entries are cleared, not removed, so the index stays right and the destructor finds
            // no bar pointer to follow. Placeholders are plain ids and can stay.
            m_arrBars[i] = NULL;
        }
    }
    CControlBar::OnDestroy();
}
