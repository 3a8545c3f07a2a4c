// The page frame's lists in the menus and the indicator groups: the user
// pages shown in the main menu (29115 the list's place, 29116 and up the
// pages), the open page windows (29157 the list's place, 29158 and up the
// windows), the indicator-group popups 趋势指标, 摆动指标 and 量仓指标
// (28775-28777, from Setting\TechList.ini), the zoom keys of the chart
// pages (28773, 28774), 主页 (28794), and the side commands: the
// information tree (29251), the period popup (29252) and the special
// indicators (29253-29257).
#include "pages/KqChildFrame.h"
#include "pages/InfoCommandHooks.h"
#include "pages/InfoTreeItems.h"
#include "pages/MarketMenus.h"
#include "pages/NavigationBarService.h"
#include "pages/PageConfig.h"
#include "pages/PageFrames.h"
#include "pages/PageOpening.h"
#include "pages/PageStateHooks.h"
#include "pages/WizardViewHooks.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "formula/ExpValue.h"
#include "pages/WizardViewHooks.h"
#include "uilib/docking/UxCommandItem.h"
#include "uilib/docking/UxCommandManager.h"
#include <shellapi.h>
#include <vector>

namespace {

const UINT HOME_PAGE_STRING = 26111;
const WPARAM DRAG_CODE_FORMULA = 0x1002;   // "Compile Drag Data": a formula for the chart page

struct UserPage
{
    CString strName;
    CString strHotKey;
};

// The stored user pages listed in the main menu, in the page store's order.
std::vector<UserPage> MenuUserPages()
{
    std::vector<UserPage> pages;
    CPageConfig* pStore = GetPageConfig();
    if (pStore == NULL)
        return pages;
    CStringArray names;
    pStore->GetPageNames(names);
    for (int i = 0; i < names.GetSize() && pages.size() < USER_PAGE_LAST - USER_PAGE_FIRST + 1; i++)
    {
        CPageDefine define;
        if (pStore->GetPageDefine(names[i], define) == 1 && define.showInMainMenu != 0)
            pages.push_back({define.name, define.hotKey});
    }
    return pages;
}

// The open page frames of the page-name registry whose window still exists,
// at most as many as the list has ids.
std::vector<CKqChildFrame*> ListedPageFrames()
{
    CPtrArray frames;
    GetRegisteredPageFrames(frames);
    std::vector<CKqChildFrame*> listed;
    for (int i = 0; i < frames.GetSize() && listed.size() < PAGE_WINDOW_LAST - PAGE_WINDOW_FIRST + 1; i++)
    {
        CKqChildFrame* pFrame = (CKqChildFrame*)frames[i];
        if (pFrame != NULL && pFrame->m_hWnd != NULL && ::IsWindow(pFrame->m_hWnd))
            listed.push_back(pFrame);
    }
    return listed;
}

// Removes the items of the ids [nFirst, nLast] from the menu; the position
// the first of them had (-1 when none was there).
int RemoveListItems(CMenu* pMenu, UINT nFirst, UINT nLast)
{
    int nPlace = -1;
    for (int i = pMenu->GetMenuItemCount() - 1; i >= 0; i--)
    {
        const UINT nID = pMenu->GetMenuItemID(i);
        if (nID >= nFirst && nID <= nLast)
        {
            pMenu->DeleteMenu((UINT)i, MF_BYPOSITION);
            nPlace = i;
        }
    }
    return nPlace;
}

// Puts a list's item into the menu at the position; the menu bar shows only
// the commands its profile knows, so the item's command is made known there.
void InsertListItem(CWnd* pFrame, CMenu* pMenu, int nPosition, UINT nFlags, UINT nID, const CString& strText)
{
    pMenu->InsertMenu((UINT)nPosition, MF_BYPOSITION | MF_STRING | nFlags, nID, strText);
    CUxCommandManager* pManager = UxCommandManager();
    if (LPCTSTR lpszProfile = pManager->ProfileNameFromWnd(pFrame->m_hWnd))
    {
        CUxCommandItem item(nID);
        item.m_strMenuText = strText;
        item.m_strToolbarText = strText;
        pManager->SetupCommand(lpszProfile, item, true);
    }
}

// The framework's walk over the menu goes on after the list.
void ContinueAfter(CCmdUI* pCmdUI, int nNextIndex)
{
    pCmdUI->m_nIndexMax = (UINT)pCmdUI->m_pMenu->GetMenuItemCount();
    pCmdUI->m_nIndex = nNextIndex > 0 ? (UINT)(nNextIndex - 1) : 0;
    if (pCmdUI->m_nIndex >= pCmdUI->m_nIndexMax)
        pCmdUI->m_nIndex = pCmdUI->m_nIndexMax;
}

// The formula named by a popup item's text "name\tformula".
CExpression* FormulaOfItem(const CString& strItem)
{
    const int nTab = strItem.Find('\t');
    return nTab >= 0 ? FindTechFormula(strItem.Mid(nTab + 1)) : NULL;
}

// The 特殊指标 entries of 29253-29257: name and formula kind.
struct SpecialIndicator
{
    const char* pszName;
    int nKind;
};
const SpecialIndicator SPECIAL_INDICATORS[] = {
    {"红绿灯", 8}, {"红白圈", 1}, {"通道线", 1}, {"薛斯通道", 1}, {"彩虹线", 1},
};
const UINT PERIOD_MENU = 26033;
const UINT PERIOD_180_MINUTES = 29853;

CExpression* SpecialIndicatorOf(UINT nID)
{
    if (nID < SPECIAL_INDICATOR_FIRST || nID > SPECIAL_INDICATOR_LAST)
        return NULL;
    const SpecialIndicator& indicator = SPECIAL_INDICATORS[nID - SPECIAL_INDICATOR_FIRST];
    CPublicData* pData = GetDisplaySettings();
    return pData != NULL ? pData->FindExpression(indicator.pszName, indicator.nKind) : NULL;
}

} // namespace

