// CDlgToolBarInfoTree: creation, pages and tabs, answers, tips.
#include "toolbars/DlgToolBarInfoTree.h"
#include "toolbars/DockBarCache.h"
#include "toolbars/NewsTreeHooks.h"
#include "base/CommEventRecord.h"
#include "base/FormulaDllMessage.h"
#include "base/IniFile.h"
#include "base/PictureList.h"
#include "base/RegisteredMessages.h"
#include "base/SysPath.h"
#include "base/TextField.h"
#include "base/UserServiceInfo.h"
#include "base/ZizeDavDll.h"
#include "controls/DisplayColors.h"
#include "controls/KitPageLink.h"
#include "controls/TreeSelectionColors.h"
#include "fw/DockBar.h"

namespace {

// TAB_CODE_ values are compared with the first int of a tab notification, TAB_KEY_ values with the
// key of a tab item. ANSWER_FILE_NAME_AT is a byte offset into an answer packet, so the name field
// ends at byte 224 + 192 = 416.
enum
{
    FORMULA_PAGE_OPERATION = 1024,
    INFO_TREE_STYLE = WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_SHOWSELALWAYS | TVS_INFOTIP,
    TAB_CODE_ITEM_CLICK = -3,
    TAB_CODE_ITEM_RBUTTON = -5,
    TAB_CODE_IGNORED = -6,
    TAB_CODE_NO_SHOW = -2,
    TAB_CODE_RBUTTON_NONE = -7,
    TAB_KEY_CLOSE = 0x2000,
    TAB_KEY_LIST = 0x1000,
    ANSWER_INFO_TREE = 0x0505,
    ANSWER_SELECTION = 0x0506,
    ANSWER_FILE_NAME_AT = 224,
    ANSWER_FILE_NAME_SIZE = 192,
    CMD_INFO_TREE = 28508,
    TIP_WIDTH = 400,
    TIP_HEIGHT = 300,
};

// Entries of the hook table may be unset, so each caller tests a pointer before calling through
// it.
const NewsTreeHooks& Hooks()
{
    return g_newsTreeHooks;
}

// The code of a tab-strip notification: the first int its record holds.
int TabCode(LPARAM lParam)
{
    // Without a record the code is 0, which equals none of the TAB_CODE_ values, so OnTabChange
    // then takes wParam as a tab index.
    int nCode = 0;
    if (lParam != 0)
        memcpy(&nCode, (const void*)lParam, sizeof(nCode));
    return nCode;
}

BOOL StartsWithNoCase(const CString& strText, LPCSTR lpszStart)
{
    const int n = (int)strlen(lpszStart);
    return strText.GetLength() >= n && strText.Left(n).CompareNoCase(lpszStart) == 0;
}

// A tip address of the user-service tables, "width,height,address": taken
// only as an http or https address, its size within the screen.
BOOL ParseTipAddress(const CString& strEntry, int& nWidth, int& nHeight, CString& strAddress)
{
    // For an entry that starts "640,480," nFirst is 3 and nSecond is 7, so Mid(4, 3) yields "480".
    // Commas after the second one stay in the address.
    const int nFirst = strEntry.Find(',');
    const int nSecond = nFirst < 0 ? -1 : strEntry.Find(',', nFirst + 1);
    if (nSecond < 0)
        return FALSE;
    nWidth = atoi(strEntry.Left(nFirst));
    nHeight = atoi(strEntry.Mid(nFirst + 1, nSecond - nFirst - 1));
    strAddress = strEntry.Mid(nSecond + 1);
    strAddress.Trim();
    if (!StartsWithNoCase(strAddress, "http://") && !StartsWithNoCase(strAddress, "https://"))
        return FALSE;
    // TipOfItem joins its fields with semicolons, so an address that held one would no longer end
    // at the first semicolon of the tip string.
    if (strAddress.FindOneOf(" \t\r\n;") >= 0)
        return FALSE;
    const int cxScreen = ::GetSystemMetrics(SM_CXSCREEN);
    const int cyScreen = ::GetSystemMetrics(SM_CYSCREEN);
    // atoi gives 0 for text that is no number, so a missing, zero or negative size becomes 400 by
    // 300. The screen limit comes afterwards: a width of 5000 on a 1920 pixel screen becomes 1920.
    // A metric of 0 means the call failed, and no limit is applied.
    if (nWidth <= 0)
        nWidth = TIP_WIDTH;
    if (nHeight <= 0)
        nHeight = TIP_HEIGHT;
    if (cxScreen > 0 && nWidth > cxScreen)
        nWidth = cxScreen;
    if (cyScreen > 0 && nHeight > cyScreen)
        nHeight = cyScreen;
    return TRUE;
}

// Returns the pointer the map itself holds, not a copy, or NULL when the name is absent.
const UserServiceItem* FindServiceEntry(const CMapStringToPtr& map, const CString& strName)
{
    void* p = NULL;
    return map.Lookup(strName, p) ? (const UserServiceItem*)p : NULL;
}

} // namespace

