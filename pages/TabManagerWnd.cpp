/*
 * Subclasses a frame's MDI client window and keeps a tab strip in step with the MDI children. The
 * activate, create and destroy handlers make a quick correction and arm a one-second timer, whose
 * tick runs Resync to compare the strip with the real windows. A non-zero busy count makes Resync
 * return at once. Tabs are matched to windows by title or by the frame handle in their data, which
 * is null for a tab without a window. AttachToFrame must succeed before tabs can be added, and
 * DetachFromFrame undoes it.
 */
#include "pages/TabManagerWnd.h"
#include "pages/PimCoolTab.h"
#include "pages/WorkspaceStore.h"
#include "pages/PageConfig.h"
#include "pages/PageMenuHooks.h"
#include "pages/KqChildFrame.h"
#include "pages/KqDocManager.h"
#include "pages/KqMultiDocTemplate.h"
#include "base/PublicData.h"
#include "base/SysPath.h"
#include "controls/DisplayColors.h"

IMPLEMENT_DYNAMIC(CTabManagerWnd, CWnd)

BEGIN_MESSAGE_MAP(CTabManagerWnd, CWnd)
    ON_MESSAGE(WM_MDIACTIVATE, OnMdiActivate)
    ON_MESSAGE(WM_MDICREATE, OnMdiCreate)
    ON_MESSAGE(WM_MDIDESTROY, OnMdiDestroy)
    ON_WM_TIMER()
    ON_WM_NCPAINT()
    ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {
// Not owned here; the destructor clears it when the registered bar goes away.
CTabManagerWnd* g_pTabBar = NULL;

// Sets the busy flag for the length of a handler.
class BusyScope
{
public:
    // It counts instead of setting a flag, so a handler nested in another one does not clear the
    // outer one's mark.
    explicit BusyScope(BYTE& bBusy) : m_bBusy(bBusy) { m_bBusy++; }
    ~BusyScope() { m_bBusy--; }

private:
    BYTE& m_bBusy;
};

// The title the framework keeps for a frame window (its text for another
// window).
CString FrameTitleOf(HWND hWnd)
{
    CString strTitle;
    // The permanent lookup creates no temporary wrapper, so a window without a lasting framework
    // object gives null and falls through to its window text.
    CFrameWnd* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandlePermanent(hWnd));
    if (pFrame != NULL)
        return pFrame->GetTitle();
    char sz[256] = "";
    ::GetWindowTextA(hWnd, sz, sizeof(sz));
    return sz;
}
} // namespace

CTabManagerWnd::CTabManagerWnd()
    : m_pTabStrip(NULL), m_pFrame(NULL), m_nResyncTimer(0), m_bBusy(0)
{
}

CTabManagerWnd::~CTabManagerWnd()
{
    // Detaching also deletes the strip and nulls the pointer, so the delete below is then
    // harmless.
    if (m_pFrame != NULL)
        DetachFromFrame();
    delete m_pTabStrip;
    m_pTabStrip = NULL;
    if (g_pTabBar == this)
        g_pTabBar = NULL;
}

CTabManagerWnd* CTabManagerWnd::GetTabBar()
{
    return g_pTabBar;
}

void CTabManagerWnd::SetTabBar(CTabManagerWnd* pBar)
{
    g_pTabBar = pBar;
}

BOOL CTabManagerWnd::AttachToFrame(CMDIFrameWnd* pFrame, BOOL bLoad)
{
    // SubclassWindow stands last in the chain because it changes the window: an earlier refusal
    // leaves everything untouched. A bar that already has a frame is refused as well.
    if (pFrame == NULL || pFrame->m_hWnd == NULL || !::IsWindow(pFrame->m_hWnd) || m_pFrame != NULL ||
        !pFrame->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)) || pFrame->m_hWndMDIClient == NULL ||
        !SubclassWindow(pFrame->m_hWndMDIClient))
        return FALSE;
    m_pFrame = pFrame;
    if (!bLoad)
    {
        pFrame->RecalcLayout(TRUE);
        return TRUE;
    }
    CString strName = GetCurrentWorkspace();
    if (strName.IsEmpty())
    {
        CStringArray arrNames;
        if (GetWorkspaceNames(arrNames) > 0)
            strName = arrNames[0];
    }
    // FALSE fills the strip only; no page is opened and no frame is closed.
    OpenWorkspace(strName, FALSE);
    pFrame->RecalcLayout(TRUE);
    ScheduleResync();
    return TRUE;
}

