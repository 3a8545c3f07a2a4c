// The right-hand panel view: its tab strip, side windows, keys and wheel.
#include "chart/views/ViewRight.h"
#include "chart/views/TabRight.h"
#include "chart/side/CutRBottom.h"
#include "chart/side/CutRMainManager.h"
#include "base/DragDataParam.h"
#include "base/IniFile.h"
#include "base/RegisteredMessages.h"
#include "base/StockEntry.h"
#include "base/StockKey.h"
#include "base/SysPath.h"
#include "html/HtmlWnd.h"
#include "grid/rightpanel/DefRightBase.h"
#include "market/StockLookup.h"
#include "market/StockOfKey.h"
#include "market/MarketTable.h"
#include "base/DragData.h"
#include "chart/pageview/CommRelay.h"
#include "pages/ThemedPopupMenu.h"

// Runs a side panel in which one command number ties together a strip tab, an optional side window
// and a small figure of the panel page. A command arrives from a tab click, a menu, an archive or
// a page switch; the side window is made if needed, told the shown security, and the figure is
// switched. The panel page answers through OnPageCommand, which shows, places or hides the side
// window. The view owns the side windows in m_tabWindows and the web window in m_pWeb, while
// m_nTabCommand decides which side window gets arrow keys and the wheel.
IMPLEMENT_DYNCREATE(CViewRight, CViewCutPage)

BEGIN_MESSAGE_MAP(CViewRight, CViewCutPage)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_MOUSEWHEEL()
    ON_WM_GETDLGCODE()
    ON_REGISTERED_MESSAGE(g_nMsgTabActiveChange, OnChangeActiveTab)
    ON_COMMAND_EX_RANGE(RIGHT_VIEW_FIRST_COMMAND, RIGHT_VIEW_LAST_COMMAND, OnRightViewCommand)
    ON_COMMAND_RANGE(PANEL_COMMAND_FIRST, PANEL_COMMAND_LAST, OnBrokerNameCommand)
END_MESSAGE_MAP()

namespace {

const UINT WHEEL_MARK = 0xF000;   // the wheel reaches the page view base as forwarded
const int RELAY_COMMAND_STOCK = 34; // the linked views take the security

CString CommandKey(UINT nCommand)
{
    CString strKey;
    strKey.Format("%i", (int)nCommand);
    return strKey;
}

BOOL IsLiveWindow(const CWnd* pWnd)
{
    return pWnd != NULL && pWnd->m_hWnd != NULL && ::IsWindow(pWnd->m_hWnd);
}

BOOL IsWindowCommand(UINT nCommand)
{
    return nCommand >= RIGHT_TAB_FINANCE && nCommand <= RIGHT_TAB_LAST_WINDOW;
}

// Takes ownership of pWnd. The C++ object is deleted here even when its window is already gone, so
// a class passed in must not delete itself when its window is destroyed.
void DestroyAndDelete(CWnd* pWnd)
{
    if (pWnd == NULL)
        return;
    if (IsLiveWindow(pWnd))
        pWnd->DestroyWindow();
    delete pWnd;
}

} // namespace

CViewRight::CViewRight() : m_tabWindows(10), m_pWeb(NULL), m_nTabCommand(RIGHT_VIEW_FIRST_COMMAND)
{
    m_nPageType = RIGHT_VIEW_PAGE_TYPE;
}

CViewRight::~CViewRight()
{
    // Windows left when the view went without its WM_DESTROY.
    for (POSITION pos = m_tabWindows.GetStartPosition(); pos != NULL;)
    {
        CString strKey;
        void* p = NULL;
        // GetNextAssoc moves pos on before the window is deleted, and the map itself is not
        // changed until RemoveAll.
        m_tabWindows.GetNextAssoc(pos, strKey, p);
        DestroyAndDelete((CWnd*)p);
    }
    m_tabWindows.RemoveAll();
}