CControlBar* MakeInfoTreeDockBar(CFrameWnd* pFrame, CWnd*, UINT nKind)
{
    if (pFrame == NULL)
        return NULL;
    CDlgToolBarInfoTree* pBar = new CDlgToolBarInfoTree;
    if (!pBar->Create(NULL, pFrame, DOCKBAR_CONTROL_ID, GetDockBarStyle(nKind)))
    {
        delete pBar;
        return NULL;
    }
    // EnableDocking has to come before DockControlBar, which relies on the dock context it
    // creates.
    pBar->EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
    pFrame->DockControlBar(pBar, UX_DOCKBAR_LEFT);
    return pBar;
}

IMPLEMENT_DYNCREATE(CDlgToolBarInfoTree, CUxControlBarPim)

BEGIN_MESSAGE_MAP(CDlgToolBarInfoTree, CUxControlBarPim)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_REGISTERED_MESSAGE(g_nMsgCommData, OnCommData)
    ON_REGISTERED_MESSAGE(g_nMsgTabActiveChange, OnTabChange)
    ON_REGISTERED_MESSAGE(g_nMsgTabRButtonUp, OnTabRButtonUp)
    ON_NOTIFY(TVN_GETINFOTIP, INFOBAR_TREE_ID, OnGetInfoTip)
END_MESSAGE_MAP()

CDlgToolBarInfoTree::CDlgToolBarInfoTree()
    : m_pInfoTree(NULL), m_pFormulaPage(NULL), m_pStockTree(NULL), m_pTabBar(NULL), m_pCurPage(NULL),
      m_pTipWnd(NULL), m_nTipTimer(-1), m_hHoverItem(NULL)
{
    // With this flag CControlBar::PostNcDestroy deletes the object, so a bar must be made with
    // new, and pointers to it are dead once its window is destroyed.
    m_bAutoDelete = TRUE;
}

CDlgToolBarInfoTree::~CDlgToolBarInfoTree()
{
    // The windows went with the bar's; the objects are the bar's.
    delete m_pInfoTree;
    delete m_pStockTree;
    delete m_pTabBar;
    // Attach does not subclass, so this CWnd is not told when its window dies and still holds the
    // old handle. Detach clears it first; otherwise the CWnd destructor would try to destroy that
    // handle.
    if (m_pFormulaPage != NULL)
    {
        m_pFormulaPage->Detach();
        delete m_pFormulaPage;
    }
}

void CDlgToolBarInfoTree::PostNcDestroy()
{
    // The bar leaves the cache before the base call, because that call may delete this object and
    // no member can be used after it.
    ForgetDockBar(this);
    CUxControlBarPim::PostNcDestroy();
}

SIZE* CDlgToolBarInfoTree::GetDefaultSize(SIZE* pSize)
{
    if (pSize != NULL)
    {
        pSize->cx = 127;
        pSize->cy = 200;
    }
    return pSize;
}

