// The page frame's page commands (40500-40820).
#include "pages/PageCommands.h"
#include "pages/KqChildFrame.h"
#include "pages/KqDoc.h"
#include "pages/PageConfig.h"
#include "pages/PageFrames.h"
#include "pages/PageCommandHooks.h"
#include "pages/PageMenuHooks.h"
#include "pages/PageOpening.h"
#include "pages/PimDlgNewPage.h"
#include "pages/SystemPages.h"
#include "base/PublicData.h"
#include "base/RunLog.h"
#include "base/StockKey.h"
#include "base/WindowStyleFile.h"
#include "market/WindowStyleConfig.h"
#include "market/WindowStyleInfo.h"

namespace {

enum
{
    ID_PAGE_NEW = 40502,
    ID_PAGE_SAVE = 40504,
    ID_PAGE_SAVE_AS = 40505,
    ID_PAGE_OPEN = 40506,
    ID_PAGE_CLOSE = 40507,
    ID_UNIT_FIRST = 40508,      // 40508-40513: the analysis unit's own
    ID_UNIT_LOCK_UNIT = 40510,
    ID_UNIT_LOCK_WIDTH = 40511,
    ID_UNIT_LOCK_HEIGHT = 40512,
    ID_UNIT_LINK_CODE = 40513,
    ID_UNIT_LAST = 40513,
    ID_LAYOUT_FIRST = 40531,    // 40531-40611: layout and tab commands of the unit
    ID_LAYOUT_LAST = 40611,
    ID_STYLE_PLACEHOLDER = 40612,
    ID_STYLE_FIRST = 40613,     // the first 21 styles switch
    ID_STYLE_LAST = 40633,
    STYLE_PAGE_BAR_SETTING = 5, // the main frame's page-bar setting of a style
};

BOOL IsUnitCommand(UINT nID)
{
    return (nID >= ID_UNIT_FIRST && nID <= ID_UNIT_LAST) || (nID >= ID_LAYOUT_FIRST && nID <= ID_LAYOUT_LAST);
}

// The option bit behind the check mark of 40510-40513.
DWORD UnitCheckBit(UINT nID)
{
    switch (nID)
    {
    case ID_UNIT_LOCK_UNIT: return VIEW_OPTION_LOCK_UNIT;
    case ID_UNIT_LOCK_WIDTH: return VIEW_OPTION_LOCK_WIDTH;
    case ID_UNIT_LOCK_HEIGHT: return VIEW_OPTION_LOCK_HEIGHT;
    case ID_UNIT_LINK_CODE: return VIEW_OPTION_LINK_CODE;
    default: return 0;
    }
}

void LogStyleError(int nLine, LPCSTR lpszText)
{
    WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VELMORAN, "KqChildFrame", nLine, lpszText));
}

CKqDoc* PageDocumentOf(CKqChildFrame* pFrame)
{
    CDocument* pDoc = pFrame->GetActiveDocument();
    return pDoc != NULL && pDoc->IsKindOf(RUNTIME_CLASS(CKqDoc)) ? (CKqDoc*)pDoc : NULL;
}


void BuildStyleMenu(CCmdUI* pCmdUI);

} // namespace

BOOL IsPageCommand(UINT nID)
{
    return nID >= 40500 && nID <= 40820;
}

CWnd* GetActiveSplitView(CKqChildFrame* pFrame)
{
    return g_pageMenuHooks.pfnGetActiveSplitView != NULL ? g_pageMenuHooks.pfnGetActiveSplitView(pFrame) : NULL;
}

void RunPageCommand(CKqChildFrame* pFrame, UINT nID)
{
    switch (nID)
    {
    case ID_PAGE_NEW:
        CreateNewPage();
        return;
    case ID_PAGE_SAVE:
        SavePage(pFrame);
        return;
    case ID_PAGE_SAVE_AS:
        SavePageAs(pFrame);
        return;
    case ID_PAGE_OPEN:
        OpenPage("", TRUE);
        return;
    case ID_PAGE_CLOSE:
        if (pFrame->CanClose())
        {
            CKqDoc* pDoc = PageDocumentOf(pFrame);
            CPageDefine define(pFrame->GetPageDefineRef());
            if (pDoc != NULL)
                pDoc->SavePageFile(&define, PAGE_SAVE_AND_CLOSE);
        }
        return;
    default:
        break;
    }
    if (IsUnitCommand(nID))
    {
        CWnd* pUnit = GetActiveSplitView(pFrame);
        if (pUnit != NULL)
            pUnit->SendMessage(WM_COMMAND, nID, 0);
        return;
    }
    if (nID >= ID_STYLE_FIRST && nID <= ID_STYLE_LAST)
        SwitchPageStyle(pFrame, (int)(nID - ID_STYLE_FIRST));
    // 40520, the other ids of 40500-40530 and 40634-40820: nothing.
}

