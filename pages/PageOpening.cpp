// Opening pages by name: a new page, a page by name (with the page list),
// a stored page, a page with a security, and the default page of a style.
#include "pages/PageOpening.h"
#include "pages/PageCommands.h"
#include "pages/KqChildFrame.h"
#include "pages/KqControlApp.h"
#include "pages/KqDocManager.h"
#include "pages/KqMultiDocTemplate.h"
#include "pages/PageConfig.h"
#include "pages/PageFrames.h"
#include "pages/PageMenuHooks.h"
#include "pages/PimDlgNewPage.h"
#include "pages/SystemPages.h"
#include "pages/TabBarUpdateLock.h"
#include "pages/TabManagerWnd.h"
#include "pages/WorkspaceStore.h"
#include "base/DragDataParam.h"
#include "base/RunLog.h"
#include "base/StockKey.h"
#include "market/MarketTables.h"

PageMenuHooks g_pageMenuHooks = {};

namespace {

const UINT VIEW_COMMAND_SHOW_STOCK = 26203;
const long PAGE_GROUP_MARKET_BOARD = 2;
const UINT GROUP_BOARD_COMMAND_OFFSET = 10000;

// The command of the security's sub-market in its market's table; -1 when
// the market has no table.
long SubMarketCommandOf(const StockKey* pStock)
{
    if (pStock == NULL || pStock->wMarketType == 0)
        return -1;
    return GetSubMarketCommandId(pStock->wMarketType, 0);
}

// Opens a definition the store read (1: a stored user page from its file;
// -1: a system page by its type). Requests stay switched off while the
// page is built when bQuiet. A stored page that does not open is reported.
CKqChildFrame* OpenDefinedPage(const CPageDefine& define, int nKind, BOOL bQuiet)
{
    if (nKind == -1)
        return CreatePageFrame(define.pageType, 1, NULL, NULL, NULL);
    CKqMultiDocTemplate* pTemplate = FindPageTemplate(define.pageType);
    if (pTemplate == NULL)
        return NULL;
    if (bQuiet)
        SetRequestSendEnabled(0);
    CFrameWnd* pOpened = pTemplate->OpenPage(&define);
    if (bQuiet)
        SetRequestSendEnabled(1);
    if (pOpened == NULL || !pOpened->IsKindOf(RUNTIME_CLASS(CKqChildFrame)))
    {
        ReportPageNotOpened(define);
        return NULL;
    }
    return (CKqChildFrame*)pOpened;
}

} // namespace

int ShowPageMessage(LPCSTR lpszText, UINT nType)
{
    CWnd* pMain = AfxGetMainWnd();
    return ::MessageBoxA(pMain != NULL ? pMain->m_hWnd : NULL, lpszText, "提示", nType);
}

void ReportPageNotOpened(const CPageDefine& define)
{
    // Only a page whose file is gone leaves the store: a file that exists
    // but does not read stays for the user (and a later program) to mend.
    const CString strFile = GetPageFilePath(define, ".qte");
    if (strFile.IsEmpty() || GetFileAttributesA(strFile) == INVALID_FILE_ATTRIBUTES)
        GetPageConfig()->DeletePage(&define, PAGE_DROP_SECTION);
    CString strText;
    strText.Format(" 抱歉！ \"%s\" 页面不存在或已经损坏,请重新建立。", (LPCSTR)define.name);
    ShowPageMessage(strText, MB_OK | MB_ICONINFORMATION);
}

