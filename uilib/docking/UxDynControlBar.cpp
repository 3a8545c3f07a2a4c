// CUxDynControlBar: the container of nested bars.
#include "uilib/docking/UxDynControlBar.h"
#include "uilib/docking/UxDockDynBar.h"
#include "fw/MiniDockFrameWnd.h"
#include <algorithm>

IMPLEMENT_DYNCREATE(CUxDynControlBar, CUxControlBar)

CUxDynControlBar::CUxDynControlBar() : m_pInnerDockBar(NULL)
{
    // The container is kept out of the bar list, and with m_bAutoDelete set MFC deletes the object
    // once its window is destroyed, so it must be allocated with new.
    m_nBarFlags &= ~UXBF_IN_BAR_LIST;
    m_bAutoDelete = TRUE;
}

CUxDockDynBar* CUxDynControlBar::CreateInnerDockBar()
{
    return new CUxDockDynBar;
}

BOOL CUxDynControlBar::QueryGripper(BOOL* pbCaptionAtTop, BOOL* pbTextOnCaption)
{
    if (pbCaptionAtTop != NULL)
        *pbCaptionAtTop = FALSE;
    if (pbTextOnCaption != NULL)
        *pbTextOnCaption = FALSE;
    return FALSE;
}

// Adds up the rows' minimums across and takes the largest along. Horizontal rows needing 200 by 40
// and 150 by 60 give 200 by 100.
CSize CUxDynControlBar::CalcMinimumSize()
{
    // Before the inner dock bar has a window there are no rows to measure, so a small fixed size
    // stands in.
    if (m_pInnerDockBar == NULL || m_pInnerDockBar->GetSafeHwnd() == NULL)
        return CSize(8, 8);
    CArray<CUxDockDynBar::Row*, CUxDockDynBar::Row*> rows;
    m_pInnerDockBar->BuildRows(rows);
    int nAcross = 0, nAlong = 0;
    for (INT_PTR r = 0; r < rows.GetSize(); r++)
    {
        nAcross += rows[r]->nMinAcross;
        nAlong = std::max(nAlong, rows[r]->nMinLength);
    }
    // The rows belong to this method, and their figures have to be read before they are freed.
    CUxDockDynBar::FreeRows(rows);
    // Rows of a horizontal container run along x and stack downward.
    return m_pInnerDockBar->IsHorizontal() ? CSize(nAlong, nAcross) : CSize(nAcross, nAlong);
}

int CUxDynControlBar::GetMinWidth()
{
    return CalcMinimumSize().cx;
}

int CUxDynControlBar::GetMinHeight()
{
    return CalcMinimumSize().cy;
}

CSize CUxDynControlBar::GetMinFloatingSize()
{
    return CalcMinimumSize();
}

// Returns the base class's size, but outside a layout query it also hides a container with no
// visible bar left, or refreshes the nested layout of a floating one.
CSize CUxDynControlBar::CalcDynamicLayout(int nLength, DWORD dwMode)
{
    CSize size = CUxControlBar::CalcDynamicLayout(nLength, dwMode);
    if (m_pDockBar == NULL || m_pDockBar->m_bLayoutQuery || m_pInnerDockBar == NULL ||
        m_pInnerDockBar->GetSafeHwnd() == NULL)
        return size;
    bool bAnyVisible = false;
    // Starts at 1 because entry 0 of an MFC dock bar's array is the NULL that opens the first row.
    for (INT_PTR i = 1; i < m_pInnerDockBar->m_arrBars.GetSize() && !bAnyVisible; i++)
    {
        void* p = m_pInnerDockBar->m_arrBars[i];
        if (p != NULL && !CDockBar::IsPlaceHolder(p) && ((CControlBar*)p)->IsVisible())
            bAnyVisible = true;
    }
    if (!bAnyVisible)
    {
        if (CFrameWnd* pFrame = GetDockingFrame())
            pFrame->ShowControlBar(this, FALSE, FALSE);
        return CSize(0, 0);
    }
    // Refreshes only when the container sits directly in the mini frame's dock bar and the inner
    // bar is not locked.
    CFrameWnd* pParentFrame = GetParentFrame();
    if (pParentFrame != NULL && pParentFrame->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd)) && !m_pInnerDockBar->m_bLocked &&
        m_pDockBar->GetParentFrame() == pParentFrame)
        m_pInnerDockBar->RefreshNestedLayout();
    return size;
}

