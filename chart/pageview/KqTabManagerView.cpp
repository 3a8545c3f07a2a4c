// The tabbed view container.
#include "chart/pageview/KqTabManagerView.h"
#include "base/IniFile.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "base/SysPath.h"
#include "base/AppProfile.h"
#include "market/StockLookup.h"
#include "market/StockOfKey.h"
#include "market/StockRules.h"
#include "pages/KqChildFrame.h"
#include "pages/KqDoc.h"
#include "pages/PageFrames.h"
#include "pages/PageViewClasses.h"
#include <map>
#include <string>

// Hosts several child page views in one window and shows one of them at a time under a tab strip.
// m_views and the strip's items run in the same order, so one position serves for both; a new view
// enters m_views first and gets its tab next. Selection goes through SelectTab and ShowViewWindow,
// which keep m_nCurrent, m_pActiveView and the parent frame's active view in step. Clicks and keys
// reach it as strip notifications, by way of OnChangeActiveTab and OnTabSelected. Security changes
// are passed on to the tabs, and the page file code writes and restores the views.
IMPLEMENT_DYNCREATE(CKqTabManagerView, CViewCutPage)

BEGIN_MESSAGE_MAP(CKqTabManagerView, CViewCutPage)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_KEYDOWN()
    ON_REGISTERED_MESSAGE(g_nMsgTabActiveChange, OnChangeActiveTab)
    ON_REGISTERED_MESSAGE(g_nMsgTabRButtonUp, OnTabRButtonUp)
END_MESSAGE_MAP()

namespace {

// Tab views are made from a page file only while the container holds fewer than this; further
// records are read and dropped.
const LONG MAX_TAB_VIEW_RECORDS = 256;

// The program-wide code map of StockToStock.ini (built on first need).
std::map<std::string, StockEntry>& StockMap()
{
    // Entries are held by value in map nodes, so a pointer to one stays good while others are
    // added, until the map is cleared.
    static std::map<std::string, StockEntry> s_map;
    return s_map;
}

std::string CodeOf(const StockKey& key)
{
    // Six code characters and the terminating zero.
    char sz[7];
    return StockCodeText(key, sz);
}

// "1101.600000": the market type word in hexadecimal, a point, the code.
StockEntry* ParseStockDesignator(const CString& strText)
{
    // Gives NULL for text without a point, for a market type that reads as 0 and for a security
    // that is not found or is blank.
    CStringArray parts;
    if (SplitString(strText, ".", parts) < 2)
        return NULL;
    StockKey key;
    // A code shorter than six characters leaves zero bytes behind it, so the key has no stray
    // content.
    memset(&key, 0, sizeof(key));
    // Base 16: "1101" becomes 0x1101. Text that is no hexadecimal number becomes 0, which is
    // refused below.
    key.wMarketType = (WORD)strtoul(parts[0], NULL, 16);
    CString strCode = parts[1];
    strCode.Trim();
    strCode.MakeUpper();
    // Characters after the sixth are ignored.
    for (int i = 0; i < 6 && i < strCode.GetLength(); ++i)
        key.szCode[i] = strCode[i];
    if (key.wMarketType == 0)
        return NULL;
    StockEntry* pEntry = FindStockByKey(&key, FALSE);
    return pEntry != NULL && !pEntry->IsBlank() ? pEntry : NULL;
}

void LoadStockMap()
{
    CString strPath = GetSysPath(SYSPATH_SETTING) + "StockToStock.ini";
    // Without the file the map stays empty, which MapStockToStock takes as not loaded yet.
    if (::GetFileAttributes(strPath) == INVALID_FILE_ATTRIBUTES)
        return;
    CStringArray keys;
    ReadIniSectionKeys("code", keys, strPath);
    for (INT_PTR i = 0; i < keys.GetSize(); ++i)
    {
        CString strValue;
        if (!ReadIniString("code", keys[i], strValue, strPath) || strValue.IsEmpty())
            continue;
        StockEntry* pKey = ParseStockDesignator(keys[i]);
        StockEntry* pValue = ParseStockDesignator(strValue);
        // Both sides must resolve to securities; a line with one bad side adds nothing.
        if (pKey == NULL || pValue == NULL)
            continue;
        // Each pair is entered in both directions: a line A=B maps A to B and B to A. When a code
        // occurs in several lines, the last one wins.
        StockMap()[CodeOf(pKey->m_key)].CopyFrom(pValue);
        StockMap()[CodeOf(pValue->m_key)].CopyFrom(pKey);
    }
}

} // namespace