int CDlgToolBarInfoTree::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CUxControlBarPim::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The tab bar comes before the pages, since CreateFormulaPage and CreateInfoPage add a tab
    // only when m_pTabBar is set.
    if (Hooks().pfnNewTabBar != NULL)
        m_pTabBar = Hooks().pfnNewTabBar(this);
    CreateFormulaPage();
    SelectPage(m_pFormulaPage, FALSE);
    const CString strProfile = GetSysPath(SYSPATH_SETTING) + "Torquelin.ini";
    // The switch defaults to 1, so the info page is left out only when the ini file says 0.
    if (GetIniInt("资讯开关", "资讯开关", 1, strProfile) != 0)
        CreateInfoPage();
    SelectPage(m_pInfoTree, FALSE);
    if (m_pTabBar != NULL && Hooks().pfnSelectTab != NULL)
        Hooks().pfnSelectTab(m_pTabBar, 0);
    // Listening starts once the pages exist, so an answer finds them ready; OnDestroy ends it with
    // the same hook and FALSE.
    if (Hooks().pfnListenCommData != NULL)
        Hooks().pfnListenCommData(this, TRUE);
    return 0;
}

void CDlgToolBarInfoTree::CreateFormulaPage()
{
    CZizeDavDll* pDll = GetZizeDavDll();
    // A second call does nothing, so the page cannot be opened or added twice.
    if (pDll == NULL || m_pFormulaPage != NULL)
        return;
    FormulaDllMessage message(FORMULA_PAGE_OPERATION);
    message.pOwner = (void*)m_hWnd;
    HWND hPage = pDll->OpenExpress(0, &message);
    if (hPage == NULL || !::IsWindow(hPage))
        return;
    m_pFormulaPage = new CWnd;
    // The page window is created by the DLL; the CWnd only wraps its handle so that it can be
    // handled like the other pages.
    m_pFormulaPage->Attach(hPage);
    m_arrPages.Add(m_pFormulaPage);
    if (m_pTabBar == NULL)
        return;
    // The page is held as a plain CWnd rather than a CTreeCtrl, so the tree messages are sent
    // directly, as ShowPage does too.
    m_pFormulaPage->SendMessage(TVM_SETBKCOLOR, 0, (LPARAM)DisplayColorMember(KIT_COLOR_INFO_BACKGROUND));
    m_pFormulaPage->SendMessage(TVM_SETTEXTCOLOR, 0, (LPARAM)DisplayColorMember(KIT_COLOR_INFO_TEXT));
    if (CFont* pFont = DisplayFontMember(KIT_FONT_INFO_BROWSING))
        m_pFormulaPage->SendMessage(WM_SETFONT, (WPARAM)pFont->GetSafeHandle(), TRUE);
    if (Hooks().pfnAddTab != NULL)
        Hooks().pfnAddTab(m_pTabBar, "公式", m_pFormulaPage, INFOBAR_PAGE_FORMULA);
}

void CDlgToolBarInfoTree::CreateInfoPage()
{
    if (Hooks().pfnNewTree == NULL)
        return;
    CTreeCtrl* pTree = Hooks().pfnNewTree(NEWSTREE_HOST_INFO_TAB);
    if (pTree == NULL)
        return;
    // The tree starts with an empty rectangle and gets its real size from RecalcLayout when it
    // becomes the current page.
    if (!pTree->Create(INFO_TREE_STYLE, CRect(0, 0, 0, 0), this, INFOBAR_TREE_ID))
    {
        delete pTree;
        return;
    }
    // Set only after the window exists; on a failed creation it stays NULL, which the other
    // methods test for.
    m_pInfoTree = pTree;
    if (CPictureList* pImages = GetDisplaySettings()->GetPictureList())
        pTree->SetImageList(pImages, TVSIL_NORMAL);
    m_arrPages.Add(pTree);
    if (m_pTabBar != NULL && Hooks().pfnAddTab != NULL)
        Hooks().pfnAddTab(m_pTabBar, "资讯", pTree, INFOBAR_PAGE_INFO);
    // The hook is called before DeleteAllItems, while the tree still has its items.
    if (Hooks().pfnDeleteAllNodeData != NULL)
        Hooks().pfnDeleteAllNodeData(pTree, NULL);
    pTree->DeleteAllItems();
    LoadTree();
}