void UpdatePageCommand(CKqChildFrame* pFrame, CCmdUI* pCmdUI)
{
    const UINT nID = pCmdUI->m_nID;
    const CPageDefine& define = pFrame->GetPageDefineRef();
    switch (nID)
    {
    case ID_PAGE_NEW:
    case ID_PAGE_OPEN:
        pCmdUI->Enable(TRUE);
        return;
    case ID_PAGE_SAVE:
        pCmdUI->Enable(!define.name.IsEmpty() && !IsSystemPageName(define.name));
        return;
    case ID_PAGE_SAVE_AS:
        pCmdUI->Enable(!define.name.IsEmpty());
        return;
    case ID_PAGE_CLOSE:
        pCmdUI->Enable(pFrame->CanClose());
        return;
    case ID_STYLE_PLACEHOLDER:
        BuildStyleMenu(pCmdUI);
        return;
    default:
        break;
    }
    if (IsUnitCommand(nID))
    {
        // Enabled while the analysis unit takes the command.
        CWnd* pUnit = GetActiveSplitView(pFrame);
        AFX_CMDHANDLERINFO info;
        const BOOL bTaken = pUnit != NULL && pUnit->OnCmdMsg(nID, CN_COMMAND, NULL, &info);
        pCmdUI->Enable(bTaken);
        const DWORD dwBit = UnitCheckBit(nID);
        if (pUnit != NULL && dwBit != 0 && g_pageMenuHooks.pfnGetViewOptions != NULL)
            pCmdUI->SetCheck((g_pageMenuHooks.pfnGetViewOptions(pUnit) & dwBit) != 0);
        return;
    }
    if (nID >= ID_STYLE_FIRST && nID <= ID_STYLE_LAST)
    {
        const CStringArray& styles = CPublicData::GetPageStyleNames();
        const int nIndex = (int)(nID - ID_STYLE_FIRST);
        pCmdUI->Enable(nIndex < styles.GetSize());
        pCmdUI->SetCheck(nIndex < styles.GetSize() &&
                         styles[nIndex].CompareNoCase(GetDisplaySettings()->GetPageStyleName()) == 0);
        return;
    }
    // Ids that do nothing stay grey.
    pCmdUI->Enable(FALSE);
}

namespace {

void BuildStyleMenu(CCmdUI* pCmdUI)
{
    CMenu* pMenu = pCmdUI->m_pMenu;
    const CStringArray& styles = CPublicData::GetPageStyleNames();
    if (styles.GetSize() == 0)
    {
        LogStyleError(__LINE__, "无界面风格设置");
        pCmdUI->Enable(FALSE);
        return;
    }
    if (pMenu == NULL || pCmdUI->m_pSubMenu != NULL)
    {
        pCmdUI->Enable(TRUE);
        return;
    }
    const CString strCurrent = GetDisplaySettings()->GetPageStyleName();
    UINT nPos = pCmdUI->m_nIndex;
    for (INT_PTR i = 0; i < styles.GetSize(); i++)
    {
        CString strItem;
        strItem.Format("%d.%s", (int)(i + 1), (LPCSTR)styles[i]);
        UINT nFlags = MF_BYPOSITION | MF_STRING;
        if (styles[i].CompareNoCase(strCurrent) == 0)
            nFlags |= MF_CHECKED;
        // Only the first 21 styles have a command that switches.
        if (ID_STYLE_FIRST + i > ID_STYLE_LAST)
            nFlags |= MF_GRAYED;
        pMenu->InsertMenu(nPos++, nFlags, (UINT_PTR)(ID_STYLE_FIRST + i), strItem);
    }
    pMenu->DeleteMenu(ID_STYLE_PLACEHOLDER, MF_BYCOMMAND);
    // The update loop goes on after the inserted items, leaving their
    // states as they were made.
    pCmdUI->m_nIndex = nPos - 1;
    pCmdUI->m_bEnableChanged = TRUE;
    const int nCount = pMenu->GetMenuItemCount();
    pCmdUI->m_nIndexMax = nCount < 0 ? 0 : (UINT)nCount;
}

} // namespace

void SwitchPageStyle(CKqChildFrame* pFrame, int nIndex)
{
    const CStringArray& styles = CPublicData::GetPageStyleNames();
    if (nIndex < 0 || nIndex >= styles.GetSize())
    {
        LogStyleError(__LINE__, "风格切换出错了");
        return;
    }
    GetWindowStyleConfig()->WriteProfileString(WINDOWSTYLE_SECTION, WINDOWSTYLE_KEY_CURRENT, styles[nIndex]);
    if (GetDisplaySettings()->LoadPageStyle())
        ApplyPageStyle(pFrame);
}