BOOL CTabManagerWnd::DetachFromFrame()
{
    if (m_pFrame == NULL)
        return FALSE;
    // The timer and the strip go first, while m_hWnd still names the client window; unsubclassing
    // clears it.
    if (m_nResyncTimer != 0 && m_hWnd != NULL)
        KillTimer(m_nResyncTimer);
    m_nResyncTimer = 0;
    if (m_pTabStrip != NULL)
    {
        if (m_pTabStrip->m_hWnd != NULL)
            m_pTabStrip->DestroyWindow();
        delete m_pTabStrip;
        m_pTabStrip = NULL;
    }
    if (m_hWnd != NULL)
        UnsubclassWindow();
    CMDIFrameWnd* pFrame = m_pFrame;
    // Cleared before the layout call, so that anything it triggers here already finds the bar
    // detached.
    m_pFrame = NULL;
    if (pFrame->m_hWnd != NULL && ::IsWindow(pFrame->m_hWnd))
        pFrame->RecalcLayout(TRUE);
    return TRUE;
}

void CTabManagerWnd::AddTab(LPCSTR lpszName, HWND hFrame, int nFlags)
{
    if (m_pFrame == NULL || m_pTabStrip == NULL || lpszName == NULL)
        return;
    // Bit 0 asks for a unique name. OpenWorkspace passes 0, so a workspace may hold the same name
    // twice.
    if ((nFlags & 1) != 0 && m_pTabStrip->FindItemByText(lpszName) >= 0)
        return;
    m_pTabStrip->InsertItem(9, m_pTabStrip->GetItemCount(), lpszName, -1, (void*)hFrame, (short)nFlags);
}

void CTabManagerWnd::OpenWorkspace(LPCSTR lpszName, BOOL bOpen)
{
    if (m_pFrame == NULL || m_pTabStrip == NULL || lpszName == NULL || *lpszName == '\0')
        return;
    m_pTabStrip->DeleteAllItems();
    CStringArray arrKeys;
    CPageDefine first;
    BOOL bFirst = FALSE;
    if (GetWorkspaceEntries(lpszName, arrKeys))
    {
        for (INT_PTR i = 0; i < arrKeys.GetSize(); i++)
        {
            if (arrKeys[i].IsEmpty())
                continue;
            CString strValue;
            if (!ReadWorkspaceEntry(lpszName, arrKeys[i], strValue))
                continue;
            CPageDefine define;
            // An entry without a page definition gets no tab and cannot become the first page.
            if (GetPageConfig()->GetPageDefine(strValue, define) == 0)
                continue;
            // Only the first usable definition is opened; the other entries stay tabs with null
            // data until a window is matched to them.
            if (bOpen && !bFirst)
            {
                first = define;
                bFirst = TRUE;
            }
            AddTab(strValue, NULL, 0);
        }
    }
    if (bOpen)
    {
        if (g_pageMenuHooks.pfnCloseOtherPageFrames != NULL)
            g_pageMenuHooks.pfnCloseOtherPageFrames(NULL);
        // With no usable entry or no template the pointers stay null down to pPage, and the
        // workspace still becomes the current one.
        CKqMultiDocTemplate* pTemplate = bFirst ? FindPageTemplate(first.pageType) : NULL;
        CFrameWnd* pOpened = pTemplate != NULL ? pTemplate->OpenPage(&first) : NULL;
        CKqChildFrame* pPage = DYNAMIC_DOWNCAST(CKqChildFrame, pOpened);
        if (pPage != NULL)
        {
            pPage->SetPageDefine(first, TRUE);
            pPage->RecalcLayout(TRUE);
            pPage->ReloadPageData();
        }
    }
    SetCurrentWorkspace(lpszName);
}