void CDlgToolBarInfoTree::OnDestroy()
{
    // Listening stops first, so that no answer is handed to a bar being taken down.
    if (Hooks().pfnListenCommData != NULL)
        Hooks().pfnListenCommData(this, FALSE);
    if (m_pTipWnd != NULL && m_pTipWnd->GetSafeHwnd() != NULL)
        m_pTipWnd->DestroyWindow();
    m_pTipWnd = NULL;
    // Has to run while m_hWnd is still valid, because CancelHover needs the window to kill the
    // timer.
    CancelHover();
    // Only the list is emptied here; the page objects live on until the destructor deletes them.
    m_arrPages.RemoveAll();
    m_pCurPage = NULL;
    CUxControlBarPim::OnDestroy();
}

void CDlgToolBarInfoTree::RecalcLayout()
{
    if (m_hWnd == NULL)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    int nTop = 0;
    if (m_pTabBar != NULL && m_pTabBar->GetSafeHwnd() != NULL)
    {
        // The page gets what the tab strip leaves: with a client height of 200 and a strip of 20
        // it starts at 20 and is 180 high. Without a tab bar it starts at 0. If the strip is
        // taller than the client, the height is held at 0.
        nTop = Hooks().pfnGetTabBarHeight != NULL ? Hooks().pfnGetTabBarHeight(m_pTabBar) : 0;
        m_pTabBar->MoveWindow(0, 0, rcClient.Width(), nTop, TRUE);
    }
    if (m_pCurPage != NULL && m_pCurPage->GetSafeHwnd() != NULL)
        m_pCurPage->MoveWindow(0, nTop, rcClient.Width(), std::max(0, rcClient.Height() - nTop), TRUE);
    Invalidate();
}

// Makes pPage current and enabled and disables the other pages, so that they take no input. With
// bShow FALSE visibility is left alone, as during creation. If pPage is NULL or not listed, no
// entry matches and m_pCurPage keeps its earlier value.
void CDlgToolBarInfoTree::SelectPage(CWnd* pPage, BOOL bShow)
{
    for (INT_PTR i = 0; i < m_arrPages.GetSize(); ++i)
    {
        CWnd* pWnd = m_arrPages[i];
        if (pWnd == NULL || pWnd->GetSafeHwnd() == NULL)
            continue;
        if (pWnd == pPage)
        {
            if (bShow)
                pWnd->ShowWindow(SW_SHOW);
            pWnd->EnableWindow(TRUE);
            m_pCurPage = pWnd;
        }
        else
        {
            if (bShow)
                pWnd->ShowWindow(SW_HIDE);
            pWnd->EnableWindow(FALSE);
        }
    }
    RecalcLayout();
}

BOOL CDlgToolBarInfoTree::ShowPage(int nKey)
{
    if (m_pTabBar == NULL)
        return FALSE;
    const NewsTreeHooks& hooks = Hooks();
    const int nCount = hooks.pfnGetTabCount != NULL ? hooks.pfnGetTabCount(m_pTabBar) : 0;
    // The first tab with the key wins. If there is none, nFound stays -1, the page is not changed,
    // and the select hook still receives that -1.
    int nFound = -1;
    CWnd* pPage = NULL;
    for (int i = 0; i < nCount && nFound < 0; ++i)
    {
        int nTabKey = -1;
        CWnd* pTabPage = NULL;
        if (hooks.pfnGetTab != NULL && hooks.pfnGetTab(m_pTabBar, i, &nTabKey, &pTabPage) && nTabKey == nKey)
        {
            nFound = i;
            pPage = pTabPage;
        }
    }
    if (nFound >= 0)
    {
        if (pPage != NULL && pPage == m_pFormulaPage && pPage->GetSafeHwnd() != NULL)
        {
            // The formula tree's root is expanded before the page is shown, so its first level is
            // visible.
            HTREEITEM hRoot = (HTREEITEM)pPage->SendMessage(TVM_GETNEXTITEM, TVGN_ROOT, 0);
            if (hRoot != NULL)
                pPage->SendMessage(TVM_EXPAND, TVE_EXPAND, (LPARAM)hRoot);
        }
        SelectPage(pPage, TRUE);
    }
    if (hooks.pfnSelectTab != NULL)
        hooks.pfnSelectTab(m_pTabBar, nFound);
    return nFound >= 0;
}

