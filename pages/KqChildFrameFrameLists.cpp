// The page frame's lists in the menus and the indicator groups: the user
// pages shown in the main menu (29115 the list's place, 29116 and up the
// pages), the open page windows (29157 the list's place, 29158 and up the
// windows), the indicator-group popups 趋势指标, 摆动指标 and 量仓指标
// (28775-28777, from Setting\TechList.ini), the zoom keys of the chart
// pages (28773, 28774) and 主页 (28794).
#include "pages/KqChildFrame.h"
#include "pages/InfoCommandHooks.h"
#include "pages/InfoTreeItems.h"
#include "pages/PageConfig.h"
#include "pages/PageFrames.h"
#include "pages/PageOpening.h"
#include "pages/PageStateHooks.h"
#include "pages/WizardViewHooks.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "formula/ExpValue.h"
#include <shellapi.h>
#include <vector>

namespace {

const char* const INDICATOR_GROUPS[] = {"趋势指标", "摆动指标", "量仓指标"};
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

} // namespace

void CKqChildFrame::RunIndicatorGroup(UINT nID)
{
    if (nID < INDICATOR_GROUP_FIRST || nID > INDICATOR_GROUP_LAST)
        return;
    CStringArray keys, values;
    ListSettingPairs("TechList.ini", INDICATOR_GROUPS[nID - INDICATOR_GROUP_FIRST], keys, values);
    CMenu popup;
    if (!popup.CreatePopupMenu())
        return;
    CStringArray items;
    for (int i = 0; i < keys.GetSize(); i++)
    {
        if (values[i].IsEmpty())
            continue;
        items.Add(keys[i] + "\t" + values[i]);
        popup.AppendMenu(MF_STRING, (UINT_PTR)items.GetSize(), items[items.GetSize() - 1]);
    }
    if (items.GetSize() == 0)
        return;
    CPoint pt;
    ::GetCursorPos(&pt);
    const int nChosen = (int)popup.TrackPopupMenu(TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, pt.x, pt.y, this);
    if (nChosen < 1 || nChosen > items.GetSize())
        return;
    CExpression* pFormula = FormulaOfItem(items[nChosen - 1]);
    if (pFormula == NULL)
        return;
    // The security of the current page in technical analysis, then the
    // indicator on its chart.
    CView* pPage = GetActiveCutPage();
    if (pPage != NULL && g_infoCommandHooks.pfnOpenTechAnalysis != NULL)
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
        pMenu->InsertMenu((UINT)(nPlace + (int)i), MF_BYPOSITION | MF_STRING, USER_PAGE_FIRST + (UINT)i, strText);
    }
    ContinueAfter(pCmdUI, nPlace + (int)pages.size());
}

void CKqChildFrame::OnPageWindowCommand(UINT nID)
{
    const std::vector<CKqChildFrame*> frames = ListedPageFrames();
    const size_t nIndex = nID - PAGE_WINDOW_FIRST;
    if (nIndex >= frames.size())
        return;
    CKqChildFrame* pFrame = frames[nIndex];
    pFrame->ActivateFrame(-1);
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
        const int nDash = strTitle.Find('-');
        CString strText;
        if (nDash >= 0)
            strText.Format("%i、[%s]%s", (int)i + 1, (LPCSTR)strTitle.Left(nDash), (LPCSTR)strTitle.Mid(nDash + 1));
        else
            strText.Format("%i、%s", (int)i + 1, (LPCSTR)frames[i]->GetPageDefineRef().name);
        const UINT nFlags =
            MF_BYPOSITION | MF_STRING | ((CWnd*)frames[i] == pActive ? MF_CHECKED : MF_UNCHECKED);
        pMenu->InsertMenu((UINT)(nAt + (int)i), nFlags, PAGE_WINDOW_FIRST + (UINT)i, strText);
    }
    ContinueAfter(pCmdUI, nAt + (int)frames.size());
}