// The next mapping finds the map empty and reads the file again. Entries that MapStockToStock
// returned earlier point into the map and end with this call.
void CKqTabManagerView::ResetStockMap()
{
    StockMap().clear();
}

CKqTabManagerView::CKqTabManagerView()
    : m_pNewView(NULL), m_pActiveView(NULL), m_nCurrent(-1), m_bActivateNewest(1), m_pTabBar(NULL)
{
    CString strValue;
    if (ReadAppProfileString("PimViewTab", "ActiveNewWnd", "1", strValue))
        m_bActivateNewest = atoi(strValue);
}

// Only the strip is deleted here. m_views holds plain pointers, since MFC views delete themselves
// when their windows are destroyed.
CKqTabManagerView::~CKqTabManagerView()
{
    delete m_pTabBar;
}

int CKqTabManagerView::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CViewCutPage::OnCreate(lpcs) == -1)
        return -1;
    EnsureTabBar();
    return 0;
}

// May be called repeatedly: an existing strip is kept. The strip needs the container's window as
// its parent, and when it cannot be created m_pTabBar goes back to NULL, the state the other
// methods test for.
void CKqTabManagerView::EnsureTabBar()
{
    if (m_pTabBar != NULL || m_hWnd == NULL)
        return;
    m_pTabBar = new CPimCoolTab(COOLTAB_DEFAULT_STYLE);
    if (!m_pTabBar->Create(this, WS_CHILD | WS_CLIPSIBLINGS, (UINT)-1))
    {
        delete m_pTabBar;
        m_pTabBar = NULL;
        return;
    }
    m_pTabBar->SetStyleFlags(m_pTabBar->GetStyleFlags() | COOLTAB_DARK);
    LayoutTabBar(TABVIEW_BAR_SHOWN);
}

// The container paints nothing itself; the active view and the strip cover its area.
void CKqTabManagerView::OnDraw(CDC*) {}

CViewCutPage* CKqTabManagerView::GetActiveTabView() const
{
    return DYNAMIC_DOWNCAST(CViewCutPage, m_pActiveView);
}

// Any position outside the list gives NULL, so m_nCurrent can be passed while it is -1.
CWnd* CKqTabManagerView::GetViewAt(int n) const
{
    return n >= 0 && n < m_views.GetSize() ? (CWnd*)m_views[n] : NULL;
}

int CKqTabManagerView::IndexOfView(CWnd* pView) const
{
    for (int i = 0; i < m_views.GetSize(); ++i)
        if (m_views[i] == pView)
            return i;
    return -1;
}

// The client area less the strip's height on the strip's side. With a client height of 400 and a
// strip of 24, the content is 0 to 376 with the strip below and 24 to 400 with it on top.
// IsWindowVisible also needs visible parents, so a strip in a hidden container takes no room.
void CKqTabManagerView::GetContentRect(CRect& rect)
{
    GetClientRect(&rect);
    if (m_pTabBar == NULL || m_pTabBar->m_hWnd == NULL || !m_pTabBar->IsWindowVisible())
        return;
    const int cy = m_pTabBar->GetTabSize().cy;
    if (m_dwOptions & TABVIEW_BAR_TOP)
        rect.top += cy;
    else
        rect.bottom -= cy;
    // A window lower than the strip would give a negative height: 10 less 24 makes bottom -14,
    // which is raised to top.
    if (rect.bottom < rect.top)
        rect.bottom = rect.top;
}

void CKqTabManagerView::PlaceTabBar(CRect& rcContent)
{
    CRect rcClient;
    GetClientRect(&rcClient);
    GetContentRect(rcContent);
    if (m_pTabBar != NULL && m_pTabBar->m_hWnd != NULL && m_pTabBar->IsWindowVisible())
    {
        // The strip gets exactly the band that GetContentRect cut off, so the two cannot overlap.
        if (m_dwOptions & TABVIEW_BAR_TOP)
            m_pTabBar->MoveWindow(rcClient.left, rcClient.top, rcClient.Width(), rcContent.top - rcClient.top);
        else
            m_pTabBar->MoveWindow(rcClient.left, rcContent.bottom, rcClient.Width(), rcClient.bottom - rcContent.bottom);
    }
}