LRESULT CDlgToolBarInfoTree::OnTabChange(WPARAM wParam, LPARAM lParam)
{
    const int nCode = TabCode(lParam);
    if (nCode == TAB_CODE_IGNORED || m_pTabBar == NULL)
        return 0;
    const NewsTreeHooks& hooks = Hooks();
    int nKey = -1;
    CWnd* pPage = NULL;
    // The meaning of wParam depends on the code: for these two it points to a tab item, otherwise
    // it is a tab index, with -1 for no tab.
    if (nCode == TAB_CODE_ITEM_CLICK || nCode == TAB_CODE_ITEM_RBUTTON)
    {
        if (hooks.pfnGetTabItem == NULL || !hooks.pfnGetTabItem((void*)wParam, &nKey, &pPage))
            return 0;
        if (nKey == TAB_KEY_CLOSE)
            return 1;
        if (nKey == TAB_KEY_LIST)
        {
            // The menu's choice counts from 1 and 0 means nothing chosen, so choice 3 shows the
            // tab at index 2. pfnGetTab replaces the key and page of the list button with those of
            // that tab.
            const int nChoice = hooks.pfnPopupTabMenu != NULL ? hooks.pfnPopupTabMenu(m_pTabBar) : 0;
            if (nChoice <= 0 || hooks.pfnGetTab == NULL || !hooks.pfnGetTab(m_pTabBar, nChoice - 1, &nKey, &pPage))
                return 0;
        }
        SelectPage(pPage, TRUE);
        return 1;
    }
    if ((int)wParam == -1)
        return 0;
    if (nCode != TAB_CODE_NO_SHOW && hooks.pfnGetTab != NULL && hooks.pfnGetTab(m_pTabBar, (int)wParam, &nKey, &pPage))
        SelectPage(pPage, TRUE);
    return 0;
}

LRESULT CDlgToolBarInfoTree::OnTabRButtonUp(WPARAM wParam, LPARAM lParam)
{
    const int nPrevious = TabCode(lParam);
    // The change is passed on only when the code differs from wParam, and its result is dropped.
    // The return value is 1 only when both are -7; a code of 0 with wParam 2 shows tab 2 and
    // returns 0.
    if (nPrevious != (int)wParam)
        OnTabChange(wParam, lParam);
    return nPrevious == TAB_CODE_RBUTTON_NONE && (int)wParam == TAB_CODE_RBUTTON_NONE ? 1 : 0;
}