void ApplyPageStyle(CKqChildFrame* pFrame)
{
    StockKey current;
    memset(&current, 0, sizeof(current));
    CView* pPage = pFrame->GetActiveCutPage();
    const BOOL bCurrent = pPage != NULL && g_pageMenuHooks.pfnGetViewStock != NULL &&
                          g_pageMenuHooks.pfnGetViewStock(pPage, &current) && current.wMarketType != 0;
    if (g_frameWindowHooks.pfnSetPageBarSetting != NULL)
        g_frameWindowHooks.pfnSetPageBarSetting(pFrame, STYLE_PAGE_BAR_SETTING);
    if (g_pageMenuHooks.pfnCloseOtherPageFrames != NULL)
        g_pageMenuHooks.pfnCloseOtherPageFrames(pFrame);
    WindowStyleInfo info;
    if (GetWindowStyleConfig()->LoadCurrentStyle(&info))
    {
        StockKey stock = bCurrent ? current : info.m_defaultStock;
        const StockKey* pStock = stock.wMarketType != 0 ? &stock : NULL;
        const CString strPage = GetDefaultPageForStock(info.m_strDefaultPage, pStock);
        // The frame may close below: nothing of it is used after.
        CKqChildFrame* pOpened = OpenPageWithStock(pFrame, strPage, pStock);
        if (pOpened != NULL && g_pageMenuHooks.pfnCloseOtherPageFrames != NULL)
            g_pageMenuHooks.pfnCloseOtherPageFrames(pOpened);
    }
    if (g_pageMenuHooks.pfnLoadHotKeyScheme != NULL)
        g_pageMenuHooks.pfnLoadHotKeyScheme();
}

void SavePage(CKqChildFrame* pFrame)
{
    CPageDefine define(pFrame->GetPageDefineRef());
    if (define.name.IsEmpty())
        return;
    GetPageConfig()->WritePageDefine(&define, FALSE);
    CKqDoc* pDoc = PageDocumentOf(pFrame);
    if (pDoc == NULL)
    {
        ShowPageMessage("未知错误！", MB_OK | MB_ICONWARNING);
        return;
    }
    pDoc->SavePageFile(&define, PAGE_SAVE_IF_OVERWRITABLE);
}

void SavePageAs(CKqChildFrame* pFrame)
{
    const CPageDefine current(pFrame->GetPageDefineRef());
    if (current.name.IsEmpty())
        return;
    // Saving under a new name closes the page and opens the new one: a page
    // that its document would not write now is refused before anything
    // changes (else the page would close and its new name have no file).
    CKqDoc* pDoc = PageDocumentOf(pFrame);
    CString strWhy;
    if (pDoc != NULL && !pDoc->CanSavePage(&strWhy))
    {
        ShowPageMessage(strWhy, MB_OK | MB_ICONWARNING);
        return;
    }
    CPimDlgNewPage dialog(AfxGetMainWnd());
    dialog.m_nMode = NEWPAGE_MODE_SAVE_AS;
    dialog.m_strCaption = "页面另保存为...";
    dialog.m_define.Copy(current);
    if (dialog.DoModal() != IDOK)
        return;
    CPageDefine define(dialog.m_define);
    if (define.name.CompareNoCase(current.name) == 0)
    {
        ShowPageMessage("不能保存和当前相同的页面!", MB_OK | MB_ICONWARNING);
        return;
    }
    if (!MayTakePageName(define))
        return;
    CKqChildFrame* pOther = FindPageFrameByName(define.name);
    if (pOther != NULL && pOther != pFrame)
    {
        CKqDoc* pOtherDoc = PageDocumentOf(pOther);
        if (pOtherDoc == NULL)
        {
            ShowPageMessage("未知错误！", MB_OK | MB_ICONWARNING);
            return;
        }
        CPageDefine otherDefine(pOther->GetPageDefineRef());
        pOtherDoc->SavePageFile(&otherDefine, PAGE_SAVE_AND_CLOSE);
    }
    if (pDoc == NULL)
    {
        ShowPageMessage("未知错误！", MB_OK | MB_ICONWARNING);
        return;
    }
    // The page file of the new name first: when it cannot be written (the
    // user has been told why), the page stays open under its own name and
    // the store is as it was.
    if (!pDoc->SavePageFile(&define, PAGE_SAVE_ALWAYS))
        return;
    // The new page is the user's own copy: written even when the page it
    // came from is not overwritable.
    GetPageConfig()->WritePageDefine(&define, TRUE);
    pFrame->SetPageDefine(define, TRUE);
    const CString strName = define.name;
    // Closes the frame: nothing of it is used after.
    pDoc->SavePageFile(&define, PAGE_SAVE_AND_CLOSE);
    OpenPage(strName, TRUE);
}