void CKqChildFrame::OnSideCommand(UINT nID)
{
    if (nID == INFO_TREE_SIDE_COMMAND)
    {
        ToggleInfoTreeBar();
        return;
    }
    if (nID == PERIOD_POPUP_COMMAND)
    {
        PopUpPeriods();
        return;
    }
    // An indicator of 特殊指标 goes onto the chart of the active page; a page
    // without one (the board) opens its security's chart first.
    CExpression* pFormula = SpecialIndicatorOf(nID);
    if (pFormula != NULL)
        PutIndicatorOnChart(pFormula, !TakesZoomKeys());
}

void CKqChildFrame::OnUpdateSideCommand(CCmdUI* pCmdUI)
{
    const UINT nID = pCmdUI->m_nID;
    if (nID == INFO_TREE_SIDE_COMMAND)
        pCmdUI->SetCheck(IsInfoTreeBarShown());
    else if (nID == PERIOD_POPUP_COMMAND)
        pCmdUI->Enable(GetActiveCutPage() != NULL);
    else
        // Grey while the formula table does not hold the indicator.
        pCmdUI->Enable(GetActiveCutPage() != NULL && SpecialIndicatorOf(nID) != NULL);
}

void CKqChildFrame::PopUpPeriods()
{
    CMenu menu;
    if (!menu.LoadMenu(PERIOD_MENU))
        return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (pPopup == NULL)
        return;
    // 180分钟线 is for foreign exchange only.
    CView* pPage = GetActiveCutPage();
    StockInfoRecord record;
    const BOOL bForex = pPage != NULL && g_wizardViewHooks.pfnGetStockRecord != NULL &&
                        g_wizardViewHooks.pfnGetStockRecord(pPage, &record) &&
                        (record.key.wMarketType & 0xF000) == 0x8000;
    if (!bForex)
        pPopup->DeleteMenu(PERIOD_180_MINUTES, MF_BYCOMMAND);
    // Beside the navigation bar, whose entry asked for it, at the cursor's
    // height.
    CPoint point;
    ::GetCursorPos(&point);
    pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, GetNavigationBarRightEdge(), point.y, this);
}

void CKqChildFrame::RunIndicatorGroup(UINT nID)
{
    if (nID < INDICATOR_GROUP_FIRST || nID > INDICATOR_GROUP_LAST)
        return;
    CMenu popup;
    if (!popup.CreatePopupMenu() || BuildIndicatorListMenu(&popup, nID) == 0)
        return;
    CPoint pt;
    ::GetCursorPos(&pt);
    const int nChosen = (int)popup.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, pt.x, pt.y, this);
    CString strItem;
    if (nChosen < 1 || popup.GetMenuString((UINT)nChosen, strItem, MF_BYCOMMAND) <= 0)
        return;
    CExpression* pFormula = FormulaOfItem(strItem);
    if (pFormula != NULL)
        PutIndicatorOnChart(pFormula, TRUE);
}

void CKqChildFrame::PutIndicatorOnChart(CExpression* pFormula, BOOL bOpenChart)
{
    // The security of the current page in technical analysis, then the
    // indicator on its chart.
    CView* pPage = GetActiveCutPage();
    if (bOpenChart && pPage != NULL && g_infoCommandHooks.pfnOpenTechAnalysis != NULL)
        g_infoCommandHooks.pfnOpenTechAnalysis(pPage);
    CKqChildFrame* pActive = GetActiveChildFrame(NULL);
    if (pActive != NULL && pActive->m_hWnd != NULL)
        pActive->SendMessage(g_nMsgCompileDragData, DRAG_CODE_FORMULA, (LPARAM)pFormula);
}