LRESULT CDlgToolBarInfoTree::OnCommData(WPARAM wParam, LPARAM lParam)
{
    // wParam holding the message's own number marks a refresh request without a record. The test
    // against 0 matters because RegisterWindowMessage returns 0 on failure, and a zero wParam
    // would then match.
    if (wParam != 0 && wParam == (WPARAM)g_nMsgCommData)
    {
        // A refresh request: the current page opens its current item.
        if (m_pCurPage != NULL && m_pCurPage->GetSafeHwnd() != NULL)
            m_pCurPage->SendMessage(g_nMsgCommData, wParam, 0);
        return 0;
    }
    const CommEventRecord* pRecord = (const CommEventRecord*)lParam;
    // At least the two bytes of the type must have arrived before they are read. The cast keeps
    // the comparison signed; against an unsigned sizeof a negative count would look huge and pass.
    if (pRecord == NULL || pRecord->lValue != COMM_DATA_COMPLETE || pRecord->pPacket == NULL ||
        pRecord->lReceived < (long)sizeof(WORD))
        return 0;
    WORD wType = 0;
    memcpy(&wType, pRecord->pPacket, sizeof(wType));
    if (wType == ANSWER_INFO_TREE)
    {
        // The info tree is refilled on each answer of this type, whatever file it names; the stock
        // tree only when the name matches its own file.
        if (m_pInfoTree != NULL)
            FillTreeFromIni(m_pInfoTree, INFOBAR_TREE_FILE, NULL);
        // The file name is only compared, and only when all of it arrived.
        if (pRecord->lReceived >= ANSWER_FILE_NAME_AT + ANSWER_FILE_NAME_SIZE)
        {
            CString strName = TextOfField((const char*)pRecord->pPacket + ANSWER_FILE_NAME_AT, ANSWER_FILE_NAME_SIZE);
            strName.Trim();
            if (strName.CompareNoCase(INFOBAR_STOCK_TREE_FILE) == 0 && m_pStockTree != NULL)
                FillTreeFromIni(m_pStockTree, INFOBAR_STOCK_TREE_FILE, NULL);
        }
    }
    else if (wType == ANSWER_SELECTION && m_pStockTree != NULL && m_pStockTree->GetSafeHwnd() != NULL)
    {
        // SendMessage returns only after the tree has handled the record, so lParam stays valid
        // for it.
        return m_pStockTree->SendMessage(g_nMsgCommData, wParam, lParam);
    }
    return 0;
}

LRESULT CDlgToolBarInfoTree::OnSettingsChanged(WPARAM, LPARAM)
{
    if (m_pInfoTree != NULL && m_pInfoTree->GetSafeHwnd() != NULL)
    {
        m_pInfoTree->SetBkColor(DisplayColorMember(KIT_COLOR_INFO_BACKGROUND));
        m_pInfoTree->SetTextColor(DisplayColorMember(KIT_COLOR_INFO_TEXT));
        // Without a configured font the tree keeps the one it has.
        if (CFont* pFont = DisplayFontMember(KIT_FONT_INFO_BROWSING))
            m_pInfoTree->SetFont(pFont, TRUE);
    }
    return 0;
}

void CDlgToolBarInfoTree::OpenInfoPage()
{
    CFrameWnd* pFrame = GetKitPageLink()->GetActiveFrame();
    if (pFrame != NULL && pFrame->GetSafeHwnd() != NULL)
        pFrame->SendMessage(WM_COMMAND, CMD_INFO_TREE, 0);
}

// ---- tips ----------------------------------------------------------------

CString CDlgToolBarInfoTree::TipOfItem(const CString& strItem)
{
    CUserServiceInfo* pService = GetUserServiceInfo();
    if (pService == NULL || pService->m_lOpenStar == 0)
        return CString();
    // Column items take precedence over service items of the same name.
    const UserServiceItem* pEntry = FindServiceEntry(pService->m_mapColumnItems, strItem);
    if (pEntry == NULL)
        pEntry = FindServiceEntry(pService->m_mapServiceItems, strItem);
    if (pEntry == NULL)
        return CString();
    int nWidth = TIP_WIDTH, nHeight = TIP_HEIGHT;
    CString strAddress;
    // A known item without a usable address still gets a tip string, its own text; an unknown one
    // gets an empty string, and OnGetInfoTip then starts no timer.
    if (pEntry->strText.IsEmpty() || !ParseTipAddress(pEntry->strText, nWidth, nHeight, strAddress))
        return strItem;
    CString strTip;
    // The fields are address, width, height and item text. The item text comes last, so a
    // semicolon in it does not shift the others.
    strTip.Format("%s;%d;%d;%s", (LPCSTR)strAddress, nWidth, nHeight, (LPCSTR)strItem);
    return strTip;
}