// The container has a dock flag only if it and each bar docked inside agree. A nested bar that is
// no CUxControlBar counts as a refusal.
BOOL CUxDynControlBar::QueryDockFlag(int nFlag)
{
    if (!CUxControlBar::QueryDockFlag(nFlag))
        return FALSE;
    if (m_pInnerDockBar == NULL)
        return TRUE;
    CArray<CControlBar*, CControlBar*> bars;
    m_pInnerDockBar->CollectDockedBars(bars);
    for (INT_PTR i = 0; i < bars.GetSize(); i++)
    {
        CUxControlBar* u = DYNAMIC_DOWNCAST(CUxControlBar, bars[i]);
        if (u == NULL || !u->QueryDockFlag(nFlag))
            return FALSE;
    }
    return TRUE;
}

// Appends to arr without clearing it, descending into nested containers, so the caller gets the
// inner bars and not the containers. Bars of fixed layout are left out.
void CUxDynControlBar::CollectVisibleBars(CArray<CUxControlBar*, CUxControlBar*>& arr)
{
    if (m_pInnerDockBar == NULL || m_pInnerDockBar->GetSafeHwnd() == NULL)
        return;
    CArray<CControlBar*, CControlBar*> bars;
    m_pInnerDockBar->CollectDockedBars(bars);
    for (INT_PTR i = 0; i < bars.GetSize(); i++)
    {
        CUxControlBar* u = DYNAMIC_DOWNCAST(CUxControlBar, bars[i]);
        if (u == NULL || u->GetSafeHwnd() == NULL || !u->IsVisible())
            continue;
        if (CUxDynControlBar* pInner = DYNAMIC_DOWNCAST(CUxDynControlBar, u))
            pInner->CollectVisibleBars(arr);
        else if (!u->HasFixedLayout())
            arr.Add(u);
    }
}

LRESULT CUxDynControlBar::WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg != WM_CREATE)
        return CUxControlBar::WindowProc(nMsg, wParam, lParam);
    // The base class must finish creation first, as the inner bar needs this window as its parent;
    // -1 from WM_CREATE makes the creation fail.
    if (CUxControlBar::WindowProc(nMsg, wParam, lParam) == -1)
        return -1;
    m_pInnerDockBar = CreateInnerDockBar();
    CWnd* pParent = GetParent();
    const UINT nID = GetDlgCtrlID();
    // The inner bar takes over the container's control ID, and the left and right IDs give it the
    // vertical orientation.
    const DWORD dwAlign = (nID == UX_DOCKBAR_LEFT || nID == UX_DOCKBAR_RIGHT) ? CBRS_ALIGN_LEFT : CBRS_ALIGN_TOP;
    const DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | dwAlign | CBRS_BORDER_ANY;
    if (m_pInnerDockBar == NULL || !m_pInnerDockBar->Create(pParent, dwStyle, nID))
    {
        // A window that was made and went again has deleted itself; one that
        // never was is left (it holds nothing).
        m_pInnerDockBar = NULL;
        return -1;
    }
    // The container, not the frame, positions it.
    if (!m_pInnerDockBar->m_bOffFrameList && m_pInnerDockBar->m_pDockSite != NULL)
        m_pInnerDockBar->m_pDockSite->RemoveControlBar(m_pInnerDockBar);
    m_pInnerDockBar->m_bOffFrameList = 1;
    // Created under the container's parent and moved in here; only then can RepositionSingleChild
    // place it as the container's child.
    m_pInnerDockBar->SetParent(this);
    EnableToolTips(TRUE);
    RepositionSingleChild();
    return 0;
}