CTabRight* CViewRight::GetTabRight() const
{
    // The base's bar pointer can hold another kind of tab bar, so the runtime class is checked
    // before the cast.
    return m_pBottomTabBar != NULL && m_pBottomTabBar->IsKindOf(RUNTIME_CLASS(CTabRight)) ? (CTabRight*)m_pBottomTabBar
                                                                                           : NULL;
}

StockEntry* CViewRight::GetShownStock()
{
    CCutBase* pPanel = GetRightPanelPage();
    return pPanel != NULL ? pPanel->GetStock() : NULL;
}

// --- side windows ------------------------------------------------------------------------------

int CViewRight::RegisterTabWindow(UINT nCommand, CWnd* pWnd)
{
    if (pWnd == NULL)
        return 0;
    // The first window registered for a command stays. A later one is destroyed at once, so after
    // a 0 result the caller must not use its pointer again.
    if (FindTabWindow(nCommand) != NULL)
    {
        DestroyAndDelete(pWnd);
        return 0;
    }
    m_tabWindows.SetAt(CommandKey(nCommand), pWnd);
    return 1;
}

CWnd* CViewRight::FindTabWindow(UINT nCommand) const
{
    void* p = NULL;
    return m_tabWindows.Lookup(CommandKey(nCommand), p) ? (CWnd*)p : NULL;
}

// Gives null for a command without a side window and for one whose window is dead; keys and wheel
// then fall through to the panel page.
CWnd* CViewRight::CurrentTabWindow() const
{
    CWnd* pWnd = FindTabWindow(m_nTabCommand);
    return IsLiveWindow(pWnd) ? pWnd : NULL;
}

// --- window --------------------------------------------------------------------------------------

int CViewRight::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CViewCutPage::OnCreate(lpcs) == -1)
        return -1;
    ShowTabBar(VIEW_LAYOUT_TAB_BAR, NULL);
    return 0;
}

int CViewRight::ShowTabBar(DWORD, CPimCoolTab*)
{
    // An existing bar counts as success, so repeated calls do not make a second strip.
    if (m_pBottomTabBar != NULL)
        return 1;
    if (m_hWnd == NULL)
        return 0;
    CTabRight* pStrip = new CTabRight;
    if (!pStrip->Create(this, RIGHT_VIEW_TAB_STYLE, (UINT)-1) || pStrip->m_hWnd == NULL)
    {
        delete pStrip;
        return 0;
    }
    // The page view base keeps the strip along the bottom of the view.
    m_pBottomTabBar = pStrip;
    m_dwLayoutOptions |= VIEW_LAYOUT_TAB_BAR;
    return 1;
}

void CViewRight::OnInitialUpdate()
{
    CViewCutPage::OnInitialUpdate();
    ShowRightPanelPage(NULL);
    CString strFile;
    GetFilterMenuPath(strFile);
    if (GetIniInt("选项", "右边小图只显示ie页面", 0, strFile) != 0 && GetRightPanelPage() != NULL)
    {
        ShowSmallFigure(RIGHT_TAB_WEB);
        AddOptions(RIGHT_VIEW_WEB_ONLY_OPTION, 0);
    }
}

void CViewRight::OnDestroy()
{
    for (POSITION pos = m_tabWindows.GetStartPosition(); pos != NULL;)
    {
        CString strKey;
        void* p = NULL;
        m_tabWindows.GetNextAssoc(pos, strKey, p);
        DestroyAndDelete((CWnd*)p);
    }
    // Emptying the map here leaves the destructor nothing to delete a second time.
    m_tabWindows.RemoveAll();
    WebWindowCommand(HTML_WINDOW_DESTROY);
    CViewCutPage::OnDestroy();
}

void CViewRight::LayoutPage(RECT rect, int nValue)
{
    CViewCutPage::LayoutPage(rect, nValue);
    if (IsLiveWindow(m_pBottomTabBar))
        m_pBottomTabBar->Invalidate(FALSE);
}

