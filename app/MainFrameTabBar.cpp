// The main frame's handlers of the MDI tab bar's notifications: a tab
// chosen, closed or right-clicked, and the page-group (workspace) popup.
#include "app/MainFrame.h"
#include "pages/TabManagerWnd.h"
#include "pages/TabBarUpdateLock.h"
#include "pages/PimCoolTab.h"
#include "pages/WorkspaceStore.h"
#include "pages/WorkMan.h"
#include "pages/KqChildFrame.h"
#include "pages/KqDoc.h"
#include "pages/PageCommands.h"
#include "pages/PageConfig.h"
#include "pages/PageFrames.h"
#include "pages/PageOpening.h"
#include "pages/PimDlgNewPage.h"
#include "base/PublicData.h"
#include "uilib/theme/ThemedPopupMenu.h"

namespace {

// Turns the tab strip's notifications into page actions: activating, closing or reopening the page
// behind a tab, and running the popups of tabs and page groups. OnChangeActiveTab resolves a
// notification to a frame window, which ActivateOrCloseTabPage then activates or closes;
// OnTabRightButtonUp may go through it first and then shows its own menu. Tab and page are tied by
// the window handle in the item's m_pData. A handle may be empty or stale, so it is checked before
// the page is used, and a page without a window can be opened again by the tab's text.
enum
{
    TABCODE_CHOSEN = -1,
    TABCODE_DOUBLE_CLICK = -2,
    TABCODE_ITEM = -3,
    TABCODE_ITEM2 = -5,
    TABCODE_HOVER = -6,
    TABCODE_PAGE_GROUP = -7,
    TABCODE_CLOSE = -8,
    TABITEM_PAGE_LIST = 4096,
    TABITEM_NO_ACTION = 8192,
    TABMENU_REMOVE = 1,
    TABMENU_PROPERTIES = 2,
    TABMENU_ADD = 100,
    TABMENU_SAVE_AS = 40505,
    GROUPMENU_MANAGE = 1000,
};

// The tab bar when it is attached and has its strip, else null.
CTabManagerWnd* LiveTabBar()
{
    CTabManagerWnd* pBar = CTabManagerWnd::GetTabBar();
    return pBar != NULL && pBar->m_pFrame != NULL && pBar->m_pTabStrip != NULL ? pBar : NULL;
}

CKqChildFrame* PageFrameOf(HWND hWnd)
{
    if (hWnd == NULL || !::IsWindow(hWnd))
        return NULL;
    // FromHandlePermanent finds only windows that already have a permanent MFC object, so another
    // window gives NULL instead of a temporary CWnd.
    return DYNAMIC_DOWNCAST(CKqChildFrame, CWnd::FromHandlePermanent(hWnd));
}

// The choice is set to 0 before the menu runs, and no menu here uses 0 as a command, so callers
// can read 0 as nothing chosen.
void ShowAtCursor(CWnd* pOwner, CMenu* pMenu, UINT* pnChoice)
{
    CPoint pt;
    ::GetCursorPos(&pt);
    *pnChoice = 0;
    TrackThemedPopupMenu(pOwner, pMenu, pt.x, pt.y, THEMED_MENU_RETURN, pnChoice);
}

} // namespace

// Activates the tab's page frame, or closes it for TABCODE_CLOSE.
static LRESULT ActivateOrCloseTabPage(CMainFrame* pMain, HWND hTabFrame, int nCode)
{
    CKqChildFrame* pFrame = PageFrameOf(hTabFrame);
    if (pFrame == NULL)
        return 0;
    // Any code other than TABCODE_CLOSE activates the page, a double click included.
    if (nCode != TABCODE_CLOSE)
    {
        ::SendMessage(pMain->m_hWndMDIClient, WM_MDIACTIVATE, (WPARAM)pFrame->m_hWnd, 0);
        // The active frame is asked for again after WM_MDIACTIVATE, so the reload goes to the page
        // that is in front now.
        if (CKqChildFrame* pActive = GetActiveChildFrame(pMain))
            pActive->ReloadPageData();
        return 1;
    }
    if (!pFrame->CanClose())
        return 0;
    // The document must be fetched before SetActiveView(NULL): MFC finds it through the active
    // view, and afterwards there is none.
    CDocument* pDocument = pFrame->GetActiveDocument();
    CKqDoc* pDoc = pDocument != NULL && pDocument->IsKindOf(RUNTIME_CLASS(CKqDoc)) ? (CKqDoc*)pDocument : NULL;
    pFrame->SetActiveView(NULL);
    ::SendMessage(pMain->m_hWndMDIClient, WM_MDINEXT, (WPARAM)pFrame->m_hWnd, 0);
    pFrame->ShowWindow(SW_HIDE);
    // The save gets a copy of the definition, not the frame's own object.
    CPageDefine define(pFrame->GetPageDefineRef());
    if (pDoc != NULL)
        pDoc->SavePageFile(&define, PAGE_SAVE_AND_CLOSE);
    return 1;
}

