// A page saved in the program's own main frame and page frames (the
// program's sources are built into this test): a stored split page whose
// unit shows 走势图 is opened, its unit is given 日线图 through the unit's
// 插入内容 command, and the main frame gets 保存 (40504), or 关闭当前页面
// (40507) with another page open, as the menu sends them. The page store
// and the page file (SelfDir\甲页.qte) are read back by opening the page as
// the program opens a stored page.
#include "KillWriters.h"
#include "app/frames/PageFrameCleanup.h"
#include "app/frames/TestMainFrame.h"
#include "base/LeftoverFiles.h"
#include "base/SysPath.h"
#include "chart/pageview/KqSplitViewBase.h"
#include "pages/KqChildFrame.h"
#include "pages/KqChildFrameNotify.h"
#include "pages/KqControlApp.h"
#include "pages/KqDocManager.h"
#include "pages/KqMultiDocTemplate.h"
#include "pages/PageConfig.h"
#include "support/TestFiles.h"
#include <gtest/gtest.h>

namespace killwrite {

namespace {

const char PAGE_NAME[] = "甲页";
const long PAGE_TYPE_SPLIT = 26043;
const UINT COMMAND_SAVE_PAGE = 40504;
const UINT COMMAND_CLOSE_PAGE = 40507;
const long PAGE_TYPE_QUOTE_BOARD = 26201;
const UINT INSERT_TREND = 40533;   // 插入内容 → 走势图
const UINT INSERT_KLINE = 40536;   // 插入内容 → 日线图
const long KIND_KLINE = 105;       // the record kind of 日线图

std::string SelfDir()
{
    return (LPCSTR)GetSysPath(SYSPATH_SELFDIR);
}

std::string PagePath()
{
    return SelfDir() + PAGE_NAME + ".qte";
}

void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// A page file that does not read is reported in the run log and copied
// aside; the notice window is not wanted here.
void QuietNotice(LPCSTR)
{
}

// The program's main frame in this process, made once.
CMainFrame* MainFrame()
{
    static CMainFrame* s_pMain = NULL;
    if (s_pMain == NULL)
    {
        g_pfnShowNoticePrompt = QuietNotice;
        s_pMain = OpenTestMainFrame();
    }
    return s_pMain;
}

void CloseAllPages()
{
    DestroyAllPageFrames(MainFrame());
    Pump();
}

// The unit of a split page frame (its top page view).
CKqSplitViewBase* UnitOf(CKqChildFrame* pFrame)
{
    CPtrArray views;
    pFrame->GetPageViews(views);
    for (INT_PTR i = 0; i < views.GetSize(); i++)
        if (((CWnd*)views[i])->IsKindOf(RUNTIME_CLASS(CKqSplitViewBase)))
            return (CKqSplitViewBase*)views[i];
    return NULL;
}

// The stored page opened as the program opens one by name (its template
// opens its page file), or null.
CKqChildFrame* OpenStoredPage()
{
    CPageDefine define;
    if (GetPageConfig()->GetPageDefine(PAGE_NAME, define) != 1)
        return NULL;
    CKqMultiDocTemplate* pTemplate = FindPageTemplate(define.pageType);
    CFrameWnd* pFrame = pTemplate != NULL ? pTemplate->OpenPage(&define) : NULL;
    return DYNAMIC_DOWNCAST(CKqChildFrame, pFrame);
}

// A page command for the page the main frame shows, as the menu sends it.
void SendPageCommand(UINT nCommand)
{
    MainFrame()->SendMessage(WM_COMMAND, nCommand, 0);
}

void PagePrepare(const std::string&)
{
    ASSERT_NE((CMainFrame*)NULL, MainFrame()) << "the program's main frame";
    CloseAllPages();
    testsupport::EmptyFolder(SelfDir());
    // A new split page named 甲页, its unit showing 走势图, saved.
    CKqChildFrame* pFrame = CreatePageFrame(PAGE_TYPE_SPLIT, 1, NULL, NULL, NULL);
    CKqSplitViewBase* pUnit = pFrame != NULL ? UnitOf(pFrame) : NULL;
    ASSERT_NE((CKqSplitViewBase*)NULL, pUnit) << "a new split page with its unit";
    CPageDefine define;
    define.name = PAGE_NAME;
    define.hotKey = "JY";
    define.pageType = PAGE_TYPE_SPLIT;
    pFrame->SetPageDefine(define, TRUE);
    pUnit->SendMessage(WM_COMMAND, INSERT_TREND, 0);
    SendPageCommand(COMMAND_SAVE_PAGE);
    CloseAllPages();
    EXPECT_TRUE(testsupport::PathExists(PagePath())) << "the page saved before the change";
}

// Opens the page and changes its unit to 日线图; nothing is written yet.
bool ChangeStoredPage()
{
    CKqChildFrame* pFrame = OpenStoredPage();
    CKqSplitViewBase* pUnit = pFrame != NULL ? UnitOf(pFrame) : NULL;
    if (pUnit == NULL)
        return false;
    pUnit->SendMessage(WM_COMMAND, INSERT_KLINE, 0);
    CViewCutPage* pTab = pUnit->GetActiveTabView();
    return pTab != NULL && pTab->m_record.lValue == KIND_KLINE;
}

bool SaveSetUp(const std::string&)
{
    return MainFrame() != NULL && ChangeStoredPage();
}

void SaveWrite(const std::string&)
{
    SendPageCommand(COMMAND_SAVE_PAGE);
}

// The last page frame may not close: the quote board stays open behind.
bool CloseSetUp(const std::string&)
{
    return MainFrame() != NULL && CreatePageFrame(PAGE_TYPE_QUOTE_BOARD, 1, NULL, NULL, NULL) != NULL &&
           ChangeStoredPage();
}

void CloseWrite(const std::string&)
{
    SendPageCommand(COMMAND_CLOSE_PAGE);
}

// What a page view shows: its class, page code and split, its security
// record's kind and code, and the same of its current tab's view.
std::string Describe(CViewCutPage* pView)
{
    std::string strView = std::string(pView->GetRuntimeClass()->m_lpszClassName) + " page " +
                          std::to_string(pView->m_nPageType) + " split " + std::to_string(pView->m_nViewMode) +
                          " record " + std::to_string(pView->m_record.lValue) + " " +
                          std::string(pView->m_record.key.szCode, 6).c_str();
    CKqTabManagerView* pTabs = DYNAMIC_DOWNCAST(CKqTabManagerView, pView);
    CViewCutPage* pTab = pTabs != NULL ? pTabs->GetActiveTabView() : NULL;
    if (pTab != NULL)
        strView += " [tab " + Describe(pTab) + "]";
    return strView;
}

// The page store's entry and the page as the program opens it, under the
// names of the road that saved it.
Views ReadPage(const char* pszRoad)
{
    // What a save cut short left goes first, as at the program's start.
    RemoveLeftoverFiles(SelfDir().c_str());
    const std::string strStore = SelfDir() + "页面设置.cfg";
    WritePrivateProfileStringA(NULL, NULL, NULL, strStore.c_str());   // another process wrote it
    std::string strDefine;
    for (const char* pszKey : {"快键", "页面ID", "不可覆盖"})
    {
        char sz[64] = "";
        GetPrivateProfileStringA(PAGE_NAME, pszKey, "(none)", sz, sizeof(sz), strStore.c_str());
        strDefine += std::string(pszKey) + "=" + sz + " ";
    }
    std::string strPage;
    if (MainFrame() == NULL)
        strPage = "no main frame";
    else
    {
        CloseAllPages();
        CKqChildFrame* pFrame = OpenStoredPage();
        if (pFrame == NULL)
            strPage = "not opened";
        else
        {
            CPtrArray views;
            pFrame->GetPageViews(views);
            for (INT_PTR i = 0; i < views.GetSize(); i++)
            {
                CViewCutPage* pView = DYNAMIC_DOWNCAST(CViewCutPage, (CWnd*)views[i]);
                strPage += (pView != NULL ? Describe(pView) : std::string("another view")) + "; ";
            }
        }
        CloseAllPages();
    }
    const bool bAside = testsupport::PathExists(PagePath() + ".bad");
    return {{std::string("page store entry (页面设置.cfg), ") + pszRoad, strDefine},
            {std::string("page file (.qte), ") + pszRoad,
             (bAside ? std::string(KILLWRITE_ASIDE) : std::string()) + strPage}};
}

Views SaveRead(const std::string&)
{
    return ReadPage("保存 40504");
}

Views CloseRead(const std::string&)
{
    return ReadPage("关闭当前页面 40507");
}

} // namespace

std::vector<Writer> PageSaveWriters()
{
    return {{"pagesave", PagePrepare, SaveWrite, SaveRead, SaveSetUp},
            {"pageclose", PagePrepare, CloseWrite, CloseRead, CloseSetUp}};
}

}