int CTabManagerWnd::ScheduleResync()
{
    // One pending timer serves all requests: a second call within the second returns 0 and does
    // not restart the wait.
    if (m_nResyncTimer != 0 || m_hWnd == NULL)
        return 0;
    m_nResyncTimer = SetTimer((UINT_PTR)this, 1000, NULL);
    return m_nResyncTimer != 0;
}

void CTabManagerWnd::NoteChange()
{
    if (m_pFrame != NULL && m_pFrame->m_hWnd != NULL && ::IsWindow(m_pFrame->m_hWnd))
        m_pFrame->RecalcLayout(TRUE);
    if (m_pTabStrip != NULL && m_pTabStrip->m_hWnd != NULL)
        m_pTabStrip->Invalidate(TRUE);
}

void CTabManagerWnd::Resync()
{
    // A pass refused here is dropped, not postponed, since OnTimer has already cleared the timer;
    // the next event has to schedule another.
    if (m_bBusy != 0 || m_pTabStrip == NULL || m_pFrame == NULL)
        return;
    CMDIChildWnd* pActive = m_pFrame->MDIGetActive();
    if (pActive == NULL || pActive->m_hWnd == NULL)
    {
        m_pTabStrip->SetCurSel(-1, FALSE);
        if (m_pTabStrip->m_hWnd != NULL)
            m_pTabStrip->Invalidate(TRUE);
        return;
    }
    int nActiveTab = -1;
    BOOL bChanged = FALSE;
    // The walk covers all siblings of the active child. A window whose title has no tab is passed
    // over, so this pass never adds tabs.
    for (HWND hChild = ::GetWindow(pActive->m_hWnd, GW_HWNDFIRST); hChild != NULL;
         hChild = ::GetWindow(hChild, GW_HWNDNEXT))
    {
        const CString strTitle = FrameTitleOf(hChild);
        const int nTab = m_pTabStrip->FindItemByText(strTitle);
        if (nTab < 0)
            continue;
        CoolTabItem* pItem = m_pTabStrip->GetTabItem(nTab);
        if (pItem == NULL)
            continue;
        if ((::GetWindowLongPtrA(hChild, GWL_STYLE) & WS_VISIBLE) == 0)
        {
            m_pTabStrip->DeleteItem(nTab);
            bChanged = TRUE;
            continue;
        }
        if (hChild == pActive->m_hWnd)
            nActiveTab = nTab;
        if (pItem->m_strText != strTitle)
        {
            pItem->m_strText = strTitle;
            bChanged = TRUE;
        }
        // Binds a placeholder tab to its window, so that OnMdiActivate and OnMdiDestroy can find
        // it by handle.
        if (pItem->m_pData == NULL)
            pItem->m_pData = (void*)hChild;
    }
    if (nActiveTab < 0)
    {
        m_pTabStrip->SetCurSel(-1, FALSE);
        if (m_pTabStrip->m_hWnd != NULL)
            m_pTabStrip->Invalidate(TRUE);
    }
    else if (nActiveTab != m_pTabStrip->GetCurSel())
    {
        m_pTabStrip->SetCurSel(nActiveTab, FALSE);
        bChanged = TRUE;
    }
    if (bChanged)
        NoteChange();
}

void CTabManagerWnd::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType)
{
    if (m_pTabStrip != NULL && m_pTabStrip->m_hWnd != NULL)
    {
        // The strip takes the top of the client area: a tab height of 20 gives 24, and a rectangle
        // starting at 0 then starts at 24 for the MDI children.
        const int cy = m_pTabStrip->GetTabSize().cy + 4;
        m_pTabStrip->MoveWindow(lpClientRect->left, lpClientRect->top, lpClientRect->right - lpClientRect->left, cy,
                                TRUE);
        lpClientRect->top += cy;
    }
    CWnd::CalcWindowRect(lpClientRect, nAdjustType);
}