void CViewRight::SerializeContent(CArchive& ar)
{
    CViewCutPage::SerializeContent(ar);
    if (ar.IsStoring())
    {
        // Stored as a LONG directly after the base's content; loading must read the same type at
        // the same place.
        ar << (LONG)m_nTabCommand;
        return;
    }
    LONG lCommand = 0;
    ar >> lCommand;
    // A stored number outside the command range is dropped and the current tab stays. A valid one
    // goes through the full command path, so strip, side window and figure agree again.
    if (lCommand >= RIGHT_VIEW_FIRST_COMMAND && lCommand <= RIGHT_VIEW_LAST_COMMAND)
        OnLinkedViewCommand((UINT)lCommand);
}

// --- tabs and commands -----------------------------------------------------------------------

int CViewRight::ShowSmallFigure(UINT nCommand)
{
    CCutRMainManager* pManager = dynamic_cast<CCutRMainManager*>(GetRightPanelPage());
    return pManager != NULL ? pManager->ShowSmallFigure((int)nCommand) : 0;
}

int CViewRight::OnLinkedViewCommand(UINT nCommand)
{
    // Unlike OnTabSelected, this path starts without a click, so it has to move the strip's
    // selection itself. A command that has no tab leaves the selection alone but still switches
    // the figure.
    m_nTabCommand = nCommand;
    CTabRight* pStrip = GetTabRight();
    if (pStrip != NULL)
    {
        const int n = pStrip->FindTabById(nCommand);
        if (n >= 0)
            pStrip->SetCurSel(n, TRUE);
    }
    // The upper bound is exclusive here but inclusive in IsWindowCommand: the window of
    // RIGHT_TAB_LAST_WINDOW is not made at this point, yet it is told the security if one is
    // registered.
    if (nCommand >= RIGHT_TAB_FINANCE && nCommand < RIGHT_TAB_LAST_WINDOW && FindTabWindow(nCommand) == NULL &&
        pStrip != NULL)
        pStrip->CreateTabWindow(this, nCommand, -1);
    if (IsWindowCommand(nCommand))
        TellPanel(nCommand, NULL);
    ShowSmallFigure(nCommand);
    if (m_hWnd != NULL)
        CWnd::Invalidate(FALSE);
    return 1;
}

void CViewRight::OnBrokerNameCommand(UINT nID)
{
    OnPanelCommand(nID);
    if (m_hWnd != NULL)
        CWnd::Invalidate(FALSE);
}

BOOL CViewRight::OnRightViewCommand(UINT nID)
{
    OnLinkedViewCommand(nID);
    return TRUE;
}

LRESULT CViewRight::OnChangeActiveTab(WPARAM wParam, LPARAM lParam)
{
    const CoolTabNotify* pNotify = (const CoolTabNotify*)lParam;
    if (pNotify == NULL)
        return 0;
    const int nIndex = (int)(INT_PTR)wParam;
    // The notification's code equal to the new index means nothing changed, so the side window and
    // figure are not set up again.
    if (nIndex == pNotify->nCode)
        return 0;
    return OnTabSelected(nIndex, pNotify->nCode);
}

int CViewRight::OnTabSelected(int nIndex, int nCode)
{
    if (nCode == -2 || nCode == -3 || nCode == -5 || nCode == -6)
        return 0;
    CTabRight* pStrip = GetTabRight();
    if (pStrip == NULL)
        return 0;
    const UINT nCommand = pStrip->GetTabId(nIndex);
    // An id of 0 stands for no usable tab; stopping here keeps m_nTabCommand at its last valid
    // command.
    if (nCommand == 0)
        return 0;
    // A tab whose side table was not made yet gets it now.
    if (nCommand >= RIGHT_TAB_FINANCE && nCommand < RIGHT_TAB_LAST_WINDOW && FindTabWindow(nCommand) == NULL)
        pStrip->CreateTabWindow(this, nCommand, -1);
    if (IsWindowCommand(nCommand))
        TellPanel(nCommand, NULL);
    ShowSmallFigure(nCommand);
    m_nTabCommand = nCommand;
    if (m_hWnd != NULL)
        CWnd::Invalidate(FALSE);
    return 1;
}