void CKqTabManagerView::PlaceChildren()
{
    CRect rcContent;
    PlaceTabBar(rcContent);
    // Only the active view is moved. Hidden views keep their old size until ShowViewWindow brings
    // them up and places them.
    CWnd* pActive = m_pActiveView;
    if (pActive != NULL && pActive->m_hWnd != NULL)
        pActive->MoveWindow(&rcContent);
}

void CKqTabManagerView::OnSize(UINT nType, int cx, int cy)
{
    CViewCutPage::OnSize(nType, cx, cy);
    PlaceChildren();
}

// Makes the view hidden and disabled and appends it to m_views, but gives it no tab. The caller
// must add one next, as CreateTabView does, or the positions in m_views and the strip no longer
// agree.
CView* CKqTabManagerView::CreateView(CRuntimeClass* pClass)
{
    if (pClass == NULL || !pClass->IsDerivedFrom(RUNTIME_CLASS(CWnd)) || m_hWnd == NULL)
        return NULL;
    CObject* pObject = pClass->CreateObject();
    CView* pView = DYNAMIC_DOWNCAST(CView, pObject);
    if (pView == NULL)
    {
        // An object that is no CView has no window yet and is deleted directly.
        delete pObject;
        return NULL;
    }
    // Created without WS_VISIBLE at 800 by 600, outside the client area; PlaceChildren gives it
    // its real place once it is active.
    if (!pView->Create(NULL, NULL, WS_CHILD, CRect(-800, -600, 0, 0), this, 0, NULL))
        return NULL;   // the view deletes itself when its window fails
    pView->ShowWindow(SW_HIDE);
    // Disabled as well as hidden, so it takes no input; ShowViewWindow undoes both.
    pView->EnableWindow(FALSE);
    m_pNewView = pView;
    m_views.Add(pView);
    return pView;
}

CViewCutPage* CKqTabManagerView::CreateTabView(CRuntimeClass* pClass, LPCSTR lpszCaption)
{
    return CreateTabView(pClass, lpszCaption, TRUE, -1);
}

CViewCutPage* CKqTabManagerView::CreateTabView(CRuntimeClass* pClass, LPCSTR lpszCaption, BOOL bSelect, int nImage)
{
    CView* pView = CreateView(pClass);
    CViewCutPage* pPage = DYNAMIC_DOWNCAST(CViewCutPage, pView);
    // The view is already last in m_views, so the item AddTab appends gets the same position.
    if (pPage != NULL)
        AddTab(lpszCaption, pPage, nImage, bSelect, TABVIEW_ITEM_FLAGS);
    return pPage;
}

// Numbers tabs that share a caption. With one tab "K", adding "K" renames the old one "K:1" and
// names the new one "K:2"; a third becomes "K:3". Captions are matched by containment, so those
// already numbered count again. An empty caption is never numbered.
int CKqTabManagerView::AddTab(LPCSTR lpszText, CView* pView, int nImage, BOOL bSelect, DWORD dwItemFlags,
                              CPimCoolTab* pBar)
{
    CPimCoolTab* pTabs = pBar != NULL ? pBar : m_pTabBar;
    if (pTabs == NULL)
        return 0;
    const CString strText = lpszText != NULL ? lpszText : "";
    const int n = pTabs->GetItemCount();
    int nCount = 0;
    for (int i = 0; i < n; ++i)
    {
        CoolTabItem* p = pTabs->GetTabItem(i);
        if (p == NULL || strText.IsEmpty() || p->m_strText.Find(strText) < 0)
            continue;
        ++nCount;
        CString strNew;
        strNew.Format("%s:%i", (LPCSTR)strText, nCount);
        p->m_strText = strNew;
    }
    CString strTab = strText;
    if (nCount > 0)
        strTab.Format("%s:%i", (LPCSTR)strText, nCount + 1);
    pTabs->InsertItem(dwItemFlags, n, strTab, -1, pView, 0);
    if (CoolTabItem* p = pTabs->GetTabItem(n))
        p->m_nImage = nImage;
    // SelectTab checks the position against m_views, so the view has to be listed there before its
    // tab is added.
    if (bSelect)
    {
        SelectTab(n);
        pTabs->SetCurSel(n, FALSE);
    }
    // The second tab makes the strip appear, which also shrinks the content area.
    LayoutTabBar(TABVIEW_BAR_SHOWN);
    return 0;
}

