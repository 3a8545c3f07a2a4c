// The MDI tab row: tabs in step with the MDI children.
#include "toolbars/MdiTabBar.h"
#include "toolbars/MdiTabClient.h"
#include "controls/ControlsRes.h"
#include "fw/Document.h"
#include "fw/FrameWnd.h"
#include "fw/WindowDC.h"
#include <vector>

// Keeps the tab control's items and m_aRecords in step, so one index names the same child in both.
// UpdateTabs does the comparing: the timer runs it, and so do WM_TIMER messages posted here and by
// CMdiTabClient. AddTab and RemoveTab change item and record together. Clicks and drags go the
// other way: they send WM_MDIACTIVATE to the owner window. m_pOwner has to be set before the tabs
// can follow or activate children, and OnCreate prepares the image list that AddTab draws its
// icons from.
BEGIN_MESSAGE_MAP(CMdiTabBar, CPimTabCtrl)
    ON_WM_TIMER()
    ON_NOTIFY_REFLECT(TCN_SELCHANGE, OnSelChange)
    ON_WM_LBUTTONDBLCLK()
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// Bitmap pixels of this colour become transparent in the image list.
const COLORREF IMAGE_MASK = RGB(0, 128, 128);

CString WindowClassName(HWND hWnd)
{
    char szClass[256] = "";
    if (hWnd != NULL)
        ::GetClassNameA(hWnd, szClass, (int)sizeof(szClass));
    return CString(szClass);
}

// Small icons are tried before big ones, and for each size the class is asked before the window
// itself is sent a message. The icon still belongs to the window or its class, so callers must not
// destroy it.
HICON SmallIconOf(HWND hWnd)
{
    HICON hIcon = (HICON)::GetClassLongPtr(hWnd, GCLP_HICONSM);
    if (hIcon == NULL)
        hIcon = (HICON)::SendMessage(hWnd, WM_GETICON, ICON_SMALL, 0);
    if (hIcon == NULL)
        hIcon = (HICON)::GetClassLongPtr(hWnd, GCLP_HICON);
    if (hIcon == NULL)
        hIcon = (HICON)::SendMessage(hWnd, WM_GETICON, ICON_BIG, 0);
    return hIcon;
}

} // namespace

CMdiTabBar::CMdiTabBar()
    : m_dropTarget(this), m_pOwner(NULL), m_nBorder(0), m_nFlag(1), m_nFirstIconImage(0)
{
}

CMdiTabBar::~CMdiTabBar()
{
}

int CMdiTabBar::OnCreate(LPCREATESTRUCT lpcs)
{
    // A return of -1 from any step makes the window creation fail.
    if (CPimTabCtrl::OnCreate(lpcs) == -1)
        return -1;
    if (SetTimer(MDITAB_TIMER, MDITAB_TIMER_PERIOD, NULL) == 0)
        return -1;
    if (!m_imageList.Create(IDB_LIST_IMAGES, 16, 1, IMAGE_MASK))
        return -1;
    // Read before any icon is added, because ImageOfIcon counts from here. If the bitmap holds 4
    // images, the first cached icon becomes image 4.
    m_nFirstIconImage = m_imageList.GetImageCount();
    SetFont(CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT)));
    SetImageList(&m_imageList);
    if (!m_dropTarget.Register(this))
        return -1;
    return 0;
}

void CMdiTabBar::RecalcFrame()
{
    CMDIFrameWnd* pFrame = m_pOwner != NULL ? m_pOwner->GetFrame() : NULL;
    if (pFrame != NULL && ::IsWindow(pFrame->m_hWnd))
        pFrame->RecalcLayout();
}

// --- Tabs --------------------------------------------------------------------------

CString CMdiTabBar::ChildTitle(HWND hChild)
{
    char szTitle[512] = "";
    // The child is offered 511 of the 512 characters. The last one is set to zero afterwards, so
    // even an answer that fills the whole offer ends properly.
    if (::SendMessage(hChild, WM_MDITAB_GETTITLE, (WPARAM)(sizeof(szTitle) - 1), (LPARAM)szTitle) > 0)
    {
        szTitle[sizeof(szTitle) - 1] = '\0';
        return CString(szTitle);
    }
    // FromHandlePermanent gives NULL for a window that has no lasting framework object; such a
    // child falls through to its window text.
    CFrameWnd* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandlePermanent(hChild));
    CDocument* pDoc = pFrame != NULL ? pFrame->GetActiveDocument() : NULL;
    if (pDoc != NULL && !pDoc->GetTitle().IsEmpty())
        return pDoc->GetTitle();
    CString strText;
    CWnd::FromHandle(hChild)->GetWindowText(strText);
    return strText;
}

int CMdiTabBar::FindTab(HWND hChild) const
{
    if (hChild == NULL)
        return -1;
    // Windows can give a destroyed window's handle to a new one, so the handle alone doesn't prove
    // it is the same child. The class name is read from the live window, which means a child that
    // is already destroyed can't be found here.
    const CString strClass = WindowClassName(hChild);
    for (int i = 0; i < (int)m_aRecords.GetSize(); ++i)
        if (m_aRecords[i].hChild == hChild && m_aRecords[i].strClassName == strClass)
            return i;
    return -1;
}