BOOL MayTakePageName(const CPageDefine& define)
{
    if (GetPageConfig()->IsUserPage(&define) == 0)
        return TRUE;
    CString strQuestion;
    strQuestion.Format("页面\" %s \"已经存在，是否覆盖？", (LPCSTR)define.name);
    return ShowPageMessage(strQuestion, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

CKqChildFrame* CreateNewPage()
{
    TabBarUpdateLock tabLock;
    CPimDlgNewPage dialog(AfxGetMainWnd());
    dialog.m_nMode = NEWPAGE_MODE_SAVE;
    if (dialog.DoModal() != IDOK)
        return NULL;
    CPageDefine define(dialog.m_define);
    CKqMultiDocTemplate* pTemplate = FindPageTemplate(define.pageType);
    if (pTemplate == NULL || !MayTakePageName(define))
        return NULL;
    if (pTemplate->OpenDocumentFile(NULL, TRUE, NULL) == NULL)
        return NULL;
    CKqChildFrame* pFrame = GetActiveChildFrame(NULL);
    if (pFrame != NULL)
    {
        pFrame->SetPageDefine(define, TRUE);
        // A page the user has just named joins the current workspace.
        AddPageToCurTabGroup(&define);
        if (CTabManagerWnd* pBar = CTabManagerWnd::GetTabBar())
            pBar->AddTab(define.name, pFrame->m_hWnd, 0);
    }
    return pFrame;
}

// The stored page of that name in a frame of its own, given its definition,
// and asked for its data when it is to be active.
static CKqChildFrame* OpenNamedPage(LPCSTR lpszName, BOOL bQuiet, BOOL bActivate)
{
    CPageDefine define;
    const int nKind = GetPageConfig()->GetPageDefine(lpszName, define);
    if (nKind == 0)
        return NULL;
    CKqChildFrame* pFrame = OpenDefinedPage(define, nKind, bQuiet);
    if (pFrame == NULL)
        return NULL;
    pFrame->SetPageDefine(define, TRUE);
    if (CTabManagerWnd* pBar = CTabManagerWnd::GetTabBar())
        pBar->AddTab(define.name, pFrame->m_hWnd, 1);
    if (bActivate)
        pFrame->ReloadPageData();
    return pFrame;
}

CKqChildFrame* OpenPage(LPCSTR lpszName, BOOL bActivate)
{
    TabBarUpdateLock tabLock;
    CString strName = lpszName != NULL ? lpszName : "";
    if (strName.IsEmpty())
    {
        CPimDlgNewPage dialog(AfxGetMainWnd());
        dialog.m_nMode = NEWPAGE_MODE_OPEN;
        dialog.m_strCaption = "打开页面";
        if (dialog.DoModal() != IDOK)
            return NULL;
        strName = dialog.m_define.name;
    }
    return OpenNamedPage(strName, FALSE, bActivate);
}

CKqChildFrame* OpenStoredPage(LPCSTR lpszName, BOOL bActivate)
{
    CString strLine;
    strLine.Format("打开页面:%s", lpszName != NULL ? lpszName : "");
    WriteRunLog(FormatErrorReport(RUNLOG_MODULE_VELMORAN, "KqChildFrame", __LINE__, strLine));
    return OpenNamedPage(lpszName, TRUE, bActivate);
}

CKqChildFrame* OpenPageWithStock(CKqChildFrame* pThis, LPCSTR lpszName, const StockKey* pStock)
{
    if (lpszName == NULL || *lpszName == '\0')
        return pThis;
    CPageDefine define;
    CKqChildFrame* pFrame = NULL;
    const long nSystemType = GetSystemPageId(lpszName);
    if (nSystemType != 0)
    {
        GetPageConfig()->GetPageDefine(lpszName, define);
        pFrame = CreatePageFrame(nSystemType, 1, NULL, NULL, NULL);
        if (pFrame == pThis)
            return pThis;
        if (pFrame != NULL)
        {
            const long lCommand = SubMarketCommandOf(pStock);
            if (nSystemType == PAGE_TYPE_QUOTE_BOARD && lCommand > 0)
                pFrame->SendMessage(WM_COMMAND, (WPARAM)lCommand, 0);
            else if (nSystemType != PAGE_TYPE_QUOTE_BOARD)
                pFrame->RunViewCommand(&VIEW_COMMAND_SHOW_STOCK, 0, 0, NULL);
        }
        else
        {
            // The quote board stands in for a system page that cannot be made.
            GetPageConfig()->GetPageDefine("动态显示牌", define);
            pFrame = CreatePageFrame(PAGE_TYPE_QUOTE_BOARD, 1, NULL, NULL, NULL);
            if (pFrame == NULL)
                return NULL;
            pFrame->RunViewCommand(&VIEW_COMMAND_SHOW_STOCK, 0, 0, NULL);
        }
    }
    else
    {
        if (GetPageConfig()->GetPageDefine(lpszName, define) != 1)
        {
            CString strText;
            strText.Format(" 抱歉！ \"%s\" 页面不存在或已经损坏,请重新建立。", lpszName);
            ShowPageMessage(strText, MB_OK | MB_ICONINFORMATION);
            return NULL;
        }
        pFrame = OpenDefinedPage(define, 1, TRUE);
        if (pFrame == NULL || pFrame == pThis)
            return pFrame;
        const long lCommand = SubMarketCommandOf(pStock);
        if (define.group == PAGE_GROUP_MARKET_BOARD && lCommand > 0)
            pFrame->SendMessage(WM_COMMAND, (WPARAM)(lCommand + GROUP_BOARD_COMMAND_OFFSET), 0);
    }
    pFrame->SetPageDefine(define, TRUE);
    CView* pPage = pFrame->GetActiveCutPage();
    if (pPage != NULL && pStock != NULL && g_pageMenuHooks.pfnShowStockInView != NULL)
        g_pageMenuHooks.pfnShowStockInView(pPage, pStock);
    else
        pFrame->ReloadPageData();
    return pFrame;
}

CString GetDefaultPageForStock(LPCSTR lpszPage, const StockKey* pStock)
{
    CString strPage = lpszPage != NULL ? lpszPage : "";
    CPageDefine define;
    if (GetPageConfig()->GetPageDefine(strPage, define) == 0 || define.group == PAGE_GROUP_MARKET_BOARD)
        return strPage;
    DragDataParam selection;
    if (pStock != NULL)
        selection.key = *pStock;
    CPageDefine found;
    if (GetPageConfig()->FindPageForStock(&selection, found, &define))
        return found.name;
    return strPage;
}