int CViewRight::WebWindowCommand(LPARAM lRequest)
{
    switch (lRequest)
    {
    case HTML_WINDOW_CREATE:
    {
        if (IsLiveWindow(m_pWeb))
            return 1;
        // An object may remain after its window died; it is freed before a new one takes its
        // place.
        DestroyAndDelete(m_pWeb);
        m_pWeb = NULL;
        if (m_hWnd == NULL)
            return 0;
        CString strFile;
        GetFilterMenuPath(strFile);
        CString strPage = GetIniString("选项", "右边小图htm", "right.htm", strFile);
        // Only a bare file name gets the settings folder in front. "right.htm" is prefixed, while
        // a value with a colon or a slash, such as a full path, is used as it stands.
        if (strPage.Find(':') < 0 && strPage.Find('\\') < 0 && strPage.Find('/') < 0)
            strPage = GetSysPath(SYSPATH_SETTING) + strPage;
        CHtmlWnd* pWeb = new CHtmlWnd;
        const RECT rect = {0, 0, 0, 0};
        // m_pWeb is set only after Create succeeds, so a failed attempt leaves it null and a later
        // request can try again.
        if (!pWeb->Create(this, rect, HTML_WINDOW_ID, WS_CHILD | WS_VISIBLE))
        {
            delete pWeb;
            return 0;
        }
        m_pWeb = pWeb;
        m_pWeb->Navigate(strPage);
        return 1;
    }
    case HTML_WINDOW_DESTROY:
        DestroyAndDelete(m_pWeb);
        m_pWeb = NULL;
        return 0;
    default:
        // 0, HTML_WINDOW_SHOW and the page's record of a switch to the web
        // figure show it.
        if (IsLiveWindow(m_pWeb))
            m_pWeb->ShowWindow(lRequest == HTML_WINDOW_HIDE ? SW_HIDE : SW_SHOW);
        break;
    }
    return IsLiveWindow(m_pWeb) ? 1 : 0;
}

int CViewRight::OnPageCommand(int nCode, LPARAM lObject)
{
    if (nCode == SMALL_FIGURE_HTML)
        return WebWindowCommand(lObject);
    if (!IsWindowCommand((UINT)nCode))
        return CViewCutPage::OnPageCommand(nCode, lObject);
    CWnd* pWnd = FindTabWindow((UINT)nCode);
    // The command belongs to a side window even if none is alive, so it counts as handled and is
    // not passed to the base.
    if (!IsLiveWindow(pWnd))
        return 1;
    const SmallFigureRecord* pRecord = (const SmallFigureRecord*)lObject;
    // A null record is the request to hide. The window is disabled as well, so that it takes no
    // input while hidden.
    if (pRecord == NULL)
    {
        if (pWnd->IsWindowVisible())
        {
            pWnd->ShowWindow(SW_HIDE);
            pWnd->EnableWindow(FALSE);
        }
        return 1;
    }
    if (!pWnd->IsWindowVisible())
    {
        pWnd->ShowWindow(SW_SHOW);
        pWnd->EnableWindow(TRUE);
    }
    // The record's own command: the side table builds its request.
    if (pRecord->pRequest != NULL && pRecord->pRequest->nPanelId == nCode)
    {
        // The window's message result is taken as the packet pointer. Placement and the security
        // are skipped, since this call only builds a request.
        pRecord->pRequest->pPacket = (BYTE*)pWnd->SendMessage(g_nMsgParentMsg, (WPARAM)nCode, (LPARAM)pRecord->pRequest);
        return 1;
    }
    // The panel page places the window in its own (logical) units.
    CRect rect(pRecord->rect);
    // An empty rectangle leaves the window where it is; the security is still passed on below.
    if (!rect.IsRectEmpty())
    {
        LogicalToDeviceRect(&rect);
        pWnd->MoveWindow(&rect, TRUE);
    }
    TellPanel((UINT)nCode, pRecord->pStock);
    return 1;
}