int CKqTabManagerView::ShowViewWindow(CWnd* pView)
{
    if (pView == NULL)
        return 0;
    // Read before m_nCurrent changes, since it still names the view to hide.
    CWnd* pOld = GetViewAt(m_nCurrent);
    if (pOld != NULL && pOld != pView && pOld->m_hWnd != NULL)
    {
        pOld->EnableWindow(FALSE);
        pOld->ShowWindow(SW_HIDE);
    }
    CKqChildFrame* pFrame = DYNAMIC_DOWNCAST(CKqChildFrame, GetParentFrame());
    // The frame lets go of the old view first and takes the new one only when it is visible and
    // recorded as active.
    if (pFrame != NULL)
        pFrame->SetActiveView(NULL, FALSE);
    pView->EnableWindow(TRUE);
    pView->ShowWindow(SW_SHOW);
    pView->SetFocus();
    m_nCurrent = IndexOfView(pView);
    m_pActiveView = DYNAMIC_DOWNCAST(CView, pView);
    if (pFrame != NULL && m_pActiveView != NULL)
        pFrame->SetActiveView(m_pActiveView, TRUE);
    // The view may have missed size changes while it was hidden.
    PlaceChildren();
    return 1;
}

int CKqTabManagerView::SelectTab(int n)
{
    if (n < 0 || n >= m_views.GetSize())
        return 0;
    // Brings the strip in step when the selection does not come from a click on it.
    if (m_pTabBar != NULL && m_pTabBar->GetCurSel() != n)
        m_pTabBar->SetCurSel(n, FALSE);
    return ShowViewWindow(GetViewAt(n));
}

int CKqTabManagerView::ActivateView(CWnd* pView)
{
    if (m_pTabBar == NULL)
        return 0;
    const int n = m_pTabBar->FindItemByData(pView);
    if (n < 0)
        return 0;
    return SelectTab(n);
}

// Clears the references to the view first and destroys its window last. The tab and the m_views
// entry go together, so later positions still agree. m_nCurrent is not adjusted; CloseActiveTab
// resets it before it selects another view.
int CKqTabManagerView::RemoveView(int n)
{
    CWnd* pView = GetViewAt(n);
    if (pView == NULL)
        return 0;
    if (pView == m_pActiveView)
        m_pActiveView = NULL;
    CKqChildFrame* pFrame = DYNAMIC_DOWNCAST(CKqChildFrame, GetParentFrame());
    if (pFrame != NULL)
        pFrame->SetActiveView(NULL, FALSE);
    if (m_pTabBar != NULL)
        m_pTabBar->DeleteItem(n);
    m_views.RemoveAt(n);
    if (pView == m_pNewView)
        m_pNewView = NULL;
    if (pView->m_hWnd != NULL)
        pView->DestroyWindow();
    return 1;
}