void CMdiTabBar::RemoveTab(int nTab)
{
    if (nTab < 0 || nTab >= (int)m_aRecords.GetSize())
        return;
    // Item and record must go together. When tab 1 of 0 to 2 is removed, the old tab 2 becomes 1
    // in both; dropping just one of them would tie later tabs to the wrong child.
    if (m_hWnd != NULL)
        DeleteItem(nTab);
    m_aRecords.RemoveAt(nTab);
}

int CMdiTabBar::ImageOfIcon(HICON hIcon)
{
    if (hIcon == NULL || m_imageList.GetSafeHandle() == NULL)
        return -1;
    // Position i in m_aIcons stands for image m_nFirstIconImage + i, so children that share an
    // icon share an image. With 4 bitmap images the third cached icon gets 4 + 3 - 1 = 6. The
    // answer -1 means no image.
    for (int i = 0; i < (int)m_aIcons.GetSize(); ++i)
        if ((HICON)m_aIcons[i] == hIcon)
            return m_nFirstIconImage + i;
    if (m_imageList.Add(hIcon) < 0)
        return -1;
    m_aIcons.Add(hIcon);
    return m_nFirstIconImage + (int)m_aIcons.GetSize() - 1;
}

BOOL CMdiTabBar::AddTab(HWND hChild, BOOL bAdd, BOOL bVisibleOnly)
{
    if (m_hWnd == NULL || hChild == NULL || (bVisibleOnly && !::IsWindowVisible(hChild)))
        return FALSE;
    const int nImage = ImageOfIcon(SmallIconOf(hChild));
    MdiTabRecord record;
    record.strTitle = ChildTitle(hChild);
    record.strClassName = WindowClassName(hChild);
    record.hChild = hChild;
    record.nFlag = 1;
    const int nCount = GetItemCount();
    // The record is added only after the item was inserted, so a failed insert leaves both lists
    // as they were.
    if (InsertItem(TCIF_TEXT | TCIF_IMAGE, nCount, record.strTitle, nImage, 0) < 0)
        return FALSE;
    m_aRecords.Add(record);
    if (nCount == 0)
        Invalidate();
    if (bAdd)
        RecalcFrame();
    // A size step of the frame makes every bar and pane lay out again.
    CMDIFrameWnd* pFrame = m_pOwner != NULL ? m_pOwner->GetFrame() : NULL;
    if (pFrame != NULL && !pFrame->IsIconic())
    {
        CRect rc;
        pFrame->GetWindowRect(&rc);
        const UINT nFlags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
        // A frame of 800 by 600 goes to 799 by 599 and straight back. Setting the unchanged size
        // would cause no size message and so no new layout.
        pFrame->SetWindowPos(NULL, 0, 0, rc.Width() - 1, rc.Height() - 1, nFlags);
        pFrame->SetWindowPos(NULL, 0, 0, rc.Width(), rc.Height(), nFlags);
    }
    return TRUE;
}

void CMdiTabBar::UpdateTabs(BOOL bAdd)
{
    if (m_hWnd == NULL || m_pOwner == NULL || m_pOwner->m_hWnd == NULL)
        return;
    // Maximising and activating reorder the children: the walk goes over
    // the list taken first.
    std::vector<HWND> children;
    for (HWND h = ::GetWindow(m_pOwner->m_hWnd, GW_CHILD); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
        children.push_back(h);
    BOOL bChanged = FALSE;
    for (HWND hChild : children)
    {
        // Messages sent for earlier children can destroy later ones, so a handle from the copied
        // list may be stale by now.
        if (!::IsWindow(hChild))
            continue;
        const int nTab = FindTab(hChild);
        if (nTab >= 0)
        {
            if (::IsWindowVisible(hChild))
            {
                const CString strTitle = ChildTitle(hChild);
                // Only a changed title is written, which spares the tab row a repaint and the
                // frame a layout on every tick.
                if (strTitle != m_aRecords[nTab].strTitle)
                {
                    TCITEM item = {};
                    item.mask = TCIF_TEXT;
                    item.pszText = (LPSTR)(LPCSTR)strTitle;
                    SetItem(nTab, &item);
                    m_aRecords[nTab].strTitle = strTitle;
                    bChanged = TRUE;
                }
            }
            else
            {
                RemoveTab(nTab);
                bChanged = TRUE;
            }
        }
        else if (bAdd && ::IsWindowVisible(hChild))
        {
            // A hidden child is left alone: maximising it would show it
            // again.
            m_pOwner->SendMessage(WM_MDIMAXIMIZE, (WPARAM)hChild, 0);
            // FALSE holds back AddTab's own RecalcFrame; bChanged brings one for the whole walk at
            // the end.
            if (AddTab(hChild, FALSE, TRUE))
                bChanged = TRUE;
        }
    }
    // With no active child FindTab answers -1 and the selection stays. SetCurSel sends no
    // TCN_SELCHANGE, so selecting the tab here doesn't activate the child again.
    const int nActive = FindTab((HWND)m_pOwner->SendMessage(WM_MDIGETACTIVE, 0, 0));
    if (nActive >= 0 && GetCurSel() != nActive)
    {
        SetCurSel(nActive);
        bChanged = TRUE;
    }
    if (bChanged || m_pOwner->m_bLayoutChanged)
    {
        // The flag is cleared after the layout, not before: the layout may resize the client,
        // whose OnSize sets the flag again, and the next tick would then lay out once more without
        // end.
        RecalcFrame();
        m_pOwner->m_bLayoutChanged = FALSE;
    }
}

BOOL CMdiTabBar::ActivateTabAt(CPoint point)
{
    TCHITTESTINFO info = {};
    info.pt = point;
    const int nTab = HitTest(&info);
    // HitTest gives -1 when the point is on no tab. The upper bound guards the record access
    // should the items ever outnumber the records.
    if (nTab < 0 || nTab >= (int)m_aRecords.GetSize() || m_pOwner == NULL || m_pOwner->m_hWnd == NULL)
        return FALSE;
    m_pOwner->SendMessage(WM_MDIACTIVATE, (WPARAM)m_aRecords[nTab].hChild, 0);
    return TRUE;
}

// --- Messages -------------------------------------------------------------------------

void CMdiTabBar::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == MDITAB_TIMER)
        UpdateTabs(TRUE);
    else
        Default();
}