void CViewRight::TellPanel(UINT nCommand, StockEntry* pStock)
{
    CDefRightBase* pPanel = dynamic_cast<CDefRightBase*>(FindTabWindow(nCommand));
    // Without a security of its own the call falls back to the one on the panel page, which may
    // itself be null.
    if (pPanel != NULL && IsLiveWindow(pPanel))
        pPanel->OnPanelCommand(nCommand, pStock != NULL ? pStock : GetShownStock());
}

void CViewRight::StepTab(int nStep)
{
    CTabRight* pStrip = GetTabRight();
    const int nCount = pStrip != NULL ? pStrip->GetItemCount() : 0;
    if (nCount <= 0)
        return;
    // The step wraps at both ends. With 5 tabs, +1 from index 4 gives 5 and becomes 0, and -1 from
    // index 0 gives -1 and becomes 4.
    int n = pStrip->GetCurSel() + nStep;
    if (n >= nCount)
        n = 0;
    else if (n < 0)
        n = nCount - 1;
    pStrip->SetCurSel(n, TRUE);
    pStrip->Invalidate(FALSE);
    // The code -1 can't equal n, which is 0 or more here, and is not among the codes OnTabSelected
    // ignores, so the message runs the same path as a click.
    CoolTabNotify notify = {-1, pStrip};
    SendMessage(g_nMsgTabActiveChange, (WPARAM)n, (LPARAM)&notify);
}

// --- securities ------------------------------------------------------------------------------

int CViewRight::ChangeStock(StockEntry* pEntry, int, int, CPtrArray*)
{
    // Exchange indexes are refused, so the panel keeps its last security. The result is 0 in every
    // case and does not tell whether the security was set.
    if (HasReportTable() || pEntry == NULL || IsExchangeIndex(pEntry->m_key.wMarketType))
        return 0;
    CCutBase* pPanel = GetRightPanelPage();
    if (pPanel != NULL)
        pPanel->SetStock(pEntry);
    return 0;
}

int CViewRight::OpenPageInPane(int nPageType, StockEntry* pStock, int nFlag, CViewCutPage* pView)
{
    if (TestOptions(VIEW_OPTION_SPECIAL) || TestOptions(VIEW_OPTION_EMBEDDED))
        return CViewCutPage::OpenPageInPane(nPageType, pStock, nFlag, pView);
    return 1;
}

int CViewRight::OnWizardChoice(int nKind, DragDataParam* pChoice)
{
    if (nKind != WIZARD_KEY_DATA || pChoice == NULL || pChoice->lKind == 0x1001)
        return 0;
    if (!IsSameMarketClass(pChoice->key.wMarketType, GetStockInfo()->key.wMarketType))
        return WIZARD_CHOICE_DECLINED;
    return ProcessKey(VK_RETURN, WIZARD_KEY_DATA, 0);
}

// --- page switch and records -------------------------------------------------------------------

short CViewRight::SwitchPage(StockInfoRecord* pInfo, int nLookUp, int nNotifyMain, int nHint, int nForceTrend)
{
    const short nResult = CViewCutPage::SwitchPage(pInfo, nLookUp, nNotifyMain, nHint, nForceTrend);
    // The switch clears the view's figures: the panel page comes back, on
    // the record's security.
    StockEntry* pEntry = pInfo != NULL ? FindStockByKey(&pInfo->key, TRUE) : NULL;
    // An existing panel page is registered again and made current instead of being rebuilt; the
    // page type is restored because the switch may have changed it.
    if (CCutBase* pPanel = GetRightPanelPage())
    {
        pPanel->RegisterWithView(this, 1);
        m_pCurrentPage = pPanel;
        m_nPageType = RIGHT_VIEW_PAGE_TYPE;
    }
    else
        ShowRightPanelPage(pEntry);
    if (pEntry != NULL)
        ChangeStock(pEntry, 0, 0, NULL);
    CTabRight* pStrip = GetTabRight();
    // With a hint or without a record the strip keeps its tabs and stays as it was.
    if (pStrip == NULL || nHint != 0 || pInfo == NULL)
        return nResult;
    const UINT nCommand = (UINT)pInfo->lKindWord;
    if (nCommand >= RIGHT_VIEW_FIRST_COMMAND && nCommand <= RIGHT_TAB_LAST)
    {
        // The strip is rebuilt with this single tab before the command runs, so that
        // OnLinkedViewCommand can find and select it.
        CArray<UINT, UINT> ids;
        ids.Add(nCommand);
        pStrip->ClearTabs();
        pStrip->InitTabs(this, &ids);
        OnLinkedViewCommand(nCommand);
    }
    // Option and layout bit are cleared before RelayoutPage, so that the new layout no longer
    // counts the strip.
    RemoveOptions(VIEW_LAYOUT_TAB_BAR, 0);
    m_dwLayoutOptions &= ~(DWORD)VIEW_LAYOUT_TAB_BAR;
    if (IsLiveWindow(pStrip))
        pStrip->ShowWindow(SW_HIDE);
    // The page takes the strip's room.
    if (m_hWnd != NULL)
        RelayoutPage(0);
    return nResult;
}