// Returns 0 when the last view was closed or no usable neighbour was found. After closing one of
// several tabs, the left neighbour takes over, or the new first tab when the first was closed.
int CKqTabManagerView::CloseActiveTab()
{
    if (m_pTabBar == NULL)
        return 0;
    if (m_pTabBar->GetItemCount() <= 1)
    {
        // Without a tab the view of position 0 (if any) goes as well.
        if (m_pTabBar->GetItemCount() == 1)
            RemoveView(0);
        else if (m_views.GetSize() > 0)
            RemoveView(0);
        // Sent after the removal, so the handler finds the container without that view.
        SendMessage(WM_TABVIEW_LAST_CLOSED, 0, 0);
        LayoutTabBar(TABVIEW_BAR_SHOWN);
        return 0;
    }
    const int nCur = m_pTabBar->GetCurSel();
    if (nCur < 0 || !RemoveView(nCur))
        return 1;
    // Closing position 2 selects 1; closing position 0 selects 0, which is the former tab 1.
    const int nNext = nCur > 0 ? nCur - 1 : 0;
    CoolTabItem* p = m_pTabBar->GetTabItem(nNext);
    if (p == NULL || DYNAMIC_DOWNCAST(CView, (CObject*)p->m_pData) == NULL)
    {
        m_pTabBar->SetCurSel(-1, TRUE);
        return 0;
    }
    m_pTabBar->SetCurSel(nNext, TRUE);
    // After the removal the old index may name a view that moved into its place, so ShowViewWindow
    // must not use it to find the view to hide.
    m_nCurrent = -1;
    SelectTab(nNext);
    LayoutTabBar(TABVIEW_BAR_SHOWN);
    return 1;
}

// The two flags work differently. TABVIEW_BAR_TOP switches the strip to the other side on every
// call; TABVIEW_BAR_SHOWN does not force the strip to show but derives its visibility from the
// number of tabs. The children are placed again in either case.
int CKqTabManagerView::LayoutTabBar(DWORD dwFlags)
{
    if (m_pTabBar == NULL || m_pTabBar->m_hWnd == NULL)
        return 0;
    if (dwFlags & TABVIEW_BAR_TOP)
    {
        m_dwOptions ^= TABVIEW_BAR_TOP;
        DWORD dwStyle = m_pTabBar->GetStyleFlags();
        if (m_dwOptions & TABVIEW_BAR_TOP)
            dwStyle = (dwStyle & ~0xD0000u) | COOLTAB_FRAMED;
        else
            dwStyle = (dwStyle & ~0x70000u) | COOLTAB_DEFAULT_STYLE;
        m_pTabBar->SetStyleFlags(dwStyle);
        m_pTabBar->Invalidate(FALSE);
    }
    if (dwFlags & TABVIEW_BAR_SHOWN)
    {
        // A single tab leaves nothing to choose, so the strip shows from two tabs on.
        const BOOL bShow = m_pTabBar->GetItemCount() >= 2;
        if (bShow)
            m_dwOptions |= TABVIEW_BAR_SHOWN;
        else
            m_dwOptions &= ~(DWORD)TABVIEW_BAR_SHOWN;
        m_pTabBar->EnableWindow(bShow);
        m_pTabBar->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
        m_pTabBar->Invalidate(FALSE);
    }
    PlaceChildren();
    return 1;
}

// Sets the text as given, without the numbering AddTab does.
int CKqTabManagerView::SetViewTabText(LPCSTR lpszText, CWnd* pView)
{
    if (m_pTabBar == NULL)
        return 0;
    const int n = m_pTabBar->FindItemByData(pView);
    if (n < 0)
        return 0;
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    // TCITEMA takes a non-const pointer, hence the cast.
    item.pszText = const_cast<LPSTR>(lpszText != NULL ? lpszText : "");
    item.cchTextMax = (int)strlen(item.pszText) + 1;
    m_pTabBar->SetItem(n, &item);
    return 1;
}

// Takes over a view whose window already exists and selects it. The former container must drop the
// view from its own list, as MoveViewsTo does.
int CKqTabManagerView::AttachView(CViewCutPage* pView, LPCSTR lpszText)
{
    if (pView == NULL || pView->m_hWnd == NULL)
        return 0;
    pView->SetParent(this);
    m_pNewView = pView;
    m_views.Add(pView);
    AddTab(lpszText, pView, -1, TRUE, TABVIEW_ITEM_FLAGS);
    return 1;
}