LRESULT CMainFrame::OnChangeActiveTab(WPARAM wParam, LPARAM lParam)
{
    const CoolTabNotify* pNotify = (const CoolTabNotify*)lParam;
    if (pNotify == NULL || pNotify->nCode == TABCODE_HOVER)
        return 0;
    CTabManagerWnd* pBar = LiveTabBar();
    if (pBar == NULL)
        return 0;
    CPimCoolTab* pStrip = pBar->m_pTabStrip;
    const int nCode = pNotify->nCode;
    // With these two codes wParam is a pointer to the tab item; with the others it is an index,
    // where -1 stands for the active page frame.
    if (nCode == TABCODE_ITEM || nCode == TABCODE_ITEM2)
    {
        CoolTabItem* pItem = (CoolTabItem*)wParam;
        if (pItem == NULL)
            return 0;
        if (pItem->m_nId == TABITEM_NO_ACTION)
            return 1;
        if (pItem->m_nId == TABITEM_PAGE_LIST)
        {
            // The page list only activates: a negative result or a tab without a live page frame
            // ends here with 0, and nothing is reopened.
            const int nChosen = pStrip->PopupTabMenu(0, pStrip->GetItemCount());
            CoolTabItem* pChosen = nChosen >= 0 ? pStrip->GetTabItem(nChosen) : NULL;
            if (pChosen == NULL || PageFrameOf((HWND)pChosen->m_pData) == NULL)
                return 0;
            return ActivateOrCloseTabPage(this, (HWND)pChosen->m_pData, TABCODE_CHOSEN);
        }
        return ActivateOrCloseTabPage(this, (HWND)pItem->m_pData, nCode);
    }

    const int nIndex = (int)wParam;
    HWND hTabFrame = NULL;
    if (nIndex == -1)
    {
        CKqChildFrame* pActive = GetActiveChildFrame(this);
        hTabFrame = pActive != NULL ? pActive->m_hWnd : NULL;
    }
    else
    {
        CoolTabItem* pItem = pStrip->GetTabItem(nIndex);
        if (pItem == NULL)
            return 0;
        hTabFrame = (HWND)pItem->m_pData;
        // The tab's page has no window, so it is opened from the store by name. A double click
        // skips this and gets 0 from ActivateOrCloseTabPage.
        if ((hTabFrame == NULL || !::IsWindow(hTabFrame)) && nCode != TABCODE_DOUBLE_CLICK)
        {
            const CString strName = pItem->m_strText;
            // The opener tells the user about a stored page that does not
            // open; a name the store does not know is told here.
            CPageDefine known;
            const BOOL bKnown = GetPageConfig()->GetPageDefine(strName, known) != 0;
            CKqChildFrame* pOpened = NULL;
            {
                // The inner block ends the lock's life right after the opening, before a message
                // box can appear below.
                TabBarUpdateLock tabLock;
                pOpened = OpenStoredPage(strName, TRUE);
            }
            if (pOpened == NULL)
            {
                if (!bKnown)
                {
                    CString strText;
                    strText.Format(" 抱歉！ \"%s\" 页面不存在或已经损坏,请重新建立。", (LPCSTR)strName);
                    ShowPageMessage(strText, MB_OK | MB_ICONINFORMATION);
                }
                // A page that did not open leaves the tab group and the strip, so its tab does not
                // stay behind.
                RemovePageFromCurTabGroup(strName);
                // the strip may have changed while the message was up
                const int nNow = pStrip->FindItemByText(strName);
                if (nNow >= 0)
                    pStrip->DeleteItem(nNow);
                pStrip->Invalidate(TRUE);
                return 0;
            }
            // Opening may have changed the strip, so the item is looked up again; it then gets the
            // new handle, and the next click finds the window at once.
            pItem = pStrip->GetTabItem(pStrip->FindItemByText(strName));
            if (pItem != NULL)
                pItem->m_pData = (void*)pOpened->m_hWnd;
            hTabFrame = pOpened->m_hWnd;
        }
    }
    return ActivateOrCloseTabPage(this, hTabFrame, nCode);
}