void CDlgToolBarInfoTree::CancelHover()
{
    m_hHoverItem = NULL;
    m_strHoverText.Empty();
    // -1 stands for no timer running. The constant id is right for KillTimer, since a timer set on
    // a window keeps the id it was given.
    if (m_nTipTimer != -1 && m_hWnd != NULL)
        KillTimer(INFOBAR_TIP_TIMER);
    m_nTipTimer = -1;
}

void CDlgToolBarInfoTree::OnGetInfoTip(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    NMTVGETINFOTIPA* pTip = (NMTVGETINFOTIPA*)pNMHDR;
    // Emptying the control's buffer keeps its standard tip from showing text; the bar opens its
    // own notice from OnTimer instead.
    if (pTip->pszText != NULL && pTip->cchTextMax > 0)
        pTip->pszText[0] = '\0';
    if (m_pInfoTree == NULL || pTip->hItem == NULL)
        return;
    const CString strItem = m_pInfoTree->GetItemText(pTip->hItem);
    const CString strTip = TipOfItem(strItem);
    if (strTip.IsEmpty())
        return;
    if (!m_strHoverText.IsEmpty())
    {
        // The control may ask again while the cursor rests on an item. The pending timer is then
        // left running, because a restart would push the tip back each time. Another item cancels
        // it and starts a new delay.
        if (m_strHoverText.CompareNoCase(strItem) == 0)
            return;
        CancelHover();
    }
    m_hHoverItem = pTip->hItem;
    m_strHoverText = strItem;
    m_strTip = strTip;
    m_nTipTimer = (int)SetTimer(INFOBAR_TIP_TIMER, INFOBAR_TIP_DELAY, NULL);
}

void CDlgToolBarInfoTree::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != INFOBAR_TIP_TIMER)
    {
        CUxControlBarPim::OnTimer(nIDEvent);
        return;
    }
    if (m_pInfoTree != NULL && m_pInfoTree->GetSafeHwnd() != NULL && m_hHoverItem != NULL &&
        !m_strHoverText.IsEmpty() && !m_strTip.IsEmpty())
    {
        CPoint pt;
        ::GetCursorPos(&pt);
        // The cursor is read again when the timer fires, as it may have moved on during the delay,
        // and is converted to the tree's client coordinates, which both rectangles use.
        m_pInfoTree->ScreenToClient(&pt);
        CRect rcClient, rcText;
        m_pInfoTree->GetClientRect(&rcClient);
        // TRUE asks for the rectangle of the text alone, so the cursor must be over the words, not
        // just the row. GetItemRect fails for an item that is not visible, for example under a
        // collapsed parent.
        if (rcClient.PtInRect(pt) && m_pInfoTree->GetItemRect(m_hHoverItem, &rcText, TRUE) && rcText.PtInRect(pt))
        {
            if (m_pTipWnd != NULL && m_pTipWnd->GetSafeHwnd() != NULL)
                m_pTipWnd->DestroyWindow();
            // Cleared before the hook gets its address, so no pointer to the destroyed tip remains
            // if the hook is unset or does not fill it in.
            m_pTipWnd = NULL;
            if (Hooks().pfnOpenNotice != NULL)
                Hooks().pfnOpenNotice(this, m_strTip, &m_pTipWnd);
        }
    }
    // A window timer repeats until killed, so this makes the tip fire once per hover, whether or
    // not it was opened.
    CancelHover();
}

BOOL CDlgToolBarInfoTree::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The selection drawing sees each notification first. When it handles one, the base call is
    // skipped so that *pResult is not overwritten; the rest, including the tip request for
    // OnGetInfoTip, reach the message map through the base.
    if (DrawTreeSelectionReadable((const NMHDR*)lParam, pResult))
        return TRUE;
    return CUxControlBarPim::OnNotify(wParam, lParam, pResult);
}