int CKqTabManagerView::MoveViewsTo(CKqTabManagerView* pTarget)
{
    if (m_pTabBar == NULL || pTarget == NULL)
        return 0;
    // Saved before the items go, to restore the selection in the target.
    const int nSel = m_pTabBar->GetCurSel();
    // The views leave this container, so its references and the frame's active view are cleared
    // before the windows change parent.
    m_nCurrent = -1;
    m_pNewView = NULL;
    m_pActiveView = NULL;
    CKqChildFrame* pFrame = DYNAMIC_DOWNCAST(CKqChildFrame, GetParentFrame());
    if (pFrame != NULL)
        pFrame->SetActiveView(NULL, FALSE);
    for (int i = 0; i < m_views.GetSize(); ++i)
    {
        CoolTabItem* p = m_pTabBar->GetTabItem(i);
        pTarget->AttachView(DYNAMIC_DOWNCAST(CViewCutPage, (CWnd*)m_views[i]), p != NULL ? (LPCSTR)p->m_strText : "");
    }
    // The entries are dropped without destroying anything, because the windows now belong to the
    // target.
    m_views.RemoveAll();
    m_pTabBar->DeleteAllItems();
    LayoutTabBar(TABVIEW_BAR_SHOWN);
    // Each AttachView selected its view, leaving the last one current. The saved position fits a
    // target that was empty before the move.
    if (nSel >= 0)
        pTarget->SelectTab(nSel);
    return 1;
}

// ---- notifications and keys ----

int CKqTabManagerView::OnTabSelected(TCITEMA* pItem, int nIndex, int nCode)
{
    // The item's lParam holds the view that AddTab stored with the tab.
    CView* pView = pItem != NULL ? DYNAMIC_DOWNCAST(CView, (CObject*)pItem->lParam) : NULL;
    if (pView == NULL)
        return 0;
    if (nCode == -2)
    {
        // A double click asks to close the tab, except in a multi-unit page.
        CKqChildFrame* pActive = GetActiveChildFrame();
        CViewCutPage* pTop = pActive != NULL ? DYNAMIC_DOWNCAST(CViewCutPage, pActive->GetActivePageView()) : NULL;
        if (pTop != NULL)
            pTop = pTop->GetTopPageView();
        const BOOL bMultiUnit = pTop != NULL && pTop->HasSplitPanes();
        // A lone tab is not closed by a double click either.
        if (m_views.GetSize() < 2 || bMultiUnit)
            return 0;
        CloseActiveTab();
    }
    else
        SelectTab(nIndex);
    // Fetched only now, since closing or selecting has changed the active view.
    CViewCutPage* pPage = GetActiveTabView();
    // The page brought up gets the security in the container's record, because ChangeStock leaves
    // hidden tabs out when the security is an exchange index. Market type 0 means the record names
    // none.
    if (pPage != NULL && m_record.key.wMarketType != 0)
    {
        StockEntry* pEntry = FindStockByKeyOrCurrent(&m_record.key, FALSE);
        if (pEntry != NULL && !pEntry->IsBlank())
        {
            const BOOL bIndex = IsExchangeIndex(pEntry->m_key.wMarketType);
            pPage->BroadcastStockChange(bIndex ? 41 : 34, pEntry, 1);
        }
    }
    return 1;
}

LRESULT CKqTabManagerView::OnChangeActiveTab(WPARAM wParam, LPARAM lParam)
{
    // What wParam holds depends on the code: a CoolTabItem pointer for -3 and -5, a tab index for
    // the codes handled at the end.
    const CoolTabNotify* pNotify = (const CoolTabNotify*)lParam;
    if (pNotify == NULL)
        return 0;
    if (pNotify->nCode == -6)
        return 1;   // the data tip of long web titles comes with the web view
    if (pNotify->nCode == -3 || pNotify->nCode == -5)
    {
        CoolTabItem* pItem = (CoolTabItem*)wParam;
        if (pItem == NULL)
            return 0;
        if (pItem->m_nId == COOLTAB_KIND_CLOSE)
        {
            CloseActiveTab();
            return 1;
        }
        if (pItem->m_nId == COOLTAB_KIND_TABLIST && m_pTabBar != NULL)
        {
            const int c = m_pTabBar->PopupTabMenu(-1, -1);
            // The menu answers with the position plus one: 3 selects tab 2, and 0 or less means no
            // choice.
            CoolTabItem* pChosen = c > 0 ? m_pTabBar->GetTabItem(c - 1) : NULL;
            if (pChosen != NULL && DYNAMIC_DOWNCAST(CView, (CObject*)pChosen->m_pData) != NULL)
                SelectTab(c - 1);
            return 1;
        }
        return 0;
    }
    const int nIndex = (int)(INT_PTR)wParam;
    if (nIndex < 0 || m_pTabBar == NULL)
        return 0;
    TCITEMA item = {};
    // TCIF_PARAM is needed, since OnTabSelected takes the view from lParam.
    item.mask = TCIF_PARAM | TCIF_IMAGE;
    if (!m_pTabBar->GetItem(nIndex, &item))
        return 0;
    return OnTabSelected(&item, nIndex, pNotify->nCode);
}