StockInfoRecord* CViewRight::GetCurrentStockInfo()
{
    CCutRMainManager* pManager = dynamic_cast<CCutRMainManager*>(GetRightPanelPage());
    CCutRBottom* pBottom = pManager != NULL ? pManager->GetBottomPage() : NULL;
    StockEntry* pShown = pBottom != NULL ? pBottom->GetStock() : NULL;
    if (pShown != NULL && pShown->m_key.wMarketType != 0)
    {
        // The record takes the key of the security really shown in the bottom page, so callers get
        // that one and not the last one switched to.
        m_record.key = pShown->m_key;
        return &m_record;
    }
    if (CViewCutPage* pLinked = GetLinkedView())
        if (pLinked != this)
            return pLinked->GetCurrentStockInfo();
    return CViewCutPage::GetCurrentStockInfo();
}

int CViewRight::QueryCommand(UINT nCommand)
{
    if (nCommand != RIGHT_TAB_COST)
        return -1;
    CTabRight* pStrip = GetTabRight();
    const int n = pStrip != NULL ? pStrip->FindTabById(RIGHT_TAB_COST) : -1;
    if (n >= 0)
        pStrip->SetCurSel(n, TRUE);
    return RIGHT_TAB_COST;
}

// --- keys and wheel ------------------------------------------------------------------------

int CViewRight::ProcessKey(UINT nKey, UINT nRepeat, UINT nFlags)
{
    // The parent gets the plus or minus key first; with a strip present the same key then also
    // steps the tab below.
    if (nKey == VK_ADD || nKey == VK_SUBTRACT)
    {
        CWnd* pParent = GetParent();
        if (pParent != NULL)
            pParent->SendMessage(WM_KEYDOWN, nKey, MAKELPARAM(nRepeat, nFlags));
    }
    // Function keys go directly to CKqBaseView, past the tab handling and the security keys.
    if (nKey >= VK_F1 && nKey <= VK_F24)
        return CKqBaseView::ProcessKey(nKey, nRepeat, nFlags);
    if (GetTabRight() != NULL)
    {
        if (nKey == VK_UP || nKey == VK_DOWN)
        {
            // A live side window takes the arrow keys alone. Only without one is the panel page
            // asked, and if it returns 0 the key goes on to ProcessSecurityKey.
            if (CWnd* pWnd = CurrentTabWindow())
            {
                pWnd->SendMessage(WM_KEYDOWN, nKey, MAKELPARAM(nRepeat, nFlags));
                return 1;
            }
            CCutBase* pPanel = GetRightPanelPage();
            if (pPanel != NULL && pPanel->OnKeyDown(nKey, nRepeat, nFlags, this) != 0)
                return 1;
        }
        else if (nKey == VK_ADD || nKey == VK_SUBTRACT)
        {
            StepTab(nKey == VK_ADD ? 1 : -1);
            return 1;
        }
    }
    return ProcessSecurityKey(nKey, nRepeat, nFlags);
}