LRESULT CTabManagerWnd::OnMdiActivate(WPARAM wParam, LPARAM)
{
    // The count spans the default handling, so a Resync reached from inside it does nothing.
    BusyScope busy(m_bBusy);
    const LRESULT lResult = Default();
    if (m_pTabStrip != NULL)
    {
        const int nTab = wParam != 0 ? m_pTabStrip->FindItemByData((void*)wParam) : -1;
        if (nTab >= 0)
            m_pTabStrip->SetCurSel(nTab, FALSE);
        ScheduleResync();
    }
    return lResult;
}

LRESULT CTabManagerWnd::OnMdiCreate(WPARAM, LPARAM)
{
    BusyScope busy(m_bBusy);
    const LRESULT lResult = Default();
    // A zero result means that no child was created. Otherwise the selection is cleared until the
    // timed pass finds the new child's tab.
    if (lResult != 0 && m_pTabStrip != NULL)
    {
        m_pTabStrip->SetCurSel(-1, FALSE);
        ScheduleResync();
    }
    return lResult;
}

LRESULT CTabManagerWnd::OnMdiDestroy(WPARAM wParam, LPARAM)
{
    // The tab is dealt with before Default destroys the child, while the handle still identifies
    // it.
    if (m_pTabStrip != NULL && wParam != 0)
    {
        const int nTab = m_pTabStrip->FindItemByData((void*)wParam);
        if (nTab >= 0)
        {
            CoolTabItem* pItem = m_pTabStrip->GetTabItem(nTab);
            if (pItem == NULL || (pItem->m_nValue & 1) != 0)
                m_pTabStrip->DeleteItem(nTab);
            else
                pItem->m_pData = NULL;   // a workspace tab stays as a placeholder
        }
    }
    const LRESULT lResult = Default();
    ScheduleResync();
    return lResult;
}

void CTabManagerWnd::OnTimer(UINT_PTR nIDEvent)
{
    // The object's address is the timer id, so other ids belong to the original window procedure.
    if (nIDEvent != (UINT_PTR)this)
    {
        Default();
        return;
    }
    KillTimer(nIDEvent);
    // Cleared before Resync, so that a new timer can be armed from then on.
    m_nResyncTimer = 0;
    Resync();
}

// Draws two nested one-pixel frames; at width 100 the right side uses column 99 for the outer and
// 98 for the inner colour. The outer rows come after the inner columns and cover their ends.
void DrawTabBarBorder(CDC* pDC, int w, int h, COLORREF crInner)
{
    const COLORREF crOuter = TABBAR_BORDER_OUTER;
    pDC->FillSolidRect(0, 0, 1, h, crOuter);
    pDC->FillSolidRect(1, 0, 1, h, crInner);
    pDC->FillSolidRect(w - 1, 0, 1, h, crOuter);
    pDC->FillSolidRect(w - 2, 0, 1, h, crInner);
    pDC->FillSolidRect(0, h - 1, w, 1, crOuter);
    pDC->FillSolidRect(1, h - 2, w - 2, 1, crInner);
    pDC->FillSolidRect(0, 0, w, 1, crOuter);
    pDC->FillSolidRect(1, 1, w - 2, 1, crInner);
}

void CTabManagerWnd::OnNcPaint()
{
    CWindowDC dc(this);
    CRect rcWindow, rcClient;
    GetWindowRect(&rcWindow);
    GetClientRect(&rcClient);
    ClientToScreen(&rcClient);
    // A window DC has its origin at the window's corner, so both rectangles are shifted there. The
    // client one goes first, because shifting rcWindow zeroes the offsets it needs.
    rcClient.OffsetRect(-rcWindow.left, -rcWindow.top);
    rcWindow.OffsetRect(-rcWindow.left, -rcWindow.top);
    dc.ExcludeClipRect(&rcClient);
    DrawTabBarBorder(&dc, rcWindow.Width(), rcWindow.Height(), DisplayColorMember(COLOR_MEMBER_SPLIT_BORDER));
}

void CTabManagerWnd::OnPaint()
{
    // Nothing is drawn, but the area must be validated or Windows would keep sending WM_PAINT.
    ValidateRect(NULL);
}

CString GetWindowTabIniPath()
{
    return GetSysPath(SYSPATH_SETTING) + "WindowTab.ini";
}