LRESULT CKqTabManagerView::OnTabRButtonUp(WPARAM wParam, LPARAM lParam)
{
    const CoolTabNotify* pNotify = (const CoolTabNotify*)lParam;
    if (pNotify == NULL)
        return 0;
    if ((int)(INT_PTR)wParam != pNotify->nCode)
        return OnChangeActiveTab(wParam, lParam);
    return 0;   // the container's own menu comes with the page menus
}

void CKqTabManagerView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    const int nCount = m_pTabBar != NULL ? m_pTabBar->GetItemCount() : 0;
    if ((nChar == VK_ADD || nChar == VK_SUBTRACT) && nCount > 0)
    {
        int n = m_pTabBar->GetCurSel();
        // Wraps at both ends: with three tabs, plus on position 2 goes to 0 and minus on position
        // 0 goes to 2.
        n = nChar == VK_ADD ? (n + 1 >= nCount ? 0 : n + 1) : (n - 1 < 0 ? nCount - 1 : n - 1);
        m_pTabBar->SetCurSel(n, TRUE);
    }
    else
        CKqBaseView::OnKeyDown(nChar, nRepCnt, nFlags);
    if (m_pTabBar == NULL || m_pTabBar->m_hWnd == NULL)
        return;
    m_pTabBar->Invalidate(FALSE);
    // Code -1 is none of the special codes, so OnChangeActiveTab reads wParam as an index and
    // selects that tab as for a click. This runs after other keys too. The notify struct may live
    // on the stack because SendMessage returns only after it is handled.
    CoolTabNotify notify = {-1, m_pTabBar};
    SendMessage(g_nMsgTabActiveChange, (WPARAM)(INT_PTR)m_pTabBar->GetCurSel(), (LPARAM)&notify);
}

int CKqTabManagerView::ProcessKey(UINT nKey, UINT nRepeat, UINT nFlags)
{
    CKqBaseView* pView = DYNAMIC_DOWNCAST(CKqBaseView, m_pActiveView);
    // The test against this keeps the call from recursing; 0 is returned when no view can take the
    // key.
    return pView != NULL && pView != this ? pView->ProcessKey(nKey, nRepeat, nFlags) : 0;
}

// ---- securities ----

StockEntry* CKqTabManagerView::MapStockToStock(StockEntry* pEntry)
{
    // Three outcomes: the entry itself when mapping is off or there is no file, the partner when
    // the map has the code, and NULL when it does not.
    if ((m_dwOptions & TABVIEW_MAP_STOCKS) == 0 || pEntry == NULL)
        return pEntry;
    if (StockMap().empty())
    {
        if (::GetFileAttributes(GetSysPath(SYSPATH_SETTING) + "StockToStock.ini") == INVALID_FILE_ATTRIBUTES)
            return pEntry;
        LoadStockMap();
    }
    auto it = StockMap().find(CodeOf(pEntry->m_key));
    // The result points into the shared map, so it must not be kept beyond ResetStockMap.
    return it != StockMap().end() ? &it->second : NULL;
}

int CKqTabManagerView::ChangeStock(StockEntry* pEntry, int nFlags, int nUnused, CPtrArray* pBlockList)
{
    // Keeps the low 16 bits and sets 0x10000: 0x30022 becomes 0x10022.
    const int nCode = (nFlags & 0xFFFF) + 0x10000;
    const BOOL bIndex = pEntry != NULL && IsExchangeIndex(pEntry->m_key.wMarketType);
    for (int i = 0; i < m_views.GetSize(); ++i)
    {
        CViewCutPage* pPage = DYNAMIC_DOWNCAST(CViewCutPage, (CWnd*)m_views[i]);
        // Hidden tabs follow an ordinary security but not an exchange index, which goes to the
        // active view alone. They get the entry unmapped.
        if (pPage == NULL || pPage == m_pActiveView || bIndex)
            continue;
        pPage->ChangeStock(pEntry, nCode, nUnused, pBlockList);
    }
    CViewCutPage* pActive = GetActiveTabView();
    if (pActive == NULL)
        return 0;
    StockEntry* pMapped = MapStockToStock(pEntry);
    // A security the file does not name reaches the view unmapped.
    return pActive->ChangeStock(pMapped != NULL ? pMapped : pEntry, nCode, nUnused, pBlockList);
}