int CViewRight::ProcessSecurityKey(UINT nKey, UINT nRepeat, UINT nFlags)
{
    // Only a view opened as content of its own (a unit's), with its panel
    // page, in a page frame chooses securities by key.
    if (!TestOptions(RIGHT_VIEW_OWN_CONTENT_OPTION) || GetRightPanelPage() == NULL || GetChildFrame() == NULL)
        return 0;
    StockEntry* pEntry = NULL;
    switch (nKey)
    {
    case VK_RETURN:
    {
        const DragDataParam* pData = GetDragData();
        const int nLength = pData != NULL ? (int)strlen(pData->szText) : 0;
        // Texts of one or two characters are not looked up as securities; the base gets the Enter.
        if (nLength == 1 || nLength == 2)
            return CKqBaseView::ProcessKey(nKey, nRepeat, nFlags);
        pEntry = FindStockByKeyOrCurrent(NULL, 0);
        // Text search is the fallback, pinyin first and then name. nLength above 0 also guarantees
        // that pData is not null.
        if (pEntry == NULL && nLength > 0)
        {
            pEntry = FindStock(pData->szText, 0, TEXT_SEARCH_PINYIN, FALSE);
            if (pEntry == NULL)
                pEntry = FindStock(pData->szText, 0, TEXT_SEARCH_NAME, FALSE);
        }
        break;
    }
    case VK_ESCAPE:
        GoBack();
        return 1;
    case VK_PRIOR:
    case VK_NEXT:
        pEntry = GetNeighbourStock(GetShownStock(), nKey == VK_NEXT ? 1 : 0);
        break;
    default:
        return 0;
    }
    // Nothing has been changed up to here, so a failed search or an exchange index leaves panel,
    // record and linked views as they were.
    if (pEntry == NULL || IsExchangeIndex(pEntry->m_key.wMarketType))
        return 0;
    // The panel page is set first, then the record and the open side window, and the linked views
    // are told last, when this view already shows the new security.
    GetRightPanelPage()->SetStock(pEntry);
    m_record.key = pEntry->m_key;
    if (IsWindowCommand(m_nTabCommand))
        TellPanel(m_nTabCommand, pEntry);
    GetCommRelay().RelayViewRequest(this, RELAY_COMMAND_STOCK, pEntry);
    return 1;
}

UINT CViewRight::OnGetDlgCode()
{
    return DLGC_WANTARROWS | DLGC_WANTCHARS;
}

BOOL CViewRight::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    if (HandlePanelWheel(nFlags, zDelta, pt))
        return TRUE;
    // Only a wheel turn the panel did not use reaches the base, and it carries the mark.
    return CViewCutPage::OnMouseWheel(nFlags | WHEEL_MARK, zDelta, pt);
}

int CViewRight::HandlePanelWheel(UINT, short zDelta, CPoint pt)
{
    if (CWnd* pWnd = CurrentTabWindow())
    {
        CRect rect;
        pWnd->GetWindowRect(&rect);
        // Both the window rectangle and pt are in screen coordinates. A pointer outside the side
        // window leaves the wheel to the base.
        if (!rect.PtInRect(pt))
            return 0;
        // Each full notch becomes one arrow key: a zDelta of -240 sends VK_DOWN twice. A delta
        // below 120 sends none but still counts as handled.
        const int nNotches = (zDelta < 0 ? -zDelta : zDelta) / WHEEL_DELTA;
        for (int i = 0; i < nNotches; ++i)
            pWnd->SendMessage(WM_KEYDOWN, zDelta > 0 ? VK_UP : VK_DOWN, 0);
        return 1;
    }
    CCutRMainManager* pManager = dynamic_cast<CCutRMainManager*>(GetRightPanelPage());
    if (pManager == NULL)
        return 0;
    POINT ptClient = pt;
    // The point goes from screen to client and then to logical units; the second conversion needs
    // client coordinates.
    ScreenToClient(&ptClient);
    DeviceToLogicalPoint(&ptClient);
    return pManager->OnMouseWheel(zDelta, ptClient) != 0 ? 1 : 0;
}