BOOL CKqChildFrame::TakesZoomKeys()
{
    const long lCode = PageCodeOfView(GetActiveCutPage());
    return lCode == 96 || lCode == 105;
}

void CKqChildFrame::SendZoomKey(UINT nID)
{
    if (TakesZoomKeys())
        GetActiveCutPage()->PostMessage(WM_KEYDOWN, nID == ZOOM_IN_KEYS ? VK_DOWN : VK_UP, 0);
}

void CKqChildFrame::OnHomePage()
{
    CString strAddress;
    if (!strAddress.LoadString(HOME_PAGE_STRING) || strAddress.IsEmpty())
        return;
    CWnd* pMain = AfxGetMainWnd();
    ::ShellExecuteA(pMain != NULL ? pMain->GetSafeHwnd() : NULL, "open", strAddress, NULL, NULL, SW_SHOWNORMAL);
}

void CKqChildFrame::OnUserPageCommand(UINT nID)
{
    const std::vector<UserPage> pages = MenuUserPages();
    const size_t nIndex = nID - USER_PAGE_FIRST;
    if (nIndex < pages.size())
        OpenPage(pages[nIndex].strName, TRUE);
}

void CKqChildFrame::OnUpdateUserPageList(CCmdUI* pCmdUI)
{
    CMenu* pMenu = pCmdUI->m_pMenu;
    if (pMenu == NULL)
    {
        pCmdUI->Enable(pCmdUI->m_nID != USER_PAGE_LIST);
        return;
    }
    // The list is made again where it stands, its first item the anchor.
    const int nPlace = RemoveListItems(pMenu, USER_PAGE_LIST, USER_PAGE_LAST);
    if (nPlace < 0)
        return;
    const std::vector<UserPage> pages = MenuUserPages();
    if (pages.empty())
    {
        // Without a page the list's separator goes too.
        if (nPlace < (int)pMenu->GetMenuItemCount() && (pMenu->GetMenuState((UINT)nPlace, MF_BYPOSITION) & MF_SEPARATOR))
            pMenu->DeleteMenu((UINT)nPlace, MF_BYPOSITION);
        ContinueAfter(pCmdUI, nPlace);
        return;
    }
    for (size_t i = 0; i < pages.size(); i++)
    {
        CString strText;
        strText.Format("%i、%s\t%s", (int)i + 1, (LPCSTR)pages[i].strName, (LPCSTR)pages[i].strHotKey);
        InsertListItem(this, pMenu, nPlace + (int)i, 0, USER_PAGE_FIRST + (UINT)i, strText);
    }
    ContinueAfter(pCmdUI, nPlace + (int)pages.size());
}

CString CKqChildFrame::PageWindowItemText(int nNumber, const CString& strTitle, const CString& strName)
{
    CString strText;
    const int nDash = strTitle.Find('-');
    if (nDash >= 0)
        strText.Format("%i、[%s]%s", nNumber, (LPCSTR)strTitle.Left(nDash), (LPCSTR)strTitle.Mid(nDash + 1));
    else
        strText.Format("%i、%s", nNumber, (LPCSTR)strName);
    return strText;
}

void CKqChildFrame::OnPageWindowCommand(UINT nID)
{
    const std::vector<CKqChildFrame*> frames = ListedPageFrames();
    const size_t nIndex = nID - PAGE_WINDOW_FIRST;
    if (nIndex >= frames.size())
        return;
    CKqChildFrame* pFrame = frames[nIndex];
    pFrame->ActivateFrame(-1);
    RememberFramePageName(pFrame);
    pFrame->ReloadPageData();
}

void CKqChildFrame::OnUpdatePageWindowList(CCmdUI* pCmdUI)
{
    CMenu* pMenu = pCmdUI->m_pMenu;
    if (pMenu == NULL)
    {
        pCmdUI->Enable(pCmdUI->m_nID != PAGE_WINDOW_LIST);
        return;
    }
    // The list is made again where it stands, its first item the anchor.
    const int nAt = RemoveListItems(pMenu, PAGE_WINDOW_LIST, PAGE_WINDOW_LAST);
    if (nAt < 0)
        return;
    CMDIFrameWnd* pMain = GetMDIFrame();
    CWnd* pActive = pMain != NULL ? pMain->MDIGetActive() : NULL;
    const std::vector<CKqChildFrame*> frames = ListedPageFrames();
    for (size_t i = 0; i < frames.size(); i++)
    {
        CString strTitle;
        frames[i]->GetWindowText(strTitle);
        InsertListItem(this, pMenu, nAt + (int)i, (CWnd*)frames[i] == pActive ? MF_CHECKED : MF_UNCHECKED,
                       PAGE_WINDOW_FIRST + (UINT)i,
                       PageWindowItemText((int)i + 1, strTitle, frames[i]->GetPageDefineRef().name));
    }
    ContinueAfter(pCmdUI, nAt + (int)frames.size());
}