LRESULT CMainFrame::OnTabRightButtonUp(WPARAM wParam, LPARAM lParam)
{
    CoolTabNotify* pNotify = (CoolTabNotify*)lParam;
    if (pNotify == NULL)
        return 0;
    const int nIndex = (int)wParam;
    // Index 2 with code -1 first activates tab 2 and then shows its menu; index -7 with code -7
    // skips the activation and goes to the page-group popup.
    if (nIndex != pNotify->nCode)
        OnChangeActiveTab(wParam, lParam);
    CTabManagerWnd* pBar = LiveTabBar();

    if (nIndex == TABCODE_PAGE_GROUP && pNotify->nCode == TABCODE_PAGE_GROUP)
    {
        CStringArray arrNames;
        GetWorkspaceNames(arrNames);
        if (arrNames.GetSize() == 0 || pBar == NULL)
            return 0;
        const CString strCurrent = GetCurrentWorkspace();
        CMenu menu;
        menu.CreatePopupMenu();
        for (INT_PTR i = 0; i < arrNames.GetSize(); i++)
        {
            CString strText;
            strText.Format("%i、%s", (int)i + 1, (LPCSTR)arrNames[i]);
            UINT nFlags = MF_STRING;
            if (!strCurrent.IsEmpty() && arrNames[i].CompareNoCase(strCurrent) == 0)
                nFlags |= MF_CHECKED;
            // Ids are the index plus one, which keeps 0 free for no choice: the third workspace
            // has id 3 and is read back as arrNames[2].
            menu.AppendMenu(nFlags, (UINT_PTR)(i + 1), strText);
        }
        menu.AppendMenu(MF_SEPARATOR, 0, (LPCSTR)NULL);
        menu.AppendMenu(MF_STRING, GROUPMENU_MANAGE, "管理工作区...");
        UINT nChoice = 0;
        ShowAtCursor(this, &menu, &nChoice);
        if (nChoice == GROUPMENU_MANAGE)
        {
            CWorkMan dialog(this);
            dialog.DoModal();
            return 1;
        }
        if (nChoice >= 1 && nChoice <= (UINT)arrNames.GetSize())
        {
            // The bar is looked up again, since it may have gone while the popup was open.
            if (CTabManagerWnd* pLive = LiveTabBar())
                pLive->OpenWorkspace(arrNames[nChoice - 1], TRUE);
            return 1;
        }
        return 0;
    }

    if (pBar == NULL || nIndex < 0)
        return 0;
    CPimCoolTab* pStrip = pBar->m_pTabStrip;
    CoolTabItem* pItem = pStrip->GetTabItem(nIndex);
    if (pItem == NULL)
        return 0;
    const CString strPage = pItem->m_strText;
    const CString strWorkspace = GetCurrentWorkspace();
    CMenu menu;
    menu.CreatePopupMenu();
    if (!strWorkspace.IsEmpty())
    {
        CString strValue;
        // The page's entry in the current workspace decides between removing and adding; without a
        // current workspace neither is offered.
        if (ReadWorkspaceEntry(strWorkspace, strPage, strValue))
            menu.AppendMenu(MF_STRING, TABMENU_REMOVE, "从当前工作区中删除");
        else
            menu.AppendMenu(MF_STRING, TABMENU_ADD, "添加到当前工作区");
    }
    menu.AppendMenu(MF_STRING, TABMENU_SAVE_AS, "页面另存为...");
    menu.AppendMenu(MF_SEPARATOR, 0, (LPCSTR)NULL);
    menu.AppendMenu(MF_STRING, TABMENU_PROPERTIES, "页面设置...");
    UINT nChoice = 0;
    ShowAtCursor(this, &menu, &nChoice);
    // the strip may have changed while the menu was up
    pItem = pStrip->GetTabItem(pStrip->FindItemByText(strPage));
    if (pItem == NULL)
        return 0;
    CKqChildFrame* pFrame = PageFrameOf((HWND)pItem->m_pData);
    switch (nChoice)
    {
    case TABMENU_REMOVE:
        pItem->m_nValue = 1;
        RemovePageFromCurTabGroup(strPage);
        ActivateOrCloseTabPage(this, (HWND)pItem->m_pData, TABCODE_CLOSE);
        return 1;
    case TABMENU_ADD:
        if (pFrame == NULL)
            return 0;
        AddPageToCurTabGroup(&pFrame->GetPageDefineRef());
        // Clears the lowest bit and keeps the others, so 5 becomes 4.
        pItem->m_nValue &= ~1;
        return 1;
    case TABMENU_SAVE_AS:
        // The menu id is also the command id: 40505 is sent on to the active page frame as
        // WM_COMMAND.
        if (CKqChildFrame* pActive = GetActiveChildFrame(this))
            pActive->SendMessage(WM_COMMAND, TABMENU_SAVE_AS, 0);
        return 1;
    case TABMENU_PROPERTIES:
    {
        if (pFrame == NULL)
            return 0;
        CPimDlgNewPage dialog(this);
        dialog.m_nMode = NEWPAGE_MODE_PROPERTIES;
        dialog.m_strCaption = "页面属性";
        dialog.m_define = pFrame->GetPageDefineRef();
        dialog.m_strPreviousName = pFrame->GetPageDefineRef().name;
        if (dialog.DoModal() != IDOK)
            return 0;
        // The old name is copied here because SetPageDefine below replaces the frame's definition.
        const CString strOld = pFrame->GetPageDefineRef().name;
        const CPageDefine define(dialog.m_define);
        // The comparison ignores case, so a change from "Page" to "page" is written without a
        // rename.
        if (define.name.CompareNoCase(strOld) == 0)
            GetPageConfig()->WritePageDefine(&define, TRUE);
        else if (GetPageConfig()->RenamePage(strOld, define.name))
        {
            GetPageConfig()->WritePageDefine(&define, TRUE);
            if (!strWorkspace.IsEmpty())
            {
                WriteWorkspaceEntry(strWorkspace, strOld, NULL);
                WriteWorkspaceEntry(strWorkspace, define.name, define.name);
            }
            // The tab's text must follow the rename, because tabs are found and pages reopened by
            // it.
            pItem->m_strText = define.name;
        }
        pFrame->SetPageDefine(define, TRUE);
        pStrip->Invalidate(TRUE);
        return 1;
    }
    default:
        return 0;
    }
}