// ---- page file ----

void CKqTabManagerView::SerializeContent(CArchive& ar)
{
    CViewCutPage::SerializeContent(ar);
    if (ar.IsStoring())
    {
        // CKqSplitViewBase writes these same fields itself but loads them through this method, so
        // a change of order or width must be made in both places.
        ar << (LONG)m_dwOptions;
        ar << (BYTE)(m_pTabBar != NULL ? 1 : 0);
        if (m_pTabBar != NULL)
            m_pTabBar->Serialize(ar);
        return;
    }
    LONG lOptions = 0;
    BYTE cTabBar = 0;
    ar >> lOptions >> cTabBar;
    // Replaces the whole option word, including bits set since creation. CKqSplitViewBase calls
    // LayoutTabBar after loading to match the strip to its tabs.
    m_dwOptions = (DWORD)lOptions;
    if (cTabBar == 1 && m_pTabBar != NULL)
        m_pTabBar->Serialize(ar);
    else if (cTabBar == 1)
    {
        // Read and dropped: a strip record needs its strip.
        CPimCoolTab discard;
        discard.Serialize(ar);
    }
}

// Called before the view's content is read. This version only stores the record; CKqSplitViewBase
// overrides it to run the initial update and show the record.
void CKqTabManagerView::PrepareArchivedView(CViewCutPage* pPage, const StockInfoRecord& record)
{
    pPage->m_record.CopyFrom(&record);
}

BOOL CKqTabManagerView::IsArchivedTabView(void* pData)
{
    // The pointer is looked up by address in m_views before the class test uses it, so one that is
    // not listed here is never dereferenced.
    return pData != NULL && IndexOfView((CWnd*)pData) >= 0 && DYNAMIC_DOWNCAST(CViewCutPage, (CWnd*)pData) != NULL;
}

// One tab's record holds its security record, class name, content and unit number, in that order
// for both directions. When storing, pData must be a view that IsArchivedTabView accepts, since
// the casts here check nothing.
void CKqTabManagerView::SerializeTabView(CArchive& ar, void* pData)
{
    if (ar.IsStoring())
    {
        CViewCutPage* pPage = (CViewCutPage*)(CWnd*)pData;
        pPage->m_record.Serialize(ar, PageFileVersion);
        ar << CString(pPage->GetRuntimeClass()->m_lpszClassName);
        pPage->SerializeContent(ar);
        ar << (WORD)pPage->GetUnitNumber();
        return;
    }
    StockInfoRecord record;
    record.Serialize(ar, PageFileVersion);
    CString strClass;
    ar >> strClass;
    CRuntimeClass* pClass = FindViewClass(strClass);
    // Only page view classes are made from a page file.
    CViewCutPage* pPage = NULL;
    if (pClass != NULL && pClass->IsDerivedFrom(RUNTIME_CLASS(CViewCutPage)) && m_views.GetSize() < MAX_TAB_VIEW_RECORDS)
        pPage = CreateTabView(pClass, "未知", FALSE, -1);
    if (pPage == NULL)
    {
        CViewCutPage discard;
        // The content still has to be consumed, because the unit number follows it in the archive.
        discard.CViewCutPage::SerializeContent(ar);
    }
    else
    {
        PrepareArchivedView(pPage, record);
        pPage->SerializeContent(ar);
        // The title is asked for after the content is loaded, and replaces the placeholder caption
        // the tab was made with.
        SetViewTabText(pPage->GetPageTitle(), pPage);
    }
    WORD wNumber = 0;
    // Read even when the view was dropped, so the next record starts at the right place.
    ar >> wNumber;
    if (pPage != NULL)
        pPage->SetUnitNumber(wNumber);
}