void CMdiTabBar::OnSelChange(NMHDR*, LRESULT* pResult)
{
    // The control has already moved its selection when this notification arrives, so GetCurSel
    // names the new tab.
    const int nTab = GetCurSel();
    if (nTab >= 0 && nTab < (int)m_aRecords.GetSize() && m_pOwner != NULL && m_pOwner->m_hWnd != NULL)
    {
        m_pOwner->SendMessage(WM_MDIACTIVATE, (WPARAM)m_aRecords[nTab].hChild, 0);
        RecalcFrame();
    }
    if (pResult != NULL)
        *pResult = 0;
}

void CMdiTabBar::OnLButtonDblClk(UINT, CPoint point)
{
    Default();
    TCHITTESTINFO info = {};
    info.pt = point;
    const int nTab = HitTest(&info);
    // Hiding needs the selected tab, the active child and at least two records, since another
    // child has to take over the activation.
    if (nTab < 0 || nTab != GetCurSel() || nTab >= (int)m_aRecords.GetSize() || m_pOwner == NULL
        || m_pOwner->m_hWnd == NULL || m_aRecords.GetSize() < 2)
        return;
    HWND hChild = m_aRecords[nTab].hChild;
    if ((HWND)m_pOwner->SendMessage(WM_MDIGETACTIVE, 0, 0) != hChild)
        return;
    CMDIFrameWnd* pFrame = m_pOwner->GetFrame();
    // The frame lets go of its active view before that view's child is hidden.
    if (pFrame != NULL)
        pFrame->SetActiveView(NULL);
    // Moves the activation to another child first, so the one being hidden is no longer the active
    // one.
    m_pOwner->SendMessage(WM_MDINEXT, (WPARAM)hChild, 0);
    ::ShowWindow(hChild, SW_HIDE);
    // The tab isn't removed here: the posted tick lets UpdateTabs find the child hidden and drop
    // its tab without waiting for the timer.
    PostMessage(WM_TIMER, MDITAB_TIMER, 0);
}

void CMdiTabBar::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp)
{
    Default();
    // Default has set the client rectangle, which is then cut on all four sides: with a border of
    // 3, 100 by 40 becomes 94 by 34.
    if (lpncsp != NULL && m_nBorder > 0)
        ::InflateRect(&lpncsp->rgrc[0], -m_nBorder, -m_nBorder);
}

void CMdiTabBar::OnNcPaint()
{
    Default();
    if (m_nBorder <= 0)
        return;
    CWindowDC dc(this);
    CRect rc;
    GetWindowRect(&rc);
    // A window DC has its origin at the window's top left corner, so the screen rectangle is moved
    // to 0, 0.
    rc.OffsetRect(-rc.left, -rc.top);
    CRect rcClient;
    GetClientRect(&rcClient);
    rcClient.OffsetRect(m_nBorder, m_nBorder);
    // Shifted by the border, the client area matches the inset from OnNcCalcSize; excluding it
    // keeps the fill off the tabs.
    dc.ExcludeClipRect(&rcClient);
    dc.FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
    dc.Draw3dRect(&rc, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
}

void CMdiTabBar::OnDestroy()
{
    // The registration is tied to the window handle, so it is revoked while the window still
    // exists.
    m_dropTarget.Revoke();
    m_imageList.DeleteImageList();
    KillTimer(MDITAB_TIMER);
    m_aRecords.RemoveAll();
    // The cached icons stand for positions in the image list and are worthless once that list is
    // deleted.
    m_aIcons.RemoveAll();
    CPimTabCtrl::OnDestroy();
}
