// The main frame and the page frames inside the test process: the program's
// own sources (its application object included) are built into this test.
// Opening pages by type and by name, the frame created last, the main
// frame's relays, the ex-rights mode, the page placement clamp and the
// guarded message loop.
#include "base/FeatureRights.h"
#include "base/IniFile.h"
#include "support/DrawnItemUpdate.h"
#include "datastore/DataPaths.h"
#include "base/LineStyleItem.h"
#include "base/WindowStyleFile.h"
#include <gtest/gtest.h>
#include "TestMainFrame.h"
#include "PageFrameCleanup.h"
#include "support/Waits.h"
#include "fw/MemFile.h"
#include "app/ActivePageTitle.h"
#include "app/CaptionPaint.h"
#include "app/MainFrmTopTitle.h"
#include "app/StatusBarRes.h"
#include "support/BmpBytes.h"
#include "toolbars/DockBarCache.h"
#include "toolbars/DlgToolBarInfoTree.h"
#include "app/ChildFrame.h"
#include "app/ChildFrameSplit.h"
#include "chart/views/ViewMulti.h"
#include "chart/views/ViewNewSplit.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "app/VelmoranApp.h"
#include "base/DragData.h"
#include "base/DragDataParam.h"
#include "pages/PageCommandHooks.h"
#include "pages/AccountHooks.h"
#include "pages/PageOpening.h"
#include "market/CommPaths.h"
#include "base/Expression.h"
#include "base/FormulaTable.h"
#include "base/PictureList.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/SysOptionItem.h"
#include "base/SysPath.h"
#include "base/ZizeDavDll.h"
#include "chart/objects/CutBase.h"
#include "chart/pageview/KqSplitViewBase.h"
#include "chart/pageview/PageRequestLink.h"
#include "chart/pageview/ST_SplitterWnd.h"
#include "chart/views/FLHomeView.h"
#include "chart/views/ViewBlockPage.h"
#include "info/browser/DlgKqInfoDataBrowse.h"
#include "info/trees/InfoTreeDisp.h"
#include "grid/tables/TableBaseWnd.h"
#include "grid/KqGridTable.h"
#include "pages/PageViewClasses.h"
#include "pages/PimCoolTab.h"
#include "chart/objects/ChartMemDC.h"
#include "controls/KqDataTip.h"
#include "controls/KqSplitterWnd.h"
#include "controls/MenuXP.h"
#include "formula/FormulaErrors.h"
#include "formula/FormulaNameTables.h"
#include "formula/KqDataSource.h"
#include "market/MarketTestData.h"
#include "market/StockLookup.h"
#include "pages/KqControlApp.h"
#include "uilib/docking/UxMenuControlBar.h"
#include "pages/KqDoc.h"
#include "pages/KqDocManager.h"
#include "pages/KqMultiDocTemplate.h"
#include "pages/PageConfig.h"
#include "pages/PageFrames.h"
#include "pages/PageRequestHooks.h"
#include "pages/PagePlacement.h"
#include "pages/MarketMenuFilter.h"
#include "pages/InfoTreeItems.h"
#include "base/InfoMenuEntries.h"
#include "features/tools/ExternalProgramItem.h"
#include "market/MarketTables.h"
#include "uilib/docking/UxMenuMessage.h"
#include "support/TestFiles.h"
#include "fw/ThreadState.h"
#include "market/PimMain.h"
#include <functional>
#include <string>
#include <vector>
#include <thread>

namespace {

// Messages sent on this thread, seen by a WH_CALLWNDPROC hook.
struct SentMessage
{
    HWND hWnd;
    UINT nMessage;
    WPARAM wParam;
    LPARAM lParam;
    StockKey key;   // of a "Compile Drag Data" record
    std::string strLink;   // the address of a link shown (codes 4105, 4115)
};
std::vector<SentMessage> g_sent;
HHOOK g_hHook = NULL;

LRESULT CALLBACK RecordSent(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HC_ACTION)
    {
        const CWPSTRUCT* p = (const CWPSTRUCT*)lParam;
        SentMessage sent = { p->hwnd, p->message, p->wParam, p->lParam, {} };
        if (p->message == g_nMsgCompileDragData && p->lParam != 0)
            sent.key = ((const DragDataParam*)p->lParam)->key;
        if (p->message == g_nMsgCompileDragData && p->lParam != 0 && (p->wParam == 4105 || p->wParam == 4115))
            sent.strLink = ((const DragDataParam*)p->lParam)->szText;
        g_sent.push_back(sent);
    }
    return CallNextHookEx(g_hHook, nCode, wParam, lParam);
}

int CountSent(HWND hWnd, UINT nMessage, WPARAM wParam)
{
    int n = 0;
    for (const SentMessage& sent : g_sent)
        n += sent.hWnd == hWnd && sent.nMessage == nMessage && sent.wParam == wParam;
    return n;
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

// Wine without a window manager keeps a shown window's X state as it was
// when the window was shown, and at the window's next move brings the window
// back to it (a restored frame maximizes again). Hidden and shown again, the
// window carries the state it has now.
void ShowAgainInItsState(CWnd* pWnd)
{
    pWnd->ShowWindow(SW_HIDE);
    pWnd->ShowWindow(SW_SHOWNA);
}

class Frames : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_pMain = OpenTestMainFrame();
        ASSERT_NE(s_pMain, (CMainFrame*)NULL);
        g_hHook = SetWindowsHookExA(WH_CALLWNDPROC, RecordSent, NULL, GetCurrentThreadId());
    }
    static void TearDownTestSuite()
    {
        UnhookWindowsHookEx(g_hHook);
        CloseAllPages();
        // No longer the application's main window: its end posts no quit.
        GetVelmoranApp()->m_pMainWnd = NULL;
        s_pMain->DestroyWindow();
    }

    void SetUp() override
    {
        CloseAllPages();
        g_sent.clear();
        testsupport::EmptyFolder((LPCSTR)GetSysPath(SYSPATH_SELFDIR));
        ProgramClosingFlag = 0;
    }
    void TearDown() override { CloseAllPages(); }

    static void CloseAllPages()
    {
        DestroyAllPageFrames(s_pMain);
        Pump();
    }

    static CView* ActiveView(CKqChildFrame* pFrame) { return pFrame != NULL ? pFrame->CFrameWnd::GetActiveView() : NULL; }

    static CMainFrame* s_pMain;
    // The main menu as the quote board's page frame builds it; NULL when
    // the frame or the menu cannot be made.
    static HMENU QuoteBoardMainMenu()
    {
        if (CreatePageFrame(26201, 1, NULL, NULL, NULL) == NULL || s_pMain->BuildMainMenu(0) != 1)
            return NULL;
        return s_pMain->m_pMenuBar->GetCurrentMenu();
    }
};
CMainFrame* Frames::s_pMain = NULL;

} // namespace

TEST_F(Frames, OpeningByTypeReusesTheSystemPageFrame)
{
    EXPECT_EQ(OpenPageByType(26201, 0, NULL, NULL, NULL), (CKqChildFrame*)NULL);
    CKqChildFrame* pFirst = CreatePageFrame(26201, 1, NULL, NULL, NULL);
    ASSERT_NE(pFirst, (CKqChildFrame*)NULL);
    EXPECT_TRUE(pFirst->IsKindOf(RUNTIME_CLASS(CChildFrame)));
    EXPECT_EQ(pFirst->GetPageType(), 26201);
    EXPECT_EQ(std::string(pFirst->GetPageDefineRef().name), "动态显示牌");
    EXPECT_EQ(CreatePageFrame(26201, 1, NULL, NULL, NULL), pFirst);
    EXPECT_EQ(OpenPageByType(26201, 0, NULL, NULL, NULL), pFirst);
    // The quote board's view.
    CView* pView = ActiveView(pFirst);
    ASSERT_NE(pView, (CView*)NULL);
    EXPECT_TRUE(pView->GetRuntimeClass() != NULL && CString(pView->GetRuntimeClass()->m_lpszClassName) == "CViewReport");
    // The quote board's own name is not opened by name.
    EXPECT_EQ(OpenPageByName("动态显示牌", NULL), 0);
}

// 论坛资讯浏览 (28497) on a page opens the blank split page in a frame of its
// own kind, which counts as the split frame, gathers no requests and is
// brought forward again rather than opened twice.
TEST_F(Frames, TheForumCommandOpensTheBlankSplitPage)
{
    CKqChildFrame* pQuoteFrame = CreatePageFrame(-1, 1, NULL, NULL, NULL);
    ASSERT_NE(pQuoteFrame, (CKqChildFrame*)NULL);
    EXPECT_FALSE(pQuoteFrame->IsSplitFrame());
    pQuoteFrame->SendMessage(WM_COMMAND, 28497, 0);
    CKqChildFrame* pSplit = GetActiveChildFrame(NULL);
    ASSERT_NE(pSplit, (CKqChildFrame*)NULL);
    EXPECT_NE(pSplit, pQuoteFrame);
    EXPECT_TRUE(pSplit->IsKindOf(RUNTIME_CLASS(CChildFrameSplit)));
    EXPECT_TRUE(pSplit->IsSplitFrame());
    EXPECT_EQ(28497, pSplit->GetPageType());
    CView* pView = ActiveView(pSplit);
    ASSERT_NE(pView, (CView*)NULL);
    EXPECT_TRUE(pView->IsKindOf(RUNTIME_CLASS(CViewNewSplit)));
    // Where its view does not cover it, the frame shows the page
    // background, not what was painted there before (our colour).
    {
        s_pMain->ShowWindow(SW_SHOW);
        ASSERT_TRUE(testsupport::PumpUntil([&] { return pSplit->IsWindowVisible() != FALSE; }, "the page shown"));
        pView->ShowWindow(SW_HIDE);
        pSplit->UpdateWindow();
        CRect rc;
        pSplit->GetClientRect(&rc);
        ASSERT_GT(rc.Width(), 20);
        const COLORREF crMark = RGB(0x12, 0x9A, 0x56);
        {
            CClientDC dc(pSplit);
            dc.FillSolidRect(&rc, crMark);
        }
        pSplit->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
        const COLORREF crBack = GetDisplaySettings()->GetColorMember(15)->GetColor();
        ASSERT_NE(crMark, crBack);
        CClientDC dc(pSplit);
        for (const CPoint& pt : {CPoint(5, 5), rc.CenterPoint(), CPoint(rc.right - 2, rc.bottom - 2)})
            EXPECT_EQ(crBack, dc.GetPixel(pt)) << pt.x << "," << pt.y;
        pView->ShowWindow(SW_SHOW);
        s_pMain->ShowWindow(SW_HIDE);
    }
    CPtrArray packets;
    CDWordArray lengths;
    EXPECT_EQ(0, pSplit->GatherPageRequests(packets, lengths, -1, NULL));
    EXPECT_EQ(0, (int)packets.GetSize());

    pQuoteFrame->ActivateFrame();
    EXPECT_EQ(GetActiveChildFrame(NULL), pQuoteFrame);
    pQuoteFrame->SendMessage(WM_COMMAND, 28497, 0);
    EXPECT_EQ(GetActiveChildFrame(NULL), pSplit) << "the same page brought forward";
}

TEST_F(Frames, AQuotePageOpensAReportInTheQuoteBoardsFrame)
{
    CKqChildFrame* pQuoteFrame = CreatePageFrame(-1, 1, NULL, NULL, NULL);
    ASSERT_NE(pQuoteFrame, (CKqChildFrame*)NULL);
    CViewCutPage* pQuote = DYNAMIC_DOWNCAST(CViewCutPage, ActiveView(pQuoteFrame));
    ASSERT_NE(pQuote, (CViewCutPage*)NULL);
    StockInfoRecord record;
    record.lValue = 130;
    record.lKindWord = 0x8100;
    record.key.wMarketType = 0x1201;
    EXPECT_EQ(pQuote->OpenPageOfType(&record, 0, 1), 1) << "page type 0 is the quote board";
    CKqChildFrame* pBoardFrame = GetActiveChildFrame(NULL);
    ASSERT_NE(pBoardFrame, (CKqChildFrame*)NULL);
    EXPECT_NE(pBoardFrame, pQuoteFrame);
    EXPECT_EQ(pBoardFrame->GetPageType(), 26201);
    CViewCutPage* pBoard = DYNAMIC_DOWNCAST(CViewCutPage, ActiveView(pBoardFrame));
    ASSERT_NE(pBoard, (CViewCutPage*)NULL);
    ASSERT_NE(pBoard->GetTableBaseWnd(), (CTableBaseWnd*)NULL);
    EXPECT_EQ(pBoard->GetTableBaseWnd()->GetStockInfo()->key.wMarketType, 0x1201);
    EXPECT_EQ(pQuote->GetTableBaseWnd(), (CTableBaseWnd*)NULL) << "the quote page keeps its own page";

    // The board's frame is brought forward again, not opened twice.
    pQuoteFrame->ActivateFrame();
    record.key.wMarketType = 0x1101;
    EXPECT_EQ(pQuote->OpenPageOfType(&record, 26201, 1), 1);
    EXPECT_EQ(GetActiveChildFrame(NULL), pBoardFrame);
    EXPECT_EQ(pBoard->GetTableBaseWnd()->GetStockInfo()->key.wMarketType, 0x1101);
}

TEST_F(Frames, TechnicalPageRunsItsCommandOnlyOnANewFrame)
{
    int nArgument = 7;
    CKqChildFrame* pFrame = CreatePageFrame(-1, 1, &nArgument, NULL, NULL);
    ASSERT_NE(pFrame, (CKqChildFrame*)NULL);
    HWND hView = ActiveView(pFrame)->m_hWnd;
    EXPECT_EQ(CountSent(hView, WM_COMMAND, 30013), 1);
    bool bArgument = false;
    for (const SentMessage& sent : g_sent)
        bArgument |= sent.hWnd == hView && sent.nMessage == WM_COMMAND && sent.lParam == (LPARAM)&nArgument;
    EXPECT_TRUE(bArgument);
    EXPECT_EQ(CreatePageFrame(-1, 1, &nArgument, NULL, NULL), pFrame);
    EXPECT_EQ(CountSent(hView, WM_COMMAND, 30013), 1) << "not again on the reused frame";
}

// The index commands of the quote board run in the quote page frame (a new
// one, then the same one), whose page view shows the index page and becomes
// the active page; the board keeps its own record. The quote page's own view
// takes them in place, also under page style bit 4.
TEST_F(Frames, TheBoardsIndexCommandsRunInTheQuotePageFrame)
{
    CKqChildFrame* pBoardFrame = CreatePageFrame(26201, 1, NULL, NULL, NULL);
    ASSERT_NE(pBoardFrame, (CKqChildFrame*)NULL);
    CViewCutPage* pBoard = DYNAMIC_DOWNCAST(CViewCutPage, ActiveView(pBoardFrame));
    ASSERT_NE(pBoard, (CViewCutPage*)NULL);
    ASSERT_TRUE(pBoard->HasReportTable());
    const long nBoardKind = pBoard->m_record.lValue;
    EXPECT_EQ(OpenPageByType(-1, 0, NULL, NULL, NULL), (CKqChildFrame*)NULL);

    const struct
    {
        UINT nCommand;
        long nKind;
    } cases[] = {{28473, 24}, {28483, 34}, {28466, 17}};
    CKqChildFrame* pQuoteFrame = NULL;
    for (const auto& c : cases)
    {
        pBoardFrame->ActivateFrame();
        pBoard->SendMessage(WM_COMMAND, c.nCommand, 0);
        CKqChildFrame* pFrame = OpenPageByType(-1, 0, NULL, NULL, NULL);
        ASSERT_NE(pFrame, (CKqChildFrame*)NULL) << c.nCommand;
        if (pQuoteFrame == NULL)
            pQuoteFrame = pFrame;
        EXPECT_EQ(pFrame, pQuoteFrame) << c.nCommand;
        EXPECT_EQ(GetActiveChildFrame(NULL), pQuoteFrame) << c.nCommand;
        CViewCutPage* pQuote = DYNAMIC_DOWNCAST(CViewCutPage, ActiveView(pQuoteFrame));
        ASSERT_NE(pQuote, (CViewCutPage*)NULL);
        EXPECT_EQ(c.nKind, pQuote->m_record.lValue) << c.nCommand;
        EXPECT_EQ(nBoardKind, pBoard->m_record.lValue) << c.nCommand;
        EXPECT_TRUE(pBoard->HasReportTable()) << c.nCommand;
    }

    CPublicData* pData = GetDisplaySettings();
    const long nOldStyle = pData->GetPageStyle().m_nStyleId;
    for (long nStyle : {0L, 4L})
    {
        pData->GetPageStyle().m_nStyleId = nStyle;
        CViewCutPage* pQuote = DYNAMIC_DOWNCAST(CViewCutPage, ActiveView(pQuoteFrame));
        ASSERT_NE(pQuote, (CViewCutPage*)NULL);
        const int nFrames = CountPageFrames();
        pQuote->SendMessage(WM_COMMAND, nStyle == 0 ? 28470 : 28471, 0);
        EXPECT_EQ(nStyle == 0 ? 21 : 22, pQuote->m_record.lValue) << nStyle;
        EXPECT_EQ(nFrames, CountPageFrames()) << nStyle;
        EXPECT_EQ(nBoardKind, pBoard->m_record.lValue) << nStyle;
    }
    pData->GetPageStyle().m_nStyleId = nOldStyle;
}

TEST_F(Frames, AUserPageFrameIsNeverReusedForItsType)
{
    // The user page's file as the quote board saves it.
    {
        CKqChildFrame* pBoard = CreatePageFrame(26201, 1, NULL, NULL, NULL);
        ASSERT_NE(pBoard, (CKqChildFrame*)NULL);
        CPageDefine define;
        define.name = "用户报价";
        define.pageType = 26201;
        ASSERT_TRUE(((CKqDoc*)pBoard->GetActiveDocument())->SavePageFile(&define, PAGE_SAVE_ALWAYS));
        WritePrivateProfileStringA("用户报价", "页面ID", "26201",
                                   (std::string((LPCSTR)GetSysPath(SYSPATH_SELFDIR)) + "页面设置.cfg").c_str());
        CloseAllPages();
    }
    CKqChildFrame* pUser = NULL;
    ASSERT_EQ(OpenPageByName("用户报价", &pUser), 1);
    ASSERT_NE(pUser, (CKqChildFrame*)NULL);
    EXPECT_EQ(FindPageFrameByName("用户报价"), pUser);
    CKqChildFrame* pSystem = CreatePageFrame(26201, 1, NULL, NULL, NULL);
    ASSERT_NE(pSystem, (CKqChildFrame*)NULL);
    EXPECT_NE(pSystem, pUser);
    EXPECT_EQ(CreatePageFrame(26201, 1, NULL, NULL, NULL), pSystem);
    // Opening the user page again activates its frame.
    CKqChildFrame* pAgain = NULL;
    ASSERT_EQ(OpenPageByName("用户报价", &pAgain), 1);
    EXPECT_EQ(pAgain, pUser);
}

namespace {
std::vector<CWnd*> g_reloadedViews;
void NoteReload(CWnd* pView)
{
    g_reloadedViews.push_back(pView);
}
} // namespace

TEST_F(Frames, AStoredPageChosenInTheWizardOpensAndReloadsItsData)
{
    {
        CKqChildFrame* pBoard = CreatePageFrame(26201, 1, NULL, NULL, NULL);
        ASSERT_NE(pBoard, (CKqChildFrame*)NULL);
        CPageDefine define;
        define.name = "自选报价";
        define.pageType = 26201;
        ASSERT_TRUE(((CKqDoc*)pBoard->GetActiveDocument())->SavePageFile(&define, PAGE_SAVE_ALWAYS));
        WritePrivateProfileStringA("自选报价", "页面ID", "26201",
                                   (std::string((LPCSTR)GetSysPath(SYSPATH_SELFDIR)) + "页面设置.cfg").c_str());
        CloseAllPages();
    }
    InstallPageRequestHooks();
    PageRequestHooks saved = g_pageRequestHooks;
    g_pageRequestHooks.pfnReloadView = &NoteReload;
    g_reloadedViews.clear();
    CKqChildFrame* pFrom = CreatePageFrame(26201, 1, NULL, NULL, NULL);
    ASSERT_NE(pFrom, (CKqChildFrame*)NULL);
    DragDataParam choice;
    choice.SetText("自选报价");
    pFrom->SendMessage(g_nMsgCompileDragData, 4104, (LPARAM)&choice);
    CKqChildFrame* pOpened = FindPageFrameByName("自选报价");
    g_pageRequestHooks = saved;
    ASSERT_NE(pOpened, (CKqChildFrame*)NULL);
    EXPECT_NE(pOpened, pFrom);
    EXPECT_EQ(CString("自选报价"), pOpened->GetPageDefineRef().name);
    ASSERT_EQ(1u, g_reloadedViews.size());
    EXPECT_EQ(ActiveView(pOpened), g_reloadedViews[0]);
}

namespace {
std::vector<CWnd*> g_reopenedViews;
std::vector<int> g_reopenResults;
int (*g_pfnRealReopen)(CWnd*) = NULL;
int NoteReopen(CWnd* pView)
{
    g_reopenedViews.push_back(pView);
    g_reopenResults.push_back(g_pfnRealReopen != NULL ? g_pfnRealReopen(pView) : 0);
    return g_reopenResults.back();
}
} // namespace

TEST_F(Frames, AFullRefreshHasTheOpenQuoteBoardOpenItsReportAgainWithoutBringingItForward)
{
    InstallPageRequestHooks();
    PageRequestHooks saved = g_pageRequestHooks;
    g_pfnRealReopen = saved.pfnReopenReport;
    g_pageRequestHooks.pfnReopenReport = &NoteReopen;
    g_reopenedViews.clear();
    g_reopenResults.clear();
    CKqChildFrame* pOther = CreatePageFrame(29856, 1, NULL, NULL, NULL);
    ASSERT_NE(pOther, (CKqChildFrame*)NULL);
    const WPARAM wFullRefresh = g_nMsgGetPimMain + 2;
    // No board open: none is opened for it.
    pOther->SendMessage(g_nMsgGetPimMain, wFullRefresh, 0);
    EXPECT_TRUE(g_reopenedViews.empty());
    EXPECT_EQ(OpenPageByType(26201, 0, NULL, NULL, NULL), (CKqChildFrame*)NULL);

    CKqChildFrame* pBoard = CreatePageFrame(26201, 1, NULL, NULL, NULL);
    ASSERT_NE(pBoard, (CKqChildFrame*)NULL);
    pOther->ActivateFrame();
    ASSERT_EQ(GetActiveChildFrame(NULL), pOther);
    pOther->SendMessage(g_nMsgGetPimMain, wFullRefresh, 0);
    ASSERT_EQ(1u, g_reopenedViews.size());
    EXPECT_EQ(ActiveView(pBoard), g_reopenedViews[0]);
    EXPECT_EQ(1, g_reopenResults[0]) << "the board's report has its parameter";
    EXPECT_EQ(GetActiveChildFrame(NULL), pOther) << "the board stays behind";
    // The page refresh (102) leaves the board alone.
    pOther->SendMessage(g_nMsgGetPimMain, g_nMsgGetPimMain + 102, 0);
    EXPECT_EQ(1u, g_reopenedViews.size());
    g_pageRequestHooks = saved;
}

TEST_F(Frames, PageFileIsSavedUnlessNotOverwritableAndReadBack)
{
    CKqChildFrame* pFrame = CreatePageFrame(26201, 1, NULL, NULL, NULL);
    ASSERT_NE(pFrame, (CKqChildFrame*)NULL);
    CDocument* pDoc = pFrame->GetActiveDocument();
    ASSERT_TRUE(pDoc != NULL && pDoc->IsKindOf(RUNTIME_CLASS(CKqDoc)));
    CPageDefine define;
    define.name = "保存页";
    define.pageType = 26201;
    define.notOverwritable = 1;
    std::string strFile = std::string((LPCSTR)GetSysPath(SYSPATH_SELFDIR)) + "保存页.qte";
    EXPECT_FALSE(((CKqDoc*)pDoc)->SavePageFile(&define, PAGE_SAVE_IF_OVERWRITABLE));
    EXPECT_FALSE(testsupport::PathExists(strFile));
    EXPECT_TRUE(((CKqDoc*)pDoc)->SavePageFile(&define, PAGE_SAVE_ALWAYS));
    std::string strBytes = testsupport::ReadWholeFile(strFile);
    // One view, the current version, the view's own part, the frame's eleven
    // placement values.
    ASSERT_GT(strBytes.size(), 4u + 44u);
    EXPECT_EQ(strBytes.substr(0, 4), std::string("\x01\x00\x05\x00", 4));
    EXPECT_EQ(PageFileVersion, PAGE_FILE_VERSION);
    EXPECT_FALSE(((CKqDoc*)pDoc)->SavePageFile(&define, 3));

    // The stored page opens from that file in a frame of its own.
    WritePrivateProfileStringA("保存页", "页面ID", "26201",
                               (std::string((LPCSTR)GetSysPath(SYSPATH_SELFDIR)) + "页面设置.cfg").c_str());
    CKqChildFrame* pStored = NULL;
    ASSERT_EQ(OpenPageByName("保存页", &pStored), 1);
    EXPECT_NE(pStored, pFrame);
    EXPECT_EQ(std::string(pStored->GetTitle()), "保存页");
}

TEST_F(Frames, CompileUpdateReachesThePageFramesOnly)
{
    CKqChildFrame* pFirst = CreatePageFrame(26201, 1, NULL, NULL, NULL);
    CKqChildFrame* pSecond = CreatePageFrame(29856, 1, NULL, NULL, NULL);
    ASSERT_TRUE(pFirst != NULL && pSecond != NULL);
    g_sent.clear();
    s_pMain->SendMessage(g_nMsgCompileUpdateData, 3, 0);
    EXPECT_EQ(CountSent(pFirst->m_hWnd, g_nMsgCompileUpdateData, 3), 1);
    EXPECT_EQ(CountSent(pSecond->m_hWnd, g_nMsgCompileUpdateData, 3), 1);
    EXPECT_EQ(CountSent(s_pMain->m_hWnd, g_nMsgCompileUpdateData, 3), 1);   // the test's own send
}

TEST_F(Frames, DestroyingAnyFrameClearsTheLastCreated)
{
    CKqChildFrame* pOlder = CreatePageFrame(26201, 1, NULL, NULL, NULL);
    CKqChildFrame* pNewer = CreatePageFrame(29856, 1, NULL, NULL, NULL);
    ASSERT_NE(pOlder, (CKqChildFrame*)NULL);
    ASSERT_NE(pNewer, (CKqChildFrame*)NULL);
    EXPECT_EQ(LastCreatedPageFrame, pNewer);
    EXPECT_TRUE(pOlder->CanClose());
    pOlder->DestroyWindow();
    EXPECT_EQ(LastCreatedPageFrame, (CKqChildFrame*)NULL);
    EXPECT_FALSE(pNewer->CanClose());   // the last frame stays
    ProgramClosingFlag = 1;
    EXPECT_TRUE(pNewer->CanClose());
}

TEST_F(Frames, MainFrameRelays)
{
    // Without a page frame: "Compile Data" 0 is the shared-object table,
    // anything else 0.
    EXPECT_EQ(GetActiveChildFrame(NULL), (CKqChildFrame*)NULL);
    EXPECT_EQ(s_pMain->SendMessage(g_nMsgCompileData, 0, 0), (LRESULT)GetDisplaySettings()->GetSharedObjects());
    EXPECT_NE(s_pMain->SendMessage(g_nMsgCompileData, 0, 0), 0);
    EXPECT_EQ(s_pMain->SendMessage(g_nMsgCompileData, 5, 0), 0);

    // WM_USER+6 with 0x600000 shows the security 600000 in the page frame.
    FreeMarketTables();
    using namespace markettest;
    std::string strBlock = MakeMarketBlock("上海", 0x1100, 20240105, 1, { MakeSub("A股", 0x1101, 0, 1) },
                                           { MakeStock("模拟股份", 0x1101, "600000") });
    ASSERT_EQ(1, BuildMarketTable(strBlock.data(), (int)strBlock.size(), 0xFFFF, NULL, NULL, NULL, TRUE));
    CKqChildFrame* pFrame = CreatePageFrame(26201, 1, NULL, NULL, NULL);
    ASSERT_NE(pFrame, (CKqChildFrame*)NULL);
    g_sent.clear();
    s_pMain->SendMessage(WM_USER + 6, 0x600000, 0);
    ASSERT_EQ(CountSent(pFrame->m_hWnd, g_nMsgCompileDragData, 4096), 1);
    for (const SentMessage& sent : g_sent)
        if (sent.nMessage == g_nMsgCompileDragData)
        {
            EXPECT_EQ(sent.key.wMarketType, 0x1101);
            EXPECT_EQ(std::string(sent.key.szCode, 6), "600000");
        }
    FreeMarketTables();

    // "PIM Comm Data" with a number that is no record of ours: nothing.
    g_sent.clear();
    EXPECT_EQ(s_pMain->SendMessage(g_nMsgCommData, 0, 0x10), 0);
    EXPECT_EQ(CountSent(pFrame->m_hWnd, g_nMsgCommData, 0), 0);
    CommEventRecord shortRecord = {};
    shortRecord.lSize = 12;
    EXPECT_EQ(s_pMain->SendMessage(g_nMsgCommData, 0, (LPARAM)&shortRecord), 0);
    EXPECT_EQ(CountSent(pFrame->m_hWnd, g_nMsgCommData, 0), 0);
    // "PIM_ALL_MENU_MSG": a record of the menu library's ring for the same
    // command travels on; a foreign lParam, or the record under another
    // command id, does not.
    // (Showing 600000 opened that security's page, which is now the active
    // page frame.)
    CKqChildFrame* pActive = GetActiveChildFrame(NULL);
    ASSERT_NE(pActive, (CKqChildFrame*)NULL);
    pFrame = pActive;
    UxMenuMessageRecord* pMenuRecord = UxNextMenuMessageRecord(57601, "打开页面文件");
    g_sent.clear();
    s_pMain->SendMessage(g_nMsgAllMenuMsg, 57601, (LPARAM)pMenuRecord);
    EXPECT_EQ(CountSent(pFrame->m_hWnd, g_nMsgAllMenuMsg, 57601), 1);
    UxMenuMessageRecord foreign = { 57601, "打开页面文件" };
    const LPARAM aRefused[][2] = { { 57601, (LPARAM)&foreign }, { 57601, 0x10 }, { 57602, (LPARAM)pMenuRecord } };
    for (const auto& refused : aRefused)
    {
        g_sent.clear();
        EXPECT_EQ(s_pMain->SendMessage(g_nMsgAllMenuMsg, (WPARAM)refused[0], refused[1]), 0);
        EXPECT_EQ(CountSent(pFrame->m_hWnd, g_nMsgAllMenuMsg, (WPARAM)refused[0]), 0);
    }

    // The window text stays the client title.
    s_pMain->SetWindowText("x");
    CString strTitle;
    s_pMain->GetWindowText(strTitle);
    EXPECT_EQ(std::string(strTitle), "行情分析系统");
}

// A message the main frame relays is the one it is sent, also while the
// message loop is in the middle of another one: the main data object asked
// from a right-button handler comes back, and no right-button release
// reaches the page frame.
TEST_F(Frames, MainFrameRelaysTheMessageItIsSentWhileTheLoopHandlesAnother)
{
    CKqChildFrame* pFrame = CreatePageFrame(26201, 1, NULL, NULL, NULL);
    ASSERT_NE(pFrame, (CKqChildFrame*)NULL);
    ASSERT_EQ(pFrame, GetActiveChildFrame(NULL));
    // The message the loop took last, as while a view handles it.
    MSG* pTaken = AfxGetCurrentMessage();
    const MSG saved = *pTaken;
    pTaken->hwnd = pFrame->m_hWnd;
    pTaken->message = WM_RBUTTONUP;
    pTaken->wParam = 0;
    pTaken->lParam = 0;
    g_sent.clear();
    CPimMain* pMain = GetPimMain();
    *pTaken = saved;
    EXPECT_EQ(static_cast<CPimMain*>(pFrame), pMain);
    EXPECT_EQ(0, CountSent(pFrame->m_hWnd, WM_RBUTTONUP, 0)) << "the loop's message is not relayed";
    EXPECT_EQ(1, CountSent(pFrame->m_hWnd, g_nMsgGetPimMain, 0));
}

TEST_F(Frames, MainFrameInstallsTheFormulaEngineAndPictures)
{
    // The main data source reaches the shared-object table, whose formula
    // tables the engine uses with every built-in function.
    CPublicData* pSettings = GetDisplaySettings();
    EXPECT_EQ(pSettings->GetDataSource(), InstallMainDataSource());
    ASSERT_GE(pSettings->GetSharedObjects()->GetSize(), 7);
    EXPECT_EQ(pSettings->GetSharedObjects()->GetAt(4), (void*)InstallMainDataSource());
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(GetFormulaNameTable(i), pSettings->GetFormulaTables(i)) << i;
    CFormulaTable* pFunctions = GetFormulaNameTable(FORMULA_TABLE_FUNCTIONS);
    ASSERT_NE(pFunctions, (CFormulaTable*)NULL);
    EXPECT_EQ(pFunctions->GetOrderedCount(), 188);
    ClearFormulaErrors();
    CExpression expr;
    EXPECT_EQ(expr.CompileText("MA(C,5)"), 0);
    CExpression unknown;
    EXPECT_NE(unknown.CompileText("NOSUCHNAME(C,5)"), 0);
    ClearFormulaErrors();

    // The program's picture strip: 135 pictures 16 wide.
    CPictureList* pPictures = pSettings->GetPictureList();
    ASSERT_NE(pPictures, (CPictureList*)NULL);
    EXPECT_EQ(pPictures->GetImageCount(), 135);
    IMAGEINFO info;
    ASSERT_TRUE(pPictures->GetImageInfo(0, &info));
    EXPECT_EQ(info.rcImage.right - info.rcImage.left, 16);
    EXPECT_EQ(info.rcImage.bottom - info.rcImage.top, 18);
}

TEST_F(Frames, FirstDataInitialisationSetsTheDataWindowAndPrintObjects)
{
    CKqChildFrame* pFrame = CreatePageFrame(26201, 1, NULL, NULL, NULL);
    ASSERT_NE(pFrame, (CKqChildFrame*)NULL);
    pFrame->StartConnectionsOnce();   // the first call of the process, or an earlier one
    EXPECT_EQ(FormulaDataWindow(), s_pMain->m_hWnd);
    EXPECT_EQ(GetStartupMainWindow(), s_pMain->m_hWnd) << "the main window's start-up ran";
    EXPECT_NE(GetPrintPen(), (CPen*)NULL);
    EXPECT_NE(GetPrintBrush(), (CBrush*)NULL);
    EXPECT_FALSE(pFrame->StartConnectionsOnce());
}

TEST_F(Frames, ContextHelpGoesToThePageFrameAndTabEventsAreAnsweredZero)
{
    s_pMain->SendMessage(WM_COMMAND, ID_CONTEXT_HELP, 0);   // no page frame: nothing
    CKqChildFrame* pFrame = CreatePageFrame(26201, 1, NULL, NULL, NULL);
    ASSERT_NE(pFrame, (CKqChildFrame*)NULL);
    // The page frame takes it: the what's-this mode is on, then off again.
    CPublicData* pData = GetDisplaySettings();
    pData->ClearOptionBits(CONTEXT_HELP_SWITCH, 0);
    s_pMain->SendMessage(WM_COMMAND, ID_CONTEXT_HELP, 0);
    EXPECT_NE(0u, pData->GetDisplayOptions() & CONTEXT_HELP_SWITCH);
    s_pMain->SendMessage(WM_COMMAND, ID_CONTEXT_HELP, 0);
    EXPECT_EQ(0u, pData->GetDisplayOptions() & CONTEXT_HELP_SWITCH);
    // No tab bar exists: both tab events answer 0 and leave the page open.
    EXPECT_EQ(s_pMain->SendMessage(g_nMsgTabActiveChange, (WPARAM)-1, 0), 0);
    EXPECT_EQ(s_pMain->SendMessage(g_nMsgTabRButtonUp, (WPARAM)-7, 0), 0);
    EXPECT_TRUE(::IsWindow(pFrame->m_hWnd));
    EXPECT_EQ(GetActiveChildFrame(NULL), pFrame);
}

TEST_F(Frames, HotKeyRegistrationAppliesTheDataTipOptions)
{
    CPublicData* pSettings = GetDisplaySettings();
    pSettings->InitDefaultItems();
    SysOptionItem* pLines = pSettings->GetSysOption(26175);
    SysOptionItem* pDelay = pSettings->GetSysOption(26176);
    ASSERT_TRUE(pLines != NULL && pDelay != NULL);
    CString strLines = pLines->m_strText, strDelay = pDelay->m_strText;
    WORD nLines = CKqDataTip::GetMaxVisibleLines(), nDelay = CKqDataTip::GetShowDelay();
    pLines->m_strText = "12";
    pDelay->m_strText = "350";
    s_pMain->RegisterHideHotKey();
    EXPECT_EQ(CKqDataTip::GetMaxVisibleLines(), 12);
    EXPECT_EQ(CKqDataTip::GetShowDelay(), 350);
    // A delay of 0 or below keeps the tip's own.
    pDelay->m_strText = "0";
    s_pMain->RegisterHideHotKey();
    EXPECT_EQ(CKqDataTip::GetShowDelay(), 350);
    pLines->m_strText = strLines;
    pDelay->m_strText = strDelay;
    CKqDataTip::SetMaxVisibleLines(nLines);
    CKqDataTip::SetShowDelay(nDelay);

    // A running automatic page turn of the active page takes the new
    // interval; a stopped one stays stopped.
    CKqChildFrame* pFrame = CreatePageFrame(26201, 1, NULL, NULL, NULL);
    ASSERT_NE(pFrame, (CKqChildFrame*)NULL);
    CViewCutPage* pPage = new CViewCutPage;
    ASSERT_TRUE(pPage->Create(NULL, NULL, WS_CHILD, CRect(0, 0, 100, 100), pFrame, 1001, NULL));
    pFrame->m_pRememberedPane = pPage;
    EXPECT_EQ(s_pMain->GetActiveCutPage(), pPage);
    CCutBase page;
    pPage->m_pCurrentPage = &page;
    SysOptionItem* pTurn = pSettings->GetSysOption(26165);
    ASSERT_NE(pTurn, (SysOptionItem*)NULL);
    CString strTurn = pTurn->m_strText;
    pTurn->m_strText = "2";
    ASSERT_EQ(pPage->SetRefreshTimer(1), 1);
    EXPECT_EQ(pPage->GetRefreshInterval(), 2000u);
    pTurn->m_strText = "0.5";
    s_pMain->RegisterHideHotKey();
    EXPECT_EQ(pPage->GetRefreshInterval(), 500u);
    EXPECT_EQ(pPage->m_cAutoTurn, 1);
    pPage->SetRefreshTimer(0);
    pTurn->m_strText = "3";
    s_pMain->RegisterHideHotKey();
    EXPECT_EQ(pPage->GetRefreshInterval(), 500u);
    EXPECT_EQ(pPage->m_cAutoTurn, 0);
    pTurn->m_strText = strTurn;
    pPage->m_pCurrentPage = NULL;
    pFrame->m_pRememberedPane = NULL;
}

namespace {

std::string MenuText(HMENU hMenu, int nPos)
{
    char szText[128] = "";
    GetMenuStringA(hMenu, (UINT)nPos, szText, sizeof(szText), MF_BYPOSITION);
    return szText;
}

std::vector<std::string> MenuTexts(HMENU hMenu)
{
    std::vector<std::string> texts;
    for (int i = 0; i < GetMenuItemCount(hMenu); i++)
        texts.push_back(GetMenuItemID(hMenu, i) == 0 ? std::string("-") : MenuText(hMenu, i));
    return texts;
}

// The popup's items updated through the target as the framework does when
// the popup opens (a fill goes on after the items it made).
void UpdateAsItOpens(CMenu& popup, CCmdTarget* pTarget)
{
    CCmdUI state;
    state.m_pMenu = &popup;
    state.m_nIndexMax = (UINT)popup.GetMenuItemCount();
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++)
    {
        state.m_nID = popup.GetMenuItemID((int)state.m_nIndex);
        if (state.m_nID != 0 && state.m_nID != (UINT)-1)
            state.DoUpdate(pTarget, TRUE);
    }
}

bool HasItem(HMENU hMenu, const std::string& strText)
{
    for (const std::string& t : MenuTexts(hMenu))
        if (t == strText)
            return true;
    return false;
}

// A market table of the type with the sub-market types, entered in the
// program-wide map (the caller removes it).
MarketTable* AddTestTable(WORD wType, const std::vector<WORD>& subTypes)
{
    MarketTable* pTable = new MarketTable;
    pTable->m_wMarketType = wType;
    pTable->m_nSubMarketCount = (short)subTypes.size();
    for (size_t i = 0; i < subTypes.size(); i++)
    {
        char szName[20];
        sprintf(szName, "子市场%04X", subTypes[i]);
        pTable->m_subMarkets[i] = markettest::MakeSub(szName, subTypes[i], (short)(i * 10), 10);
        markettest::CopyNameField(pTable->m_szSubMarketNames[i], szName);
    }
    AddMarketTable(pTable);
    return pTable;
}

// Runs a popup's update handler the way the frame's menu update loop does
// for the item at nIndex; returns where the loop goes on.
UINT RunMenuUpdate(CMainFrame* pMain, void (CMainFrame::*pfnUpdate)(CCmdUI*), HMENU hPopup, int nIndex)
{
    CCmdUI state;
    state.m_pMenu = CMenu::FromHandle(hPopup);
    state.m_nIndex = (UINT)nIndex;
    state.m_nIndexMax = (UINT)GetMenuItemCount(hPopup);
    state.m_nID = GetMenuItemID(hPopup, nIndex);
    (pMain->*pfnUpdate)(&state);
    return state.m_nIndex + 1;
}

HMENU PopupOfItem(HMENU hMenu, UINT nId)
{
    for (int i = 0; i < GetMenuItemCount(hMenu); i++)
    {
        HMENU hSub = GetSubMenu(hMenu, i);
        if (hSub == NULL)
            continue;
        for (int j = 0; j < GetMenuItemCount(hSub); j++)
            if (GetMenuItemID(hSub, j) == nId)
                return hSub;
        if (HMENU hDeeper = PopupOfItem(hSub, nId))
            return hDeeper;
    }
    return NULL;
}

int PositionOf(HMENU hMenu, UINT nId)
{
    for (int i = 0; i < GetMenuItemCount(hMenu); i++)
        if (GetMenuItemID(hMenu, i) == nId)
            return i;
    return -1;
}

} // namespace

TEST_F(Frames, MainMenuDropsTheMarketsTheServerDoesNotOffer)
{
    // The menu bar holds the frame's menu; the native menu is gone.
    EXPECT_EQ(::GetMenu(s_pMain->m_hWnd), (HMENU)NULL);
    ASSERT_NE(s_pMain->m_pMenuBar, nullptr);
    DeleteFileA(GetSysPath(SYSPATH_SETTING) + "FilterMenu.cfg");
    MarketTable* pStocks = AddTestTable(0x1100, { 0x1101, 0x1102 });
    MarketTable* pForex = AddTestTable(0x8100, { 0x8101 });
    // The quote board's menu: the stock markets' main menu.
    HMENU hMenu = QuoteBoardMainMenu();
    ASSERT_NE(hMenu, (HMENU)NULL);
    EXPECT_EQ(MenuText(hMenu, 0), "系统(&S)");
    HMENU hSystem = GetSubMenu(hMenu, 0);
    EXPECT_TRUE(HasItem(hSystem, "沪深排名"));
    EXPECT_TRUE(HasItem(hSystem, "外汇市场"));
    for (const char* pszGone : { "国内期货", "股指期货", "国际市场", "香港股市", "港股综合排名" })
        EXPECT_FALSE(HasItem(hSystem, pszGone)) << pszGone;
    // The alarm commands, the page file commands and printing stay.
    for (UINT nId : { 57601u, 57604u, 57607u, 57609u, 29812u, 29813u, 29814u, 57665u })
        EXPECT_GE(PositionOf(hSystem, nId), 0) << nId;
    // The block dialogs' commands have a popup of their own.
    EXPECT_EQ(MenuText(hMenu, 2), "技术分析(&T)");
    EXPECT_EQ(MenuText(hMenu, 3), "板块(&B)");
    HMENU hBlocks = GetSubMenu(hMenu, 3);
    for (UINT nId : { 29998u, 30023u, 29810u, 30045u, 29878u, 29879u })
        EXPECT_GE(PositionOf(hBlocks, nId), 0) << nId;
    // The MDI window list goes into the popup of the window commands.
    CMenu* pWindow = CMainFrame::GetWindowMenuPopup(CMenu::FromHandle(hMenu));
    ASSERT_NE(pWindow, nullptr);
    EXPECT_GE(PositionOf(pWindow->m_hMenu, ID_WINDOW_CASCADE), 0);
    EXPECT_EQ(nullptr, CMainFrame::GetWindowMenuPopup(NULL));
    RemoveMarketTable(pStocks->m_wMarketType);
    RemoveMarketTable(pForex->m_wMarketType);
}

// 风格 > 页面定制 holds the place of the user-page list after the page file
// commands, before the separator that goes with it.
TEST_F(Frames, ThePageFilePopupHoldsTheUserPageListBeforeItsSeparator)
{
    HMENU hMenu = QuoteBoardMainMenu();
    ASSERT_NE(hMenu, (HMENU)NULL);
    HMENU hPages = PopupOfItem(hMenu, 40506);
    ASSERT_NE(hPages, (HMENU)NULL);
    const int nList = PositionOf(hPages, 29115);
    EXPECT_EQ(PositionOf(hPages, 40506) + 1, nList);
    EXPECT_EQ(0u, GetMenuItemID(hPages, nList + 1)) << "the list's separator";
    EXPECT_EQ(nList + 2, PositionOf(hPages, 40507));
}

// The page menus' "插入内容" copy of the main menu comes filled and in the
// states its popups show from the menu bar: a placeholder without a handler
// is grey, a filled list takes its place, a command with a handler stays
// enabled.
TEST_F(Frames, TheMainMenuCopyCarriesTheUpdateStates)
{
    ASSERT_NE(QuoteBoardMainMenu(), (HMENU)NULL);
    const std::string strTree = std::string((LPCSTR)GetSysPath(SYSPATH_SETTING)) + "InfoTree.ini";
    testsupport::WriteWholeFile(strTree, "[站点公共信息]\r\n当前版本号=3\r\n");
    SetGrantedUserRights(0, 0);
    HMENU hCopy = s_pMain->CreateMainMenuPopup();
    ASSERT_NE(hCopy, (HMENU)NULL);
    auto grey = [&](UINT nId) {
        HMENU hPopup = PopupOfItem(hCopy, nId);
        return hPopup != NULL && (GetMenuState(hPopup, nId, MF_BYCOMMAND) & MF_GRAYED) != 0;
    };
    // No "无" that stands for an empty list is offered as a choice.
    std::function<void(HMENU)> noOpenEmpty = [&](HMENU hPopup) {
        for (int i = 0; i < GetMenuItemCount(hPopup); i++)
        {
            if (HMENU hSub = GetSubMenu(hPopup, i))
                noOpenEmpty(hSub);
            else if (MenuText(hPopup, i) == "无")
                EXPECT_TRUE(GetMenuState(hPopup, (UINT)i, MF_BYPOSITION) & MF_GRAYED) << GetMenuItemID(hPopup, i);
        }
    };
    noOpenEmpty(hCopy);
    EXPECT_TRUE(grey(ID_CUSTOM_MENU)) << "定制 without sections";
    EXPECT_TRUE(grey(ID_SERVICE_MENU)) << "the 服务 notice";
    HMENU hService = PopupOfItem(hCopy, ID_SERVICE_MENU);
    ASSERT_NE(hService, (HMENU)NULL);
    EXPECT_EQ(MenuText(hService, 0), "请登陆!用户功能限制");
    // The window list names the open board in place of its 无.
    HMENU hWindows = PopupOfItem(hCopy, ID_WINDOW_CASCADE);
    ASSERT_NE(hWindows, (HMENU)NULL);
    EXPECT_FALSE(HasItem(hWindows, "无"));
    // The popups stay as they are: a popup is not updated through its first
    // item (the colour schemes' fill would take the place of 风格's items).
    HMENU hStyle = NULL;
    for (int i = 0; i < GetMenuItemCount(hCopy); i++)
        if (MenuText(hCopy, i) == "风格(&Y)")
            hStyle = GetSubMenu(hCopy, i);
    ASSERT_NE(hStyle, (HMENU)NULL);
    for (const char* pszPopup : {"色彩风格", "字体风格", "界面风格", "页面定制"})
        EXPECT_TRUE(HasItem(hStyle, pszPopup)) << pszPopup;
    EXPECT_FALSE(grey(40502)) << "新建 has its handler";
    EXPECT_FALSE(grey(28694)) << "发表地雷 has its handler";
    ::DestroyMenu(hCopy);
    ::DeleteFileA(strTree.c_str());
}

// 资讯(&I) offers 网上F10, the forum page, the chat client, publishing and
// the popup of the profile's outside links before the entries of
// InfoTree.ini.
TEST_F(Frames, TheInformationPopupOffersTheFixedInformationCommandsFirst)
{
    HMENU hMenu = QuoteBoardMainMenu();
    ASSERT_NE(hMenu, (HMENU)NULL);
    HMENU hInfo = PopupOfItem(hMenu, ID_INFO_MENU);
    ASSERT_NE(hInfo, (HMENU)NULL);
    EXPECT_EQ((std::vector<std::string>{"网上F10", "论坛资讯浏览", "聊天精灵", "发表地雷...", "外部超连接", "资讯"}),
              MenuTexts(hInfo));
    EXPECT_EQ(28696u, GetMenuItemID(hInfo, 0));
    EXPECT_EQ(28497u, GetMenuItemID(hInfo, 1));
    EXPECT_EQ(28503u, GetMenuItemID(hInfo, 2));
    EXPECT_EQ(28694u, GetMenuItemID(hInfo, 3));
}

// 技术分析(&T) holds the indicator groups and, under 特殊指标, the special
// indicators; 帮助(&H) the help commands and 主页.
TEST_F(Frames, TheAnalysisAndHelpPopupsHoldTheirCommands)
{
    HMENU hMenu = QuoteBoardMainMenu();
    ASSERT_NE(hMenu, (HMENU)NULL);
    HMENU hAnalysis = GetSubMenu(hMenu, 2);
    EXPECT_EQ(MenuText(hMenu, 2), "技术分析(&T)");
    for (UINT nId : {28775u, 28776u, 28777u})
        EXPECT_GE(PositionOf(hAnalysis, nId), 0) << nId;
    HMENU hSpecial = PopupOfItem(hAnalysis, 29253);
    ASSERT_NE(hSpecial, (HMENU)NULL);
    EXPECT_GE(PositionOf(hSpecial, 30074), 0) << "the 特殊指标 popup";
    for (UINT nId : {29254u, 29255u, 29256u, 29257u})
        EXPECT_GE(PositionOf(hSpecial, nId), 0) << nId;
    HMENU hHelp = GetSubMenu(hMenu, GetMenuItemCount(hMenu) - 1);
    EXPECT_EQ(MenuText(hMenu, GetMenuItemCount(hMenu) - 1), "帮助(&H)");
    std::vector<std::string> help = MenuTexts(hHelp);
    help.resize(5);
    EXPECT_EQ((std::vector<std::string>{"帮助主题(&H)", "网上帮助", "上下文相关帮助\tShift+F1", "主页", "-"}), help);
    EXPECT_EQ(0, PositionOf(hHelp, ID_HELP_TOPICS));
    EXPECT_EQ(2, PositionOf(hHelp, ID_CONTEXT_HELP));
    EXPECT_EQ(3, PositionOf(hHelp, 28794));
}

// A page view's layout entries: "窗口操作" holds the unit menu 26012 and
// "插入内容" a copy of the main menu that lives on its own.
TEST_F(Frames, TheLayoutEntriesHoldTheUnitMenuAndACopyOfTheMainMenu)
{
    MarketTable* pStocks = AddTestTable(0x1100, { 0x1101 });
    CKqChildFrame* pFrame = CreatePageFrame(26201, 1, NULL, NULL, NULL);
    ASSERT_NE(pFrame, (CKqChildFrame*)NULL);
    EXPECT_EQ(1, s_pMain->BuildMainMenu(0));
    HMENU hMain = s_pMain->m_pMenuBar->GetCurrentMenu();
    ASSERT_NE(hMain, (HMENU)NULL);
    const std::vector<std::string> mainTexts = MenuTexts(hMain);
    WritePrivateProfileStringA("拆分许可", NULL, NULL, GetMainOptionFilePath());
    {
        CMenu menu;
        ASSERT_TRUE(menu.CreatePopupMenu());
        menu.AppendMenu(MF_STRING, 30009, "返回\tEsc");
        EXPECT_EQ(1, AppendPageLayoutMenu(&menu, pFrame->GetActiveCutPage(), TRUE));
        EXPECT_EQ(MenuTexts(menu.m_hMenu), (std::vector<std::string>{ "返回\tEsc", "-", "窗口操作", "插入内容" }));
        HMENU hUnit = GetSubMenu(menu.m_hMenu, 2);
        ASSERT_NE(hUnit, (HMENU)NULL);
        EXPECT_EQ(MenuTexts(hUnit), (std::vector<std::string>{ "左插入", "右插入", "上插入", "下插入", "删除单元",
                                                               "放大/缩小单元", "锁定宽度", "锁定高度", "关联设置...",
                                                               "锁定单元", "代码联动" }));
        const UINT ids[] = { 29982, 29984, 29983, 29985, 29986, 29987, 40511, 40512, 40509, 40510, 40513 };
        for (int i = 0; i < (int)(sizeof(ids) / sizeof(ids[0])); i++)
            EXPECT_EQ(ids[i], GetMenuItemID(hUnit, i)) << i;
        // 关联设置... edits the unit's links: not grey.
        EXPECT_EQ(0u, GetMenuState(hUnit, 40509, MF_BYCOMMAND) & MF_GRAYED);
        HMENU hInsert = GetSubMenu(menu.m_hMenu, 3);
        ASSERT_NE(hInsert, (HMENU)NULL);
        EXPECT_EQ(MenuTexts(hInsert), mainTexts);
        ASSERT_NE(GetSubMenu(hInsert, 0), (HMENU)NULL);
        EXPECT_NE(GetSubMenu(hInsert, 0), GetSubMenu(hMain, 0)) << "a copy";
        EXPECT_EQ(MenuTexts(GetSubMenu(hInsert, 0)), MenuTexts(GetSubMenu(hMain, 0)));
    }
    EXPECT_EQ(MenuTexts(hMain), mainTexts) << "the main menu outlives the copy";
    EXPECT_EQ(GetMenuItemCount(GetSubMenu(hMain, 0)) > 0, true);
    RemoveMarketTable(pStocks->m_wMarketType);
}

TEST_F(Frames, MenuItemsGoByTrimmedTextInTheirOwnPopupOnly)
{
    CMenu menu, first, sub, second;
    ASSERT_TRUE(menu.CreateMenu() && first.CreatePopupMenu() && sub.CreatePopupMenu() && second.CreatePopupMenu());
    sub.AppendMenu(MF_STRING, 3, "外汇市场");
    first.AppendMenu(MF_POPUP | MF_STRING, (UINT_PTR)sub.Detach(), "更多");
    first.AppendMenu(MF_STRING, 1, "外汇市场  ");
    first.AppendMenu(MF_STRING, 2, "外汇市场");
    second.AppendMenu(MF_STRING, 4, "外汇市场");
    menu.AppendMenu(MF_POPUP | MF_STRING, (UINT_PTR)first.Detach(), "一");
    menu.AppendMenu(MF_POPUP | MF_STRING, (UINT_PTR)second.Detach(), "二");
    HMENU hFirst = GetSubMenu(menu.m_hMenu, 0);
    // The first match of the trimmed text, case aside; never in a submenu.
    EXPECT_EQ(1, s_pMain->RemoveMenuItemByText("外汇市场", 0, &menu));
    EXPECT_EQ(MenuTexts(hFirst), (std::vector<std::string>{ "更多", "外汇市场" }));
    EXPECT_EQ(2u, GetMenuItemID(hFirst, 1));
    EXPECT_EQ(1, GetMenuItemCount(GetSubMenu(hFirst, 0)));
    EXPECT_EQ(1, GetMenuItemCount(GetSubMenu(menu.m_hMenu, 1)));
    EXPECT_EQ(0, s_pMain->RemoveMenuItemByText("没有", 0, &menu));
    EXPECT_EQ(0, s_pMain->RemoveMenuItemByText("外汇市场", 5, &menu));

    // FilterMenu.cfg [主菜单]: the text and the position of its popup.
    MarketTable* pStocks = AddTestTable(0x1100, { 0x1101 });
    const CString strFilter = GetSysPath(SYSPATH_SETTING) + "FilterMenu.cfg";
    WritePrivateProfileStringA("主菜单", "沪深排名", "0", strFilter);
    WritePrivateProfileStringA("主菜单", "公式管理...\tCtrl+F", "1", strFilter);
    WritePrivateProfileStringA(NULL, NULL, NULL, strFilter);
    ASSERT_NE(CreatePageFrame(26201, 1, NULL, NULL, NULL), (CKqChildFrame*)NULL);
    EXPECT_EQ(1, s_pMain->BuildMainMenu(0));
    HMENU hMenu = s_pMain->m_pMenuBar->GetCurrentMenu();
    EXPECT_FALSE(HasItem(GetSubMenu(hMenu, 0), "沪深排名"));
    EXPECT_EQ(-1, PositionOf(GetSubMenu(hMenu, 1), 30006));
    EXPECT_GE(PositionOf(GetSubMenu(hMenu, 1), 30014), 0);
    DeleteFileA(strFilter);
    RemoveMarketTable(pStocks->m_wMarketType);
}

TEST(MarketMenuFilter, HidesTheSubMarketsTheListDoesNotKeep)
{
    const CString strFilter = GetSysPath(SYSPATH_SETTING) + "FilterMenu.cfg";
    DeleteFileA(strFilter);
    EXPECT_EQ(0, ApplyMarketMenuFilter()) << "no file";
    MarketTable* pWhole = AddTestTable(0x1100, { 0x1101, 0x1102, 0x1103 });
    MarketTable* pSingle = AddTestTable(0x1200, { 0x1201, 0x1202 });
    pWhole->AddToIndexes("600000", "浦发银行", "PFYH", 0);
    WritePrivateProfileStringA("市场菜单", "1100", "1101,1102", strFilter);
    WritePrivateProfileStringA("市场菜单", "1201", "1202", strFilter);
    WritePrivateProfileStringA("市场菜单", "3000", "", strFilter);   // low 16 bits 0: skipped
    WritePrivateProfileStringA(NULL, NULL, NULL, strFilter);
    EXPECT_EQ(1, ApplyMarketMenuFilter());
    // The whole exchange keeps the two it names; its indexes are emptied.
    EXPECT_EQ(10, pWhole->m_subMarkets[0].nStockCount);
    EXPECT_EQ(10, pWhole->m_subMarkets[1].nStockCount);
    EXPECT_EQ(0, pWhole->m_subMarkets[2].nStockCount);
    EXPECT_EQ(0, pWhole->m_szSubMarketNames[2][0]);
    EXPECT_NE(0, pWhole->m_szSubMarketNames[1][0]);
    EXPECT_EQ(STOCK_NOT_FOUND, pWhole->FindText("600000", 0x1101, TEXT_SEARCH_CODE | TEXT_SEARCH_NO_DEFAULT));
    // A single sub-market key hides only that sub-market.
    EXPECT_EQ(0, pSingle->m_subMarkets[0].nStockCount);
    EXPECT_EQ(10, pSingle->m_subMarkets[1].nStockCount);
    DeleteFileA(strFilter);
    RemoveMarketTable(0x1100);
    RemoveMarketTable(0x1200);
}

TEST_F(Frames, InformationAndCustomPopupsFollowInfoTree)
{
    const std::string strTree = std::string((LPCSTR)GetSysPath(SYSPATH_SETTING)) + "InfoTree.ini";
    testsupport::WriteWholeFile(strTree,
        "[站点公共信息]\r\n当前版本号=3\r\n"
        "[_系统信息_甲]\r\n隐藏=1\r\n"
        "[A-B]\r\n新闻=link1\r\n菜单分割条=\r\n公告=link2\r\n"
        "[添加资料子菜单]\r\n直接=link3\r\n"
        "[A-C]\r\n无链接=\r\n研究=link4\r\n"
        "[空]\r\n"
        "[添加主菜单-工具-外链]\r\n网站=link5\r\n");
    CMenu popup;
    ASSERT_TRUE(popup.CreatePopupMenu());
    popup.AppendMenu(MF_STRING, 100, "资讯首页");
    popup.AppendMenu(MF_STRING, ID_INFO_MENU, "资讯");
    // Dynamic items from an earlier opening go.
    popup.AppendMenu(MF_STRING, 28514, "旧");
    popup.AppendMenu(MF_STRING, 28515, "旧二");
    const UINT nNext = RunMenuUpdate(s_pMain, &CMainFrame::OnUpdateInfoMenu, popup.m_hMenu, 1);
    // 资讯首页, separator, A (popup), 直接 — the direct item at the top
    // level, A with B and C inside; a key without a link is no entry.
    const std::vector<std::string> top = MenuTexts(popup.m_hMenu);
    ASSERT_EQ(top, (std::vector<std::string>{ "资讯首页", "-", "A", "直接" }));
    HMENU hA = GetSubMenu(popup.m_hMenu, 2);
    ASSERT_NE(hA, (HMENU)NULL);
    EXPECT_EQ(MenuTexts(hA), (std::vector<std::string>{ "B", "C" }));
    EXPECT_EQ(MenuTexts(GetSubMenu(hA, 0)), (std::vector<std::string>{ "新闻", "-", "公告" }));
    // Ids in file order from 28514; the separator takes none.
    EXPECT_EQ(28514u, GetMenuItemID(GetSubMenu(hA, 0), 0));
    EXPECT_EQ(28515u, GetMenuItemID(GetSubMenu(hA, 0), 2));
    EXPECT_EQ(28516u, GetMenuItemID(popup.m_hMenu, 3));
    EXPECT_EQ(28517u, GetMenuItemID(GetSubMenu(hA, 1), 0));
    EXPECT_EQ(3u, nNext) << "the loop goes on at the direct item";
    // The page frame finds an entry by its menu number the same way.
    const char* const apszLinks[] = { "link1", "link2", "link3", "link4" };
    for (int n = 0; n < 4; n++)
    {
        CString strLink, strKey, strSection;
        EXPECT_TRUE(FindInfoMenuEntry("InfoTree.ini", INFO_MENU_ENTRIES, n, strLink, strKey, strSection)) << n;
        EXPECT_EQ(CString(apszLinks[n]), strLink) << n;
    }
    CString strLink, strKey, strSection;
    EXPECT_FALSE(FindInfoMenuEntry("InfoTree.ini", INFO_MENU_ENTRIES, 4, strLink, strKey, strSection));
    EXPECT_TRUE(FindInfoMenuEntry("InfoTree.ini", CUSTOM_MENU_ENTRIES, 0, strLink, strKey, strSection));
    EXPECT_EQ(CString("link5"), strLink);
    EXPECT_EQ(CString("添加主菜单-工具-外链"), strSection);
    EXPECT_EQ(1, CountInfoMenuEntries("InfoTree.ini", CUSTOM_MENU_ENTRIES));

    // The custom popup takes the 添加主菜单 sections, path after the prefix.
    CMenu custom;
    ASSERT_TRUE(custom.CreatePopupMenu());
    custom.AppendMenu(MF_STRING, ID_CUSTOM_MENU, "定制");
    RunMenuUpdate(s_pMain, &CMainFrame::OnUpdateCustomMenu, custom.m_hMenu, 0);
    ASSERT_EQ(MenuTexts(custom.m_hMenu), (std::vector<std::string>{ "工具" }));
    HMENU hTools = GetSubMenu(custom.m_hMenu, 0);
    ASSERT_EQ(MenuTexts(hTools), (std::vector<std::string>{ "外链" }));
    EXPECT_EQ(MenuTexts(GetSubMenu(hTools, 0)), (std::vector<std::string>{ "网站" }));
    EXPECT_EQ(CUSTOM_MENU_FIRST_COMMAND, GetMenuItemID(GetSubMenu(hTools, 0), 0));

    // Without InfoTree.ini the placeholder goes and nothing comes.
    DeleteFileA(strTree.c_str());
    CMenu bare;
    ASSERT_TRUE(bare.CreatePopupMenu());
    bare.AppendMenu(MF_STRING, ID_INFO_MENU, "资讯");
    RunMenuUpdate(s_pMain, &CMainFrame::OnUpdateInfoMenu, bare.m_hMenu, 0);
    EXPECT_EQ(0, GetMenuItemCount(bare.m_hMenu));
}

// Entry n of the information menu and its command, both ways: the first
// 59 entries from 28514, then past the custom menu's placeholder (28573)
// and the profile's link sections (28574-28586) up to 28690; no entry past
// that, and no command of the link block is an entry's.
TEST(InfoMenuCommands, EntriesSkipTheLinkBlockBothWays)
{
    struct Case
    {
        int nEntry;
        UINT nId;   // 0: no command
    };
    const Case aCases[] = {
        { 0, 28514 }, { 58, 28572 }, { 59, 28587 }, { 60, 28588 }, { 74, 28602 }, { 162, 28690 },
        { 163, 0 }, { -1, 0 },
    };
    for (const Case& c : aCases)
    {
        EXPECT_EQ(c.nId, InfoMenuCommandOfEntry(c.nEntry)) << c.nEntry;
        if (c.nId != 0)
        {
            EXPECT_EQ(c.nEntry, InfoMenuEntryOfCommand(c.nId)) << c.nId;
        }
    }
    for (UINT nId : {28513u, 28573u, 28574u, 28580u, 28585u, 28586u, 28691u, 0u})
        EXPECT_EQ(-1, InfoMenuEntryOfCommand(nId)) << nId;
}

// An information menu of 80 entries (and one of 170) built by the main
// frame: no item takes a command of the link block, the 61st and 75th
// entries carry the commands the page frame opens them by, and the entries
// past the last command are left out.
TEST_F(Frames, ALongInformationMenuKeepsClearOfTheLinkSections)
{
    const std::string strTree = std::string((LPCSTR)GetSysPath(SYSPATH_SETTING)) + "InfoTree.ini";
    std::function<void(HMENU, std::vector<std::pair<std::string, UINT>>&)> flatten =
        [&](HMENU hMenu, std::vector<std::pair<std::string, UINT>>& items) {
            for (int i = 0; i < GetMenuItemCount(hMenu); i++)
            {
                if (HMENU hSub = GetSubMenu(hMenu, i))
                {
                    flatten(hSub, items);
                    continue;
                }
                char sz[64] = "";
                GetMenuStringA(hMenu, (UINT)i, sz, sizeof(sz), MF_BYPOSITION);
                items.push_back({sz, GetMenuItemID(hMenu, i)});
            }
        };
    int nTopItems = 0;
    auto build = [&](int nEntries, std::vector<std::pair<std::string, UINT>>& items) {
        std::string strText = "[添加资料子菜单]\r\n";
        for (int n = 1; n <= nEntries; n++)
            strText += "e" + std::to_string(n) + "=link" + std::to_string(n) + "\r\n";
        strText += "[后]\r\nlast=linklast\r\n";
        testsupport::WriteWholeFile(strTree, strText);
        CMenu popup;
        ASSERT_TRUE(popup.CreatePopupMenu());
        popup.AppendMenu(MF_STRING, ID_INFO_MENU, "资讯");
        RunMenuUpdate(s_pMain, &CMainFrame::OnUpdateInfoMenu, popup.m_hMenu, 0);
        items.clear();
        flatten(popup.m_hMenu, items);
        nTopItems = GetMenuItemCount(popup.m_hMenu);
    };
    std::vector<std::pair<std::string, UINT>> items;
    build(80, items);
    // A separator, the 80 entries and the next section's popup.
    EXPECT_EQ(82, nTopItems);
    ASSERT_EQ(82u, items.size());
    EXPECT_EQ(0u, items[0].second) << "the separator";
    items.erase(items.begin());
    for (const auto& item : items)
        EXPECT_FALSE(item.second >= 28573 && item.second <= 28586) << item.first << " " << item.second;
    EXPECT_EQ(std::make_pair(std::string("e59"), 28572u), items[58]);
    EXPECT_EQ(std::make_pair(std::string("e61"), 28588u), items[60]);
    EXPECT_EQ(std::make_pair(std::string("e75"), 28602u), items[74]);
    EXPECT_EQ(std::make_pair(std::string("last"), 28608u), items[80]) << "the popup of the next section";
    for (int n : {60, 74})
    {
        CString strLink, strKey, strSection;
        ASSERT_TRUE(FindInfoMenuEntry("InfoTree.ini", INFO_MENU_ENTRIES, InfoMenuEntryOfCommand(items[n].second),
                                      strLink, strKey, strSection));
        EXPECT_EQ(CString(("link" + std::to_string(n + 1)).c_str()), strLink);
    }
    build(170, items);
    EXPECT_EQ(164, nTopItems) << "no popup for the section past the last command";
    ASSERT_EQ(164u, items.size());
    items.erase(items.begin());
    EXPECT_EQ(std::make_pair(std::string("e163"), 28690u), items.back());
    DeleteFileA(strTree.c_str());
}

TEST_F(Frames, ChosenStyleSchemeBecomesTheTemplateAndIsApplied)
{
    CPublicData* pSettings = GetDisplaySettings();
    LineStyleItem* pColour = NULL;
    for (int i = 0; i < 136 && pColour == NULL; i++)
    {
        LineStyleItem* p = pSettings->GetColorMember(i);
        if (p != NULL && p->m_nKind >= 0 && pSettings->FindColorItem(p->m_nKind) == p)
            pColour = p;
    }
    ASSERT_NE(pColour, (LineStyleItem*)NULL);
    const COLORREF crSaved = pColour->m_crColor;
    const long nStyleSaved = pColour->m_nPenStyle, nWidthSaved = pColour->m_nPenWidth;
    const std::string strSetting = (LPCSTR)GetSysPath(SYSPATH_SETTING);
    CString strRows;
    strRows.Format("[暗]\r\nx=1;%d;0;1;255\r\n[亮]\r\nx=1;%d;0;1;65280\r\n", (int)pColour->m_nKind,
                   (int)pColour->m_nKind);
    testsupport::WriteWholeFile(strSetting + "ColorTempl.cfg", std::string((LPCSTR)strRows));
    // the template is written into an existing windowstyle.ini
    const CString strStyles = GetWindowStylePath();
    const bool bHadStyles = ::GetFileAttributesA(strStyles) != INVALID_FILE_ATTRIBUTES;
    if (!bHadStyles)
        testsupport::WriteWholeFile((LPCSTR)strStyles, "[页面风格]\r\n");
    auto colourTemplate = [&] { return GetIniString("页面风格", "配色模板", "", strStyles); };
    for (UINT nID : {28881u, 28880u})
    {
        s_pMain->SendMessage(WM_COMMAND, nID);
        EXPECT_EQ(colourTemplate(), CString(nID == 28880 ? "暗" : "亮")) << nID;
        EXPECT_EQ(pColour->m_crColor, (COLORREF)(nID == 28880 ? 255 : 65280)) << nID;
    }
    // a place no scheme holds changes nothing
    s_pMain->SendMessage(WM_COMMAND, 28885);
    EXPECT_EQ(colourTemplate(), CString("暗"));
    EXPECT_EQ(pColour->m_crColor, (COLORREF)255);
    DeleteFileA((strSetting + "ColorTempl.cfg").c_str());
    if (!bHadStyles)
        DeleteFileA(strStyles);
    pColour->m_crColor = crSaved;
    pColour->m_nPenStyle = nStyleSaved;
    pColour->m_nPenWidth = nWidthSaved;
}

TEST_F(Frames, SchemeToolAndServicePopups)
{
    const std::string strSetting = (LPCSTR)GetSysPath(SYSPATH_SETTING);
    std::string strColors, strFonts;
    for (int i = 0; i < 10; i++)
        strColors += "[色" + std::to_string(i) + "]\r\nx=1\r\n";
    for (int i = 0; i < 11; i++)
        strFonts += "[字" + std::to_string(i) + "]\r\nx=1\r\n";
    testsupport::WriteWholeFile(strSetting + "ColorTempl.cfg", strColors);
    testsupport::WriteWholeFile(strSetting + "FontTempl.cfg", strFonts);

    CMenu colors;
    ASSERT_TRUE(colors.CreatePopupMenu());
    colors.AppendMenu(MF_STRING, 30000, "色彩设置...");
    colors.AppendMenu(MF_STRING, ID_COLOR_SCHEMES, "已设定的色彩风格");
    RunMenuUpdate(s_pMain, &CMainFrame::OnUpdateStyleMenu, colors.m_hMenu, 1);
    // A separator and nine schemes: 28880-28888.
    ASSERT_EQ(GetMenuItemCount(colors.m_hMenu), 11);
    EXPECT_EQ(0u, GetMenuItemID(colors.m_hMenu, 1));
    EXPECT_EQ(28880u, GetMenuItemID(colors.m_hMenu, 2));
    EXPECT_EQ(28888u, GetMenuItemID(colors.m_hMenu, 10));
    EXPECT_EQ(MenuText(colors.m_hMenu, 10), "色8");

    CMenu fonts;
    ASSERT_TRUE(fonts.CreatePopupMenu());
    fonts.AppendMenu(MF_STRING, ID_FONT_SCHEMES, "已设定的字体风格");
    RunMenuUpdate(s_pMain, &CMainFrame::OnUpdateStyleMenu, fonts.m_hMenu, 0);
    // Ten of eleven, no separator: 28890-28899.
    ASSERT_EQ(GetMenuItemCount(fonts.m_hMenu), 10);
    EXPECT_EQ(28890u, GetMenuItemID(fonts.m_hMenu, 0));
    EXPECT_EQ(28899u, GetMenuItemID(fonts.m_hMenu, 9));
    DeleteFileA((strSetting + "ColorTempl.cfg").c_str());
    DeleteFileA((strSetting + "FontTempl.cfg").c_str());

    // External programs: none takes the separator before them as well.
    CWinApp* pApp = AfxGetApp();
    pApp->WriteProfileString("外部程序", NULL, NULL);
    CMenu tools;
    ASSERT_TRUE(tools.CreatePopupMenu());
    tools.AppendMenu(MF_STRING, 30000, "系统设置(&S)...");
    tools.AppendMenu(MF_SEPARATOR);
    tools.AppendMenu(MF_STRING, ID_EXTERNAL_PROGRAMS, "外部程序");
    RunMenuUpdate(s_pMain, &CMainFrame::OnUpdateToolsMenu, tools.m_hMenu, 2);
    EXPECT_EQ(MenuTexts(tools.m_hMenu), (std::vector<std::string>{ "系统设置(&S)..." }));
    // Two programs stored under their commands, one of them hidden.
    pApp->WriteProfileString("外部程序", "28902", "记事本;notepad.exe;无;无;无;48");
    pApp->WriteProfileString("外部程序", "28903", "隐藏;calc.exe;无;无;无;50");
    pApp->WriteProfileString("外部程序", "28905", "计算器;C:/Windows/calc.exe");
    tools.AppendMenu(MF_SEPARATOR);
    tools.AppendMenu(MF_STRING, ID_EXTERNAL_PROGRAMS, "外部程序");
    const UINT nNext = RunMenuUpdate(s_pMain, &CMainFrame::OnUpdateToolsMenu, tools.m_hMenu, 2);
    EXPECT_EQ(MenuTexts(tools.m_hMenu), (std::vector<std::string>{ "系统设置(&S)...", "-", "记事本", "计算器" }));
    EXPECT_EQ(28905u, GetMenuItemID(tools.m_hMenu, 3));
    EXPECT_EQ(4u, nNext);
    pApp->WriteProfileString("外部程序", NULL, NULL);

    // The service list needs the right to the user functions, which no
    // login has granted here.
    SetGrantedUserRights(0, 0);
    CMenu service;
    ASSERT_TRUE(service.CreatePopupMenu());
    service.AppendMenu(MF_STRING, 200, "其他");
    service.AppendMenu(MF_STRING, ID_SERVICE_MENU, "服务");
    RunMenuUpdate(s_pMain, &CMainFrame::OnUpdateServiceMenu, service.m_hMenu, 1);
    EXPECT_EQ(MenuTexts(service.m_hMenu), (std::vector<std::string>{ "请登陆!用户功能限制", "其他" }));
    EXPECT_EQ((UINT)ID_SERVICE_MENU, GetMenuItemID(service.m_hMenu, 0));
    EXPECT_TRUE(GetMenuState(service.m_hMenu, 0, MF_BYPOSITION) & MF_GRAYED) << "a notice, no command";
}

// A user whose login granted the user functions gets the entries of
// Setting\ServiceTree.ini, each under the command by which the page frame
// finds that entry in the file again.
TEST_F(Frames, ServiceMenuListsServiceTreeForAUserGrantedTheUserFunctions)
{
    const std::string strTree = std::string((LPCSTR)GetSysPath(SYSPATH_SETTING)) + "ServiceTree.ini";
    testsupport::WriteWholeFile(strTree, "[站点公共信息]\r\n当前版本号=3\r\n"
                                         "[服务]\r\nMACD指标=MACD;express;Tech\r\n菜单分割条=-\r\n空=\r\n"
                                         "KDJ指标=KDJ;express;Tech\r\n[服务-选股]\r\n选股=MACD;express;Select\r\n");
    auto build = [](CMenu& popup) {
        popup.CreatePopupMenu();
        popup.AppendMenu(MF_STRING, 30067, "资讯信息...");
        popup.AppendMenu(MF_STRING, ID_SERVICE_MENU, "服务");
        RunMenuUpdate(s_pMain, &CMainFrame::OnUpdateServiceMenu, popup.m_hMenu, 1);
    };
    SetGrantedUserRights(1, 0);
    CMenu service;
    build(service);
    ASSERT_EQ(MenuTexts(service.m_hMenu), (std::vector<std::string>{ "资讯信息...", "-", "服务" }));
    HMENU hList = GetSubMenu(service.m_hMenu, 2);
    ASSERT_NE((HMENU)NULL, hList);
    EXPECT_EQ(MenuTexts(hList), (std::vector<std::string>{ "MACD指标", "-", "KDJ指标", "选股" }));
    HMENU hScreening = GetSubMenu(hList, 3);
    ASSERT_NE((HMENU)NULL, hScreening);
    EXPECT_EQ(MenuTexts(hScreening), (std::vector<std::string>{ "选股" }));
    for (HMENU hPopup : {hList, hScreening})
        for (int i = 0; i < GetMenuItemCount(hPopup); i++)
        {
            const UINT nId = GetMenuItemID(hPopup, i);
            if (nId == 0 || nId == (UINT)-1)
                continue;
            char szText[64] = "";
            GetMenuStringA(hPopup, (UINT)i, szText, sizeof(szText), MF_BYPOSITION);
            CString strValue, strKey, strSection;
            FindInfoTreeItem(strValue, "ServiceTree.ini", (int)nId - ID_SERVICE_MENU, strKey, strSection, NULL);
            EXPECT_EQ(std::string(szText), (LPCSTR)strKey) << nId;
            EXPECT_GT(nId, (UINT)ID_SERVICE_MENU);
            EXPECT_LE(nId, 41222u);
        }

    // With nothing in the file the placeholder stays, grey; without the
    // right the notice stands at the top.
    testsupport::WriteWholeFile(strTree, "[站点公共信息]\r\n当前版本号=3\r\n");
    CMenu empty;
    build(empty);
    EXPECT_EQ(MenuTexts(empty.m_hMenu), (std::vector<std::string>{ "资讯信息...", "服务" }));
    EXPECT_TRUE(GetMenuState(empty.m_hMenu, 1, MF_BYPOSITION) & MF_GRAYED);
    SetGrantedUserRights(0, 0);
    CMenu locked;
    build(locked);
    EXPECT_EQ(MenuTexts(locked.m_hMenu), (std::vector<std::string>{ "请登陆!用户功能限制", "资讯信息..." }));
    ::DeleteFileA(strTree.c_str());
}

// The menu bar updates its popups through the active page frame: the
// popups the main frame fills are filled all the same, and what has nothing
// to offer is grey.
TEST_F(Frames, PopupsTheMainFrameFillsAreFilledWhileAPageFrameTakesTheUpdate)
{
    CKqChildFrame* pFrame = CreatePageFrame(26201, 1, NULL, NULL, NULL);
    ASSERT_NE(pFrame, (CKqChildFrame*)NULL);
    const std::string strTree = std::string((LPCSTR)GetSysPath(SYSPATH_SETTING)) + "InfoTree.ini";
    testsupport::WriteWholeFile(strTree, "[站点公共信息]\r\n当前版本号=3\r\n[模拟-特色]\r\n焦点=x;list\r\n");
    auto update = [&](CMenu& popup) { UpdateAsItOpens(popup, pFrame); };
    CMenu info;
    ASSERT_TRUE(info.CreatePopupMenu());
    info.AppendMenu(MF_STRING, ID_INFO_MENU, "资讯");
    update(info);
    ASSERT_EQ(MenuTexts(info.m_hMenu), (std::vector<std::string>{ "-", "模拟" }));
    EXPECT_EQ(MenuTexts(GetSubMenu(GetSubMenu(info.m_hMenu, 1), 0)), (std::vector<std::string>{ "焦点" }));

    CMenu custom;
    ASSERT_TRUE(custom.CreatePopupMenu());
    custom.AppendMenu(MF_STRING, ID_CUSTOM_MENU, "定制");
    update(custom);
    EXPECT_EQ(MenuTexts(custom.m_hMenu), (std::vector<std::string>{ "定制" }));
    EXPECT_TRUE(GetMenuState(custom.m_hMenu, 0, MF_BYPOSITION) & MF_GRAYED) << "no 添加主菜单 section";

    CMenu service;
    ASSERT_TRUE(service.CreatePopupMenu());
    service.AppendMenu(MF_STRING, ID_SERVICE_MENU, "服务");
    update(service);
    EXPECT_EQ(MenuTexts(service.m_hMenu), (std::vector<std::string>{ "请登陆!用户功能限制" }));
    EXPECT_TRUE(GetMenuState(service.m_hMenu, 0, MF_BYPOSITION) & MF_GRAYED);

    const std::string strSetting = (LPCSTR)GetSysPath(SYSPATH_SETTING);
    testsupport::WriteWholeFile(strSetting + "ColorTempl.cfg", "[系统缺省]\r\nx=1\r\n");
    CMenu colors;
    ASSERT_TRUE(colors.CreatePopupMenu());
    colors.AppendMenu(MF_STRING, 30000, "色彩设置...");
    colors.AppendMenu(MF_STRING, ID_COLOR_SCHEMES, "已设定的色彩风格");
    update(colors);
    EXPECT_EQ(MenuTexts(colors.m_hMenu), (std::vector<std::string>{ "色彩设置...", "-", "系统缺省" }));
    DeleteFileA((strSetting + "ColorTempl.cfg").c_str());
    DeleteFileA(strTree.c_str());
}

// 资讯 › 外部超连接 (the keys of the profile's section) and the custom menu
// 定制 (InfoTree.ini's 添加主菜单 sections) fill as they open while the
// board takes the updates; each entry chosen opens its own link. With the
// section empty, 外部超连接设置 stays grey, in the drawn menu as well, and
// opens nothing.
// The outside programs of 工具 are the main frame's commands: while a page
// frame takes the menu's update (as the menu bar has it) their entries are
// offered, in the menu and in the menu bar's drawn copy.
TEST_F(Frames, TheToolsMenusOutsideProgramsAreOfferedWhileAPageFrameTakesTheUpdate)
{
    CKqChildFrame* pFrame = CreatePageFrame(26201, 1, NULL, NULL, NULL);
    ASSERT_NE(pFrame, (CKqChildFrame*)NULL);
    CWinApp* pApp = AfxGetApp();
    pApp->WriteProfileString("外部程序", NULL, NULL);
    pApp->WriteProfileString("外部程序", "28902", "记事本;notepad.exe;无;无;无;48");
    pApp->WriteProfileString("外部程序", "28904", "计算器;calc.exe;无;无;无;48");
    CMenu tools;
    ASSERT_TRUE(tools.CreatePopupMenu());
    tools.AppendMenu(MF_STRING, 30000, "系统设置(&S)...");
    tools.AppendMenu(MF_SEPARATOR);
    tools.AppendMenu(MF_STRING, ID_EXTERNAL_PROGRAMS, "外部程序");
    UpdateAsItOpens(tools, pFrame);
    ASSERT_EQ(MenuTexts(tools.m_hMenu), (std::vector<std::string>{ "系统设置(&S)...", "-", "记事本", "计算器" }));
    for (int nPosition : {2, 3})
        EXPECT_FALSE(GetMenuState(tools.m_hMenu, (UINT)nPosition, MF_BYPOSITION) & MF_GRAYED)
            << MenuText(tools.m_hMenu, nPosition);
    testsupport::DrawnItemUpdate drawn(28904);
    drawn.DoUpdate(pFrame, TRUE);
    EXPECT_TRUE(drawn.bOn) << "计算器 in the drawn menu";
    pApp->WriteProfileString("外部程序", NULL, NULL);
}

TEST_F(Frames, TheOutsideLinksAndTheCustomMenuEachOpenTheirOwnEntry)
{
    CKqChildFrame* pFrame = CreatePageFrame(26201, 1, NULL, NULL, NULL);
    ASSERT_NE(pFrame, (CKqChildFrame*)NULL);
    const std::string strTree = std::string((LPCSTR)GetSysPath(SYSPATH_SETTING)) + "InfoTree.ini";
    testsupport::WriteWholeFile(strTree, "[站点公共信息]\r\n当前版本号=3\r\n[添加主菜单-模拟定制]\r\n"
                                         "今日焦点=about:blank#focus;url\r\n第二项=about:blank#second;url\r\n");
    const CString strProfile = GetAppProfilePath();
    ::WritePrivateProfileStringA("外部超连接设置", NULL, NULL, strProfile);
    ::WritePrivateProfileStringA("外部超连接设置", "行情网站", "about:blank#site;url", strProfile);
    auto update = [&](CMenu& popup) { UpdateAsItOpens(popup, pFrame); };
    // The links the command showed, chosen as the menu bar sends it.
    auto opened = [&](UINT nId) {
        g_sent.clear();
        s_pMain->SendMessage(WM_COMMAND, nId, 0);
        std::vector<std::string> links;
        for (const SentMessage& sent : g_sent)
            if (!sent.strLink.empty())
                links.push_back(sent.strLink);
        return links;
    };
    auto idOf = [](HMENU hPopup, const char* pszText) {
        for (int i = 0; i < GetMenuItemCount(hPopup); i++)
            if (MenuText(hPopup, i) == pszText)
                return GetMenuItemID(hPopup, i);
        return (UINT)-1;
    };
    CMenu custom;
    ASSERT_TRUE(custom.CreatePopupMenu());
    custom.AppendMenu(MF_STRING, ID_CUSTOM_MENU, "定制");
    update(custom);
    ASSERT_EQ(MenuTexts(custom.m_hMenu), (std::vector<std::string>{ "模拟定制" }));
    HMENU hCustom = GetSubMenu(custom.m_hMenu, 0);
    ASSERT_EQ(MenuTexts(hCustom), (std::vector<std::string>{ "今日焦点", "第二项" }));
    CMenu links;
    ASSERT_TRUE(links.CreatePopupMenu());
    links.AppendMenu(MF_STRING, 28574, "外部超连接设置");
    update(links);
    ASSERT_EQ(MenuTexts(links.m_hMenu), (std::vector<std::string>{ "行情网站" }));
    EXPECT_FALSE(GetMenuState(links.m_hMenu, 0, MF_BYPOSITION) & MF_GRAYED);

    EXPECT_EQ(opened(idOf(links.m_hMenu, "行情网站")), (std::vector<std::string>{ "about:blank#site" }));
    EXPECT_EQ(opened(idOf(hCustom, "今日焦点")), (std::vector<std::string>{ "about:blank#focus" }));
    EXPECT_EQ(opened(idOf(hCustom, "第二项")), (std::vector<std::string>{ "about:blank#second" }));
    // No command of one menu is the other's.
    for (const char* pszCustom : {"今日焦点", "第二项"})
        EXPECT_NE(idOf(hCustom, pszCustom), idOf(links.m_hMenu, "行情网站")) << pszCustom;

    // The section emptied: the placeholder comes back, grey, in the menu
    // and in the menu bar's drawn copy (which has no menu behind its
    // update), and its command opens nothing.
    ::WritePrivateProfileStringA("外部超连接设置", NULL, NULL, strProfile);
    update(links);
    ASSERT_EQ(MenuTexts(links.m_hMenu), (std::vector<std::string>{ "外部超连接设置" }));
    EXPECT_TRUE(GetMenuState(links.m_hMenu, 0, MF_BYPOSITION) & MF_GRAYED);
    testsupport::DrawnItemUpdate drawn(28574);
    drawn.DoUpdate(pFrame, TRUE);
    EXPECT_FALSE(drawn.bOn) << "外部超连接设置 in the drawn menu";
    EXPECT_TRUE(opened(28574).empty());
    // The custom menu's entries stay as they were.
    EXPECT_EQ(opened(idOf(hCustom, "今日焦点")), (std::vector<std::string>{ "about:blank#focus" }));
    ::DeleteFileA(strTree.c_str());
}

TEST(ExternalPrograms, EntriesAreNormalisedLikeTheSettingsPageStoresThem)
{
    ExternalProgramItem item;
    EXPECT_EQ(CString("[无标题]"), item.m_strTitle);
    EXPECT_EQ(CString("无"), item.m_strCommandLine);
    EXPECT_EQ(0x30, item.m_nFlags);
    EXPECT_FALSE(item.IsValid());
    ExternalProgramItem path;
    path.m_strTitle = "工具";
    path.m_strCommandLine = "C:/Tools/run.exe";
    path.m_strStartFolder.Empty();
    path.Normalize();
    EXPECT_EQ(CString("C:\\Tools\\run.exe"), path.m_strCommandLine);
    EXPECT_EQ(CString("C:\\Tools\\"), path.m_strStartFolder);
    EXPECT_TRUE(path.IsValid());
    ExternalProgramItem bare;
    bare.m_strCommandLine = "run.exe";
    bare.m_strStartFolder.Empty();
    bare.Normalize();
    EXPECT_EQ(CString("无"), bare.m_strStartFolder);
    EXPECT_EQ(CString(), LoadExternalProgramByCommand(28913));
    EXPECT_EQ(0, BuildExternalProgramMenu(NULL));
}

TEST(AppBase, ExRightsModes)
{
    struct Case
    {
        int nProfile;
        DWORD dwSwitch;
        DWORD dwSource;
        int nStored;
    };
    const Case aCases[] = {
        { -1, 0x40000, 0x20000, -1 },
        { 1, 0xC0000, 0x40000, 1 },
        { 0, 0, 0, 0 },
        { 7, 0, 0, 0 },
    };
    for (const Case& c : aCases)
    {
        CKqControlApp::ApplyExRightsMode(c.nProfile);
        EXPECT_EQ(GetDisplaySettings()->GetDisplayOptions() & 0xC0000, c.dwSwitch) << c.nProfile;
        EXPECT_EQ(InstallMainDataSource()->GetFlags() & 0x60000, c.dwSource) << c.nProfile;
        EXPECT_EQ(CKqControlApp::GetExRightsMode(), c.nStored) << c.nProfile;
    }
}

TEST(AppBase, PlacementFromALargerScreenIsPulledBack)
{
    WINDOWPLACEMENT placement = {};
    placement.rcNormalPosition = { 1100, 100, 1250, 500 };
    ClampPagePlacement(placement, FALSE);
    EXPECT_EQ(placement.rcNormalPosition.left, 0);
    EXPECT_EQ(placement.rcNormalPosition.right, 984);
    EXPECT_EQ(placement.rcNormalPosition.top, 100);
    placement.rcNormalPosition = { 10, -5, 200, 300 };
    ClampPagePlacement(placement, TRUE);
    EXPECT_EQ(placement.rcNormalPosition.left, 10);
    EXPECT_EQ(placement.rcNormalPosition.top, 0);
    EXPECT_EQ(placement.rcNormalPosition.bottom, 470);
}

// A page view outside the split page hands a detail table to the detail
// page's frame; with option 2, or while that page's view is a placeholder,
// it shows the table itself.
TEST_F(Frames, TablesGoToTheFrameOfTheirPageType)
{
    CKqChildFrame* pBoard = CreatePageFrame(26201, 1, NULL, NULL, NULL);
    ASSERT_NE(pBoard, (CKqChildFrame*)NULL);
    auto makeView = [&](UINT nID) {
        CViewCutPage* pView = new CViewCutPage;
        EXPECT_TRUE(pView->Create(NULL, NULL, WS_CHILD, CRect(0, 0, 300, 200), pBoard, nID, NULL));
        return pView;
    };
    StockInfoRecord detail;
    detail.lValue = 97;
    detail.key.wMarketType = 0x1101;
    memcpy(detail.key.szCode, "600000", 6);

    CKqMultiDocTemplate* pTemplate = FindPageTemplate(26023);
    ASSERT_NE(pTemplate, (CKqMultiDocTemplate*)NULL);
    CRuntimeClass* pKept = pTemplate->m_pViewClass;

    // The detail page's view is a placeholder (a view class nobody
    // registered): shown in place.
    pTemplate->m_pViewClass = FindViewClass("CViewNotRegisteredHere");
    ASSERT_TRUE(IsPlaceholderViewClass(pTemplate->m_pViewClass));
    const int nFrames = CountPageFrames();
    CViewCutPage* pInPlace = makeView(1001);
    EXPECT_EQ(pInPlace->ShowReportTable(&detail), 1);
    EXPECT_NE(pInPlace->GetTableSlot(3), (CTableBaseWnd*)NULL);
    EXPECT_EQ(CountPageFrames(), nFrames) << "no frame opened";

    // With a page view there, the table goes to the detail page's frame.
    pTemplate->m_pViewClass = RUNTIME_CLASS(CViewCutPage);
    CViewCutPage* pHanding = makeView(1002);
    EXPECT_EQ(pHanding->ShowReportTable(&detail), 1);
    EXPECT_EQ(pHanding->GetTableSlot(3), (CTableBaseWnd*)NULL);
    // (A frame takes its page type from its view class; this stand-in view
    // class gives it none, so the frame is the one created last.)
    EXPECT_EQ(CountPageFrames(), nFrames + 1);
    CKqChildFrame* pDetail = LastCreatedPageFrame;
    ASSERT_NE(pDetail, (CKqChildFrame*)NULL);
    ASSERT_NE(pDetail, pBoard);
    CViewCutPage* pDetailView = DYNAMIC_DOWNCAST(CViewCutPage, ActiveView(pDetail));
    ASSERT_NE(pDetailView, (CViewCutPage*)NULL);
    ASSERT_NE(pDetailView->GetTableSlot(3), (CTableBaseWnd*)NULL);
    EXPECT_EQ(pDetailView->GetStockInfo()->lValue, 97);
    // Option 2: in place again.
    CViewCutPage* pOwn = makeView(1003);
    pOwn->AddOptions(VIEW_OPTION_SPECIAL, 0);
    EXPECT_EQ(pOwn->ShowReportTable(&detail), 1);
    EXPECT_NE(pOwn->GetTableSlot(3), (CTableBaseWnd*)NULL);
    pTemplate->m_pViewClass = pKept;
}

// The search page: a splitter with the index view above the content view.
TEST_F(Frames, SearchPageSplitsIndexAndContent)
{
    CKqChildFrame* pFrame = CreatePageFrame(26041, 1, NULL, NULL, NULL);
    ASSERT_NE(pFrame, (CKqChildFrame*)NULL);
    CKqSplitterWnd* pSplitter = ((CChildFrame*)pFrame)->m_pSearchSplitter;
    ASSERT_NE(pSplitter, (CKqSplitterWnd*)NULL);
    EXPECT_EQ(pFrame->GetDlgItem(AFX_IDW_PANE_FIRST), (CWnd*)pSplitter);
    EXPECT_EQ(pSplitter->GetRowCount(), 2);
    EXPECT_EQ(pSplitter->GetColumnCount(), 1);
    EXPECT_EQ(pSplitter->GetSplitterStyle(), (int)KQSPLIT_PAGE_FRAME);
    EXPECT_EQ(std::string(pSplitter->GetPane(0, 0)->GetRuntimeClass()->m_lpszClassName), "CViewSearchIndex");
    EXPECT_EQ(std::string(pSplitter->GetPane(1, 0)->GetRuntimeClass()->m_lpszClassName), "CViewSearchContent");
    EXPECT_EQ(pFrame->GetPageType(), 26041);
}

// The active page's title: "<page name>-<title>", the title taken from the
// active page view when none is given.
TEST_F(Frames, ActivePageTitleJoinsPageNameAndTitle)
{
    EXPECT_EQ(SetActivePageTitle("x"), CString()) << "no page frame";
    CKqChildFrame* pFrame = CreatePageFrame(26201, 1, NULL, NULL, NULL);
    ASSERT_NE(pFrame, (CKqChildFrame*)NULL);
    EXPECT_EQ(SetActivePageTitle("沪深A股"), CString("动态显示牌-沪深A股"));
    EXPECT_EQ(pFrame->GetTitle(), CString("动态显示牌-沪深A股"));
    CViewCutPage* pPage = new CViewCutPage;
    ASSERT_TRUE(pPage->Create(NULL, NULL, WS_CHILD, CRect(0, 0, 100, 100), pFrame, 1001, NULL));
    pPage->AddOptions(VIEW_OPTION_SPECIAL, 0);
    StockInfoRecord board;
    board.lValue = 130;
    ASSERT_NE(pPage->ShowTable(&board), (CTableBaseWnd*)NULL);
    pFrame->m_pRememberedPane = pPage;
    EXPECT_EQ(SetActivePageTitle(""), CString("动态显示牌-") + pPage->GetTableBaseWnd()->GetTitle());
    EXPECT_EQ(SetActivePageTitle("", TRUE), CString("动态显示牌-"));
    pFrame->m_pRememberedPane = NULL;
}

// A key no figure takes goes to the active page frame's current page view,
// which becomes the active view and takes the focus.
TEST_F(Frames, KeysGoToTheActivePageView)
{
    CKqChildFrame* pFrame = CreatePageFrame(26201, 1, NULL, NULL, NULL);
    ASSERT_NE(pFrame, (CKqChildFrame*)NULL);
    CViewCutPage* pFirst = new CViewCutPage;
    CViewCutPage* pSecond = new CViewCutPage;
    ASSERT_TRUE(pFirst->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), pFrame, 1001, NULL));
    ASSERT_TRUE(pSecond->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(100, 0, 200, 100), pFrame, 1002, NULL));
    pFrame->m_pRememberedPane = pSecond;
    EXPECT_EQ(pFirst->ProcessKey('C', 1, 0), 1);
    EXPECT_EQ(ActiveView(pFrame), (CView*)pSecond);
    pFrame->m_pRememberedPane = NULL;
}

// Page frames draw their popup menus in the XP look.
TEST_F(Frames, PageFramePopupsTakeTheXPLook)
{
    CKqChildFrame* pFrame = CreatePageFrame(26201, 1, NULL, NULL, NULL);
    ASSERT_NE(pFrame, (CKqChildFrame*)NULL);
    EXPECT_TRUE(CMenuXP::IsXPLookEnabled(pFrame));
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 57601, "打开页面文件");
    pFrame->SendMessage(WM_INITMENUPOPUP, (WPARAM)menu.GetSafeHmenu(), 0);
    EXPECT_TRUE(CMenuXP::IsOwnerDrawMenu(menu.GetSafeHmenu()));
    MENUITEMINFOA info = {};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_DATA;
    ASSERT_TRUE(GetMenuItemInfoA(menu.GetSafeHmenu(), 0, TRUE, &info));
    MEASUREITEMSTRUCT mis = {};
    mis.CtlType = ODT_MENU;
    mis.itemID = 57601;
    mis.itemData = info.dwItemData;
    pFrame->SendMessage(WM_MEASUREITEM, 0, (LPARAM)&mis);
    EXPECT_GE(mis.itemHeight, 20u);
    EXPECT_GT(mis.itemWidth, 0u);
    menu.DestroyMenu();
}

// A stored placement is applied to a page frame, but never to one of page
// type -1 (the generic quote page).
TEST_F(Frames, StoredPlacementIsNeverAppliedForTypeMinusOne)
{
    CKqChildFrame* pFrame = CreatePageFrame(26201, 1, NULL, NULL, NULL);
    ASSERT_NE(pFrame, (CKqChildFrame*)NULL);
    auto load = [&](long left, long top, long right, long bottom) {
        long aPlacement[11] = { 44, 0, SW_SHOWNORMAL, -1, -1, -1, -1, left, top, right, bottom };
        CMemFile file;
        file.Write(aPlacement, sizeof(aPlacement));
        file.SeekToBegin();
        CArchive ar(&file, CArchive::load);
        pFrame->Serialize(ar);
    };
    auto normal = [&]() {
        WINDOWPLACEMENT placement = {};
        placement.length = sizeof(placement);
        pFrame->GetWindowPlacement(&placement);
        return CRect(placement.rcNormalPosition);
    };
    load(10, 20, 410, 320);
    EXPECT_EQ(normal(), CRect(10, 20, 410, 320));
    const long nType = pFrame->m_pageDefine.pageType;
    pFrame->m_pageDefine.pageType = -1;
    load(1100, 30, 1300, 330);   // would be pulled back to 0..984
    EXPECT_EQ(normal(), CRect(10, 20, 410, 320));
    pFrame->m_pageDefine.pageType = nType;
    load(1100, 30, 1300, 330);
    EXPECT_EQ(normal(), CRect(0, 30, 984, 330));
}

namespace {

// A window whose handler throws.
class CThrowingWnd : public CWnd
{
public:
    afx_msg LRESULT OnThrow(WPARAM, LPARAM)
    {
        AfxThrowMemoryException();
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CThrowingWnd, CWnd)
    ON_MESSAGE(WM_APP + 1, OnThrow)
END_MESSAGE_MAP()

int CountRunLoopLines()
{
    std::string strLog = testsupport::ReadWholeFile((LPCSTR)(GetSysPath(SYSPATH_SETTING) + "runlog.dat"));
    int n = 0;
    for (size_t nAt = strLog.find("CKqControlApp::Run()!"); nAt != std::string::npos;
         nAt = strLog.find("CKqControlApp::Run()!", nAt + 1))
        n++;
    return n;
}

} // namespace

TEST_F(Frames, AThrowingHandlerEndsTheLoopWithOneLogLine)
{
    CThrowingWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "throw", WS_POPUP, CRect(0, 0, 10, 10), NULL, 0));
    int nBefore = CountRunLoopLines();
    wnd.PostMessage(WM_APP + 1);
    EXPECT_EQ(GetVelmoranApp()->Run(), 0);
    EXPECT_EQ(CountRunLoopLines(), nBefore + 1);
    std::string strLog = testsupport::ReadWholeFile((LPCSTR)(GetSysPath(SYSPATH_SETTING) + "runlog.dat"));
    EXPECT_NE(strLog.find("模块：Velmoran  文件：.\\PimControl 行：578 \r\n\t\t\t描述：CKqControlApp::Run()!"),
              std::string::npos);
    ProgramClosingFlag = 1;
    wnd.PostMessage(WM_APP + 1);
    EXPECT_EQ(GetVelmoranApp()->Run(), 0);
    EXPECT_EQ(CountRunLoopLines(), nBefore + 1);
    wnd.DestroyWindow();

    // A released F12 is swallowed before any window sees it.
    MSG msg = {};
    msg.message = WM_KEYUP;
    msg.wParam = VK_F12;
    EXPECT_TRUE(GetVelmoranApp()->PreTranslateMessage(&msg));
    msg.wParam = VK_F11;
    EXPECT_FALSE(GetVelmoranApp()->PreTranslateMessage(&msg));
}

namespace {

// Little-endian bytes of a page file.
struct PageBytes
{
    std::string s;
    PageBytes& u8(int v) { s += (char)(BYTE)v; return *this; }
    PageBytes& u16(int v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    PageBytes& i32(long v) { return u16((int)(v & 0xFFFF)).u16((int)((v >> 16) & 0xFFFF)); }
    // A string record shorter than 255 bytes: its length byte, its bytes.
    PageBytes& text(const std::string& t)
    {
        u8((int)t.size());
        s += t;
        return *this;
    }
    PageBytes& record(long nKind, int nMarket, const std::string& code, const std::string& name)
    {
        i32(nKind).i32(0).u16(nMarket).u8((int)code.size());
        s += code;
        std::string padded = name;
        padded.resize(32, '\0');
        s += padded;
        for (int i = 0; i < 12; i++)
            u16(0);
        return *this;
    }
};

// "双栏": a two-column split page, column 0 300 pixels wide, a quote board
// record on the left and a trend record on the right, in the program's
// format (version 5). Column 0 is 300 pixels at any page size: its entry
// holds 300 as its size and as its minimum, and its analysis unit carries
// the fixed-width option 0x2000; the ratio is the untouched 0.5. The trend
// record's security is one the market does not hold, and the file keeps no
// chart page for it (page code 0, chart-page flag 0 at nPageFlag). The left
// pane's report table keeps its one tab line. C and D (column 1 and row 0)
// are laid out by the window: the offset of C comes back in nGeometry; the
// frame's placement is the last 44 bytes.
std::string FixedSplitPageFixture(size_t& nGeometry, size_t& nPaneCode, size_t& nPageFlag)
{
    PageBytes b;
    b.u16(1).u16(5);
    b.i32(0).i32(2).record(0, 0, "", "");
    float fRatio = 0.5f;
    DWORD dwRatio;
    memcpy(&dwRatio, &fRatio, 4);
    b.i32(300 | (300 << 16)).i32((long)dwRatio);
    nGeometry = b.s.size();
    b.i32(400).i32(300).u16(0xFFFF);
    // The left pane: a quote board unit with its table and one tab.
    b.u8(1).i32(1).i32(0).record(130, 0x1101, "000001", "沪深A股");
    b.u8(0);                // no class name: the unit holds its content
    b.u8(0).i32(-1);        // no chart page, no insert-content item
    b.u8(1);                // the report table
    b.record(130, 0x1101, "000001", "沪深A股");
    b.i32(1).text("沪深A股").record(130, 0x1101, "000001", "沪深A股");
    b.i32(1).text("沪深A股=82;100;1101").u16(0);
    b.i32(0x2000).u8(0);    // the unit's options (fixed width), no tab bar
    b.u16(1);
    // The right pane: a trend unit of a security the market does not hold.
    b.u8(2);
    nPaneCode = b.s.size();
    b.i32(0).i32(0).record(96, 0x1101, "999999", "无此证券");
    b.u8(0);
    nPageFlag = b.s.size();
    b.u8(0).i32(-1).u8(0).i32(0).u8(0).u16(2);
    long aPlacement[11] = { 44, 0, 1, -1, -1, -1, -1, 0, 0, 700, 500 };
    b.s.append((const char*)aPlacement, sizeof(aPlacement));
    return b.s;
}

// "双栏" of a security the market holds: a two-column split page, a quote
// board record on the left (its report table without tabs, version 4) and
// a trend record of 600000 on the right.
std::string SplitPageFixture()
{
    PageBytes b;
    b.u16(1).u16(4);
    b.i32(0).i32(2).record(0, 0, "", "");
    float fRatio = 0.5f;
    DWORD dwRatio;
    memcpy(&dwRatio, &fRatio, 4);
    b.i32(300).i32((long)dwRatio).i32(400).i32(300).u16(0xFFFF);
    b.u8(1).i32(1).i32(0).record(130, 0x1101, "000001", "沪深A股");
    b.u8(0).u8(0).i32(-1).u8(1);
    b.record(130, 0x1101, "000001", "沪深A股").i32(0);
    b.i32(0).u8(0).u16(1);
    b.u8(2);
    b.i32(0).i32(0).record(96, 0x1101, "600000", "模拟股份");
    b.u8(0);
    b.u8(0).i32(-1).u8(0).i32(0).u8(0).u16(2);
    long aPlacement[11] = { 44, 0, 1, -1, -1, -1, -1, 0, 0, 700, 500 };
    b.s.append((const char*)aPlacement, sizeof(aPlacement));
    return b.s;
}

// The bytes that a storing archive gets from the writer.
template <class Writer>
std::string ArchiveBytes(Writer write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    std::string bytes((size_t)file.GetLength(), '\0');
    file.SeekToBegin();
    if (!bytes.empty())
        file.Read(&bytes[0], (UINT)bytes.size());
    return bytes;
}

} // namespace

TEST_F(Frames, SplitPageOpensFromItsFileAndSavesTheSameBytes)
{
    std::string strDir = (LPCSTR)GetSysPath(SYSPATH_SELFDIR);
    size_t nGeometry = 0, nPaneCode = 0, nPageFlag = 0;
    const std::string fixture = FixedSplitPageFixture(nGeometry, nPaneCode, nPageFlag);
    WritePrivateProfileStringA("双栏", "页面ID", "26043", (strDir + "页面设置.cfg").c_str());
    testsupport::WriteWholeFile(strDir + "双栏.qte", fixture);
    CKqChildFrame* pFrame = NULL;
    ASSERT_EQ(OpenPageByName("双栏", &pFrame), 1);
    Pump();
    CView* pActive = ActiveView(pFrame);
    ASSERT_TRUE(pActive != NULL && pActive->IsKindOf(RUNTIME_CLASS(CKqSplitViewBase)));
    CKqSplitViewBase* pTop = (CKqSplitViewBase*)pActive;
    ASSERT_TRUE(pTop->HasSplitPanes());
    CViewCutPage* pLeft = pTop->GetFirstPane();
    CViewCutPage* pRight = pTop->GetSecondPane();
    ASSERT_TRUE(pLeft->IsKindOf(RUNTIME_CLASS(CKqSplitViewBase)));
    ASSERT_TRUE(pRight->IsKindOf(RUNTIME_CLASS(CKqSplitViewBase)));
    EXPECT_EQ(pTop->GetSplitter()->GetPane(0, 0), pLeft);
    EXPECT_EQ(pTop->GetSplitter()->GetPane(0, 1), pRight);
    // The left pane (its window, border included) is column 0: 300 pixels.
    CRect rcLeft;
    pLeft->GetWindowRect(&rcLeft);
    EXPECT_EQ(300, rcLeft.Width());
    // The view inside the split page shows its table itself, with the tab
    // the page file keeps.
    ASSERT_NE(pLeft->GetTableBaseWnd(), (CTableBaseWnd*)NULL);
    EXPECT_EQ(pLeft->GetTableBaseWnd()->GetParent(), pLeft);
    EXPECT_EQ(pLeft->GetStockInfo()->lValue, 130);
    EXPECT_EQ(pRight->GetTableBaseWnd(), (CTableBaseWnd*)NULL);
    EXPECT_EQ(pRight->GetStockInfo()->lValue, 96);
    CCutBase* pTrendPage = pRight->GetCurrentPage();
    ASSERT_NE(pTrendPage, (CCutBase*)NULL);

    // Saved: the fixture's bytes, with the live sizes of column 1 and row 0
    // and the frame's own placement; the right pane now hosts its trend page:
    // its code is the trend page's (3), its chart-page flag 1, and the page's
    // own record (laid out by the window too) follows the flag.
    CPageDefine define;
    define.name = "双栏";
    define.pageType = 26043;
    ASSERT_TRUE(((CKqDoc*)pFrame->GetActiveDocument())->SavePageFile(&define, PAGE_SAVE_ALWAYS));
    std::string saved = testsupport::ReadWholeFile(strDir + "双栏.qte");
    const std::string pageRecord = ArchiveBytes([&](CArchive& ar) { pTrendPage->Serialize(ar); });
    std::string expected = fixture;
    DWORD adwLive[2] = { pTop->GetSplitter()->GetColumnEntry(1), pTop->GetSplitter()->GetRowEntry(0) };
    memcpy(&expected[nGeometry], adwLive, 8);
    expected[nPaneCode] = 3;
    expected[nPageFlag] = 1;
    expected.insert(nPageFlag + 1, pageRecord);
    EXPECT_EQ(saved.size(), expected.size());
    expected.replace(expected.size() - 44, 44, saved.substr(saved.size() - 44));
    EXPECT_EQ(saved, expected);

    // Opened again and saved again: byte for byte.
    pFrame->DestroyWindow();
    Pump();
    ASSERT_EQ(OpenPageByName("双栏", &pFrame), 1);
    Pump();
    ASSERT_TRUE(((CKqDoc*)pFrame->GetActiveDocument())->SavePageFile(&define, PAGE_SAVE_ALWAYS));
    EXPECT_EQ(testsupport::ReadWholeFile(strDir + "双栏.qte"), saved);
}

TEST_F(Frames, ASplitPagesTrendPaneKeepsItsChartPageThroughSaveAndOpen)
{
    // The trend record's security is in the market.
    FreeMarketTables();
    using namespace markettest;
    std::string strBlock = MakeMarketBlock("上海", 0x1100, 20240105, 1, { MakeSub("A股", 0x1101, 0, 1) },
                                           { MakeStock("模拟股份", 0x1101, "600000") });
    ASSERT_EQ(1, BuildMarketTable(strBlock.data(), (int)strBlock.size(), 0xFFFF, NULL, NULL, NULL, TRUE));
    struct MarketGone
    {
        ~MarketGone() { FreeMarketTables(); }
    } marketGone;
    std::string strDir = (LPCSTR)GetSysPath(SYSPATH_SELFDIR);
    const std::string fixture = SplitPageFixture();
    WritePrivateProfileStringA("双栏", "页面ID", "26043", (strDir + "页面设置.cfg").c_str());
    testsupport::WriteWholeFile(strDir + "双栏.qte", fixture);
    CKqChildFrame* pFrame = NULL;
    ASSERT_EQ(OpenPageByName("双栏", &pFrame), 1);
    Pump();
    CKqSplitViewBase* pTop = (CKqSplitViewBase*)ActiveView(pFrame);
    ASSERT_TRUE(pTop != NULL && pTop->IsKindOf(RUNTIME_CLASS(CKqSplitViewBase)) && pTop->HasSplitPanes());
    CViewCutPage* pRight = pTop->GetSecondPane();
    EXPECT_EQ(pRight->GetStockInfo()->lValue, 96);
    // The trend record's pane shows a real chart page.
    CCutBase* pTrendPage = pRight->GetCurrentPage();
    ASSERT_NE(pTrendPage, (CCutBase*)NULL);

    // Saved: the right pane's node names the trend page's code (3), its
    // chart-page flag is 1 and the page's own record follows the flag.
    CPageDefine define;
    define.name = "双栏";
    define.pageType = 26043;
    ASSERT_TRUE(((CKqDoc*)pFrame->GetActiveDocument())->SavePageFile(&define, PAGE_SAVE_ALWAYS));
    std::string saved = testsupport::ReadWholeFile(strDir + "双栏.qte");
    std::string pageRecord = ArchiveBytes([&](CArchive& ar) { pTrendPage->Serialize(ar); });
    ASSERT_FALSE(pageRecord.empty());
    PageBytes rightNode;
    rightNode.u8(2).i32(3).i32(0).record(96, 0x1101, "600000", "模拟股份").u8(0).u8(1);
    const size_t nNode = saved.find(rightNode.s);
    ASSERT_NE(nNode, std::string::npos) << "the right pane's node with the trend page's code and its page flag";
    EXPECT_EQ(saved.substr(nNode + rightNode.s.size(), pageRecord.size()), pageRecord);

    // Opened again and saved again: byte for byte.
    pFrame->DestroyWindow();
    Pump();
    ASSERT_EQ(OpenPageByName("双栏", &pFrame), 1);
    Pump();
    pTop = (CKqSplitViewBase*)ActiveView(pFrame);
    ASSERT_TRUE(pTop != NULL && pTop->IsKindOf(RUNTIME_CLASS(CKqSplitViewBase)) && pTop->HasSplitPanes());
    EXPECT_EQ(pTop->GetSecondPane()->GetStockInfo()->lValue, 96);
    EXPECT_NE(pTop->GetSecondPane()->GetCurrentPage(), (CCutBase*)NULL);
    ASSERT_TRUE(((CKqDoc*)pFrame->GetActiveDocument())->SavePageFile(&define, PAGE_SAVE_ALWAYS));
    EXPECT_EQ(testsupport::ReadWholeFile(strDir + "双栏.qte"), saved);
}

TEST(AppResources, ChartCursorsAreInTheProgram)
{
    const int aIds[] = { 28541, 28542, 28543, 28544, 28545, 28546, 28552, 28557, 28558, 28562 };
    for (int nId : aIds)
    {
        HCURSOR hCursor = ::LoadCursor(::GetModuleHandle(NULL), MAKEINTRESOURCE(nId));
        EXPECT_NE(hCursor, (HCURSOR)NULL) << nId;
        ICONINFO info = {};
        if (hCursor != NULL && ::GetIconInfo(hCursor, &info))
        {
            EXPECT_FALSE(info.fIcon) << nId;
            if (info.hbmMask != NULL)
                ::DeleteObject(info.hbmMask);
            if (info.hbmColor != NULL)
                ::DeleteObject(info.hbmColor);
        }
    }
}

TEST(MainWindowClose, ReleasesTheKeyboardWizardLibrary)
{
    CreateZizeDavDll();
    ASSERT_NE(nullptr, GetZizeDavDll());
    CMainFrame* pMain = new CMainFrame;
    ASSERT_TRUE(pMain->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW));
    pMain->DestroyWindow();
    EXPECT_EQ(nullptr, GetZizeDavDll());
}

TEST_F(Frames, CaptionBandTogglesTheMainFrameWithAPageOpen)
{
    // As at start-up: the page comes while the main frame is hidden; the
    // menu bar takes it up when the frame shows.
    s_pMain->ShowWindow(SW_HIDE);
    Pump();
    CKqChildFrame* pFrame = CreatePageFrame(26201, 1, NULL, NULL, NULL);
    ASSERT_NE(pFrame, (CKqChildFrame*)NULL);
    Pump();
    s_pMain->ShowWindow(SW_SHOWMAXIMIZED);
    Pump();
    CUxMenuControlBar* pBar = s_pMain->m_pMenuBar;
    ASSERT_NE(pBar, nullptr);
    pBar->RecalcButtonPositions();
    // The band: the strip between the last title and the window buttons.
    const CRect rcBand = pBar->m_rcHookArea;
    ASSERT_FALSE(rcBand.IsRectEmpty()) << "no band: " << pBar->GetButtonsCount() << " buttons";
    s_pMain->ShowWindow(SW_RESTORE);
    ShowAgainInItsState(s_pMain);
    ASSERT_TRUE(testsupport::PumpUntil([] { return !s_pMain->IsZoomed(); }, "the restored main window"));
    EXPECT_EQ(s_pMain->GetStyle() & WS_CAPTION, 0u);
    const LPARAM lpBand = MAKELPARAM(rcBand.CenterPoint().x, rcBand.CenterPoint().y);
    pBar->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, lpBand);
    ShowAgainInItsState(s_pMain);
    EXPECT_TRUE(testsupport::PumpUntil([] { return s_pMain->IsZoomed() != FALSE; }, "the maximized main window"))
        << "band " << rcBand.left << ".." << rcBand.right;
    // The maximized frame's band, where the bar laid it out again.
    pBar->RecalcButtonPositions();
    const CRect rcWideBand = pBar->m_rcHookArea;
    ASSERT_FALSE(rcWideBand.IsRectEmpty());
    pBar->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(rcWideBand.CenterPoint().x, rcWideBand.CenterPoint().y));
    ShowAgainInItsState(s_pMain);
    EXPECT_TRUE(testsupport::PumpUntil([] { return !s_pMain->IsZoomed(); }, "the restored main window"));
    EXPECT_EQ(s_pMain->GetStyle() & WS_CAPTION, 0u);
    pFrame->DestroyWindow();
    Pump();
    // With the last page gone, so are the window buttons and the band.
    pBar->RecalcButtonPositions();
    EXPECT_TRUE(pBar->m_rcHookArea.IsRectEmpty());
    s_pMain->ShowWindow(SW_HIDE);
    Pump();
}

int CountSentAny(HWND hWnd, UINT nMessage)
{
    int n = 0;
    for (const SentMessage& sent : g_sent)
        n += sent.hWnd == hWnd && sent.nMessage == nMessage;
    return n;
}

// Without its system caption the main frame keeps the look of the
// non-client area to itself: an activation change goes once to the active
// page (off while the frame is disabled) with a repaint of both; the
// maximized frame paints its own border and erases within it; a resize
// while the program closes lays nothing out again.
TEST_F(Frames, TheCaptionlessFramePassesEachActivationChangeOnceAndPaintsItsOwnBorder)
{
    CKqChildFrame* pFrame = CreatePageFrame(26201, 1, NULL, NULL, NULL);
    ASSERT_NE(pFrame, (CKqChildFrame*)NULL);
    Pump();
    ASSERT_EQ(pFrame, s_pMain->GetActiveFrame());
    const HWND hMain = s_pMain->m_hWnd;
    const HWND hPage = pFrame->m_hWnd;
    s_pMain->SendMessage(WM_NCACTIVATE, TRUE, 0);
    g_sent.clear();
    EXPECT_EQ(1, s_pMain->SendMessage(WM_NCACTIVATE, FALSE, 0));
    EXPECT_EQ(1, CountSent(hPage, WM_NCACTIVATE, FALSE));
    EXPECT_EQ(1, CountSent(hPage, WM_NCPAINT, 1));
    EXPECT_EQ(1, CountSent(hMain, WM_NCPAINT, 1));
    g_sent.clear();
    EXPECT_EQ(1, s_pMain->SendMessage(WM_NCACTIVATE, FALSE, 0));
    EXPECT_EQ(0, CountSentAny(hPage, WM_NCACTIVATE)) << "the same state again";
    EXPECT_EQ(0, CountSentAny(hMain, WM_NCPAINT));

    s_pMain->SendMessage(WM_NCACTIVATE, TRUE, 0);
    s_pMain->EnableWindow(FALSE);
    g_sent.clear();
    s_pMain->SendMessage(WM_NCACTIVATE, TRUE, 0);
    const int nOnWhileDisabled = CountSent(hPage, WM_NCACTIVATE, TRUE);
    const int nOffWhileDisabled = CountSent(hPage, WM_NCACTIVATE, FALSE);
    s_pMain->EnableWindow(TRUE);
    EXPECT_EQ(0, nOnWhileDisabled);
    EXPECT_EQ(1, nOffWhileDisabled);

    s_pMain->ShowWindow(SW_SHOWMAXIMIZED);
    ASSERT_TRUE(testsupport::PumpUntil([] { return s_pMain->IsZoomed() != FALSE; }, "the maximized main window"));
    g_sent.clear();
    s_pMain->SendMessage(WM_NCPAINT, 1, 0);
    EXPECT_EQ(1, CountSentAny(hMain, WM_ERASEBKGND)) << "the maximized frame's own border";
    s_pMain->ShowWindow(SW_RESTORE);
    ShowAgainInItsState(s_pMain);
    ASSERT_TRUE(testsupport::PumpUntil([] { return !s_pMain->IsZoomed(); }, "the restored main window"));
    g_sent.clear();
    s_pMain->SendMessage(WM_NCPAINT, 1, 0);
    EXPECT_EQ(0, CountSentAny(hMain, WM_ERASEBKGND)) << "the system's border";

    CRect rcFrame, rcClientArea;
    s_pMain->GetWindowRect(&rcFrame);
    ::GetWindowRect(s_pMain->m_hWndMDIClient, &rcClientArea);
    // The frame's own handling of WM_SIZE lays the bars and the MDI area
    // out at once; while the program closes it does not.
    ProgramClosingFlag = 1;
    s_pMain->SetWindowPos(NULL, 0, 0, rcFrame.Width() - 60, rcFrame.Height() - 40,
                          SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect rcClosing;
    ::GetWindowRect(s_pMain->m_hWndMDIClient, &rcClosing);
    EXPECT_EQ(rcClientArea.Size(), rcClosing.Size()) << "laid out while closing";
    ProgramClosingFlag = 0;
    s_pMain->SetWindowPos(NULL, 0, 0, rcFrame.Width(), rcFrame.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Pump();
    s_pMain->SetWindowPos(NULL, 0, 0, rcFrame.Width() - 60, rcFrame.Height() - 40,
                          SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect rcOpen;
    ::GetWindowRect(s_pMain->m_hWndMDIClient, &rcOpen);
    EXPECT_EQ(rcClientArea.Width() - 60, rcOpen.Width());
    s_pMain->SetWindowPos(NULL, 0, 0, rcFrame.Width(), rcFrame.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Pump();
    pFrame->DestroyWindow();
    Pump();
}

// The main commands that open pages for the active page: 29899 the
// comparison page of its security with its stock list, activated and
// reloaded; a trend command the security's tick trend; 27192 the default
// page by name, reloaded, and without one nothing opens.
TEST_F(Frames, PageCommandsOpenTheComparisonTrendAndDefaultPages)
{
    FreeMarketTables();
    using namespace markettest;
    std::string strBlock =
        MakeMarketBlock("上海", 0x1100, 20240105, 1, { MakeSub("A股", 0x1101, 0, 2) },
                        { MakeStock("模拟股份", 0x1101, "600000"), MakeStock("模拟二号", 0x1101, "600001") });
    ASSERT_EQ(1, BuildMarketTable(strBlock.data(), (int)strBlock.size(), 0xFFFF, NULL, NULL, NULL, TRUE));
    StockEntry* pFirst = FindStock("600000", 0x1101, TEXT_SEARCH_CODE, FALSE);
    StockEntry* pSecond = FindStock("600001", 0x1101, TEXT_SEARCH_CODE, FALSE);
    ASSERT_TRUE(pFirst != NULL && pSecond != NULL);

    CKqChildFrame* pQuoteFrame = CreatePageFrame(-1, 1, NULL, NULL, NULL);
    ASSERT_NE(pQuoteFrame, (CKqChildFrame*)NULL);
    CViewCutPage* pQuote = DYNAMIC_DOWNCAST(CViewCutPage, ActiveView(pQuoteFrame));
    ASSERT_NE(pQuote, (CViewCutPage*)NULL);
    StockInfoRecord record = *pQuote->GetStockInfo();
    record.lValue = 105;
    record.key = pFirst->m_key;
    pQuote->SetStockInfo(&record);
    CPtrArray list;
    list.Add(pFirst);
    list.Add(pSecond);
    pQuote->SetStockList(&record, &list, 0);

    InstallPageRequestHooks();
    PageRequestHooks saved = g_pageRequestHooks;
    g_pageRequestHooks.pfnReloadView = &NoteReload;
    g_reloadedViews.clear();
    pQuoteFrame->SendMessage(WM_COMMAND, 29899, 0);
    CKqChildFrame* pCompare = GetActiveChildFrame(NULL);
    ASSERT_NE(pCompare, (CKqChildFrame*)NULL);
    EXPECT_NE(pCompare, pQuoteFrame);
    EXPECT_EQ(pCompare->GetPageType(), 29899);
    CViewCutPage* pCompareView = DYNAMIC_DOWNCAST(CViewCutPage, ActiveView(pCompare));
    ASSERT_NE(pCompareView, (CViewCutPage*)NULL);
    const StockInfoRecord* pShown = pCompareView->GetStockInfo();
    EXPECT_EQ(std::string(pShown->key.szCode, 6), "600000");
    EXPECT_EQ(pShown->lValue, 105);
    EXPECT_EQ(pShown->lKindWord & 0xFF, 6);
    EXPECT_EQ((pShown->lKindWord >> 16) & 0xFF, 3);
    ASSERT_NE(pCompareView->GetStockList(), (CPtrArray*)NULL);
    EXPECT_EQ(pCompareView->GetStockList()->GetSize(), 2);
    EXPECT_EQ(std::vector<CWnd*>{ pCompareView }, g_reloadedViews) << "the comparison page asks its data";

    // 29937: the tick trend (kind 115) of the page's security.
    pQuoteFrame->ActivateFrame();
    // The trend commands are offered on a trend, K-line or tick page only
    // (a page of no kind has them grey): the page shows a trend.
    pQuote->SetPageType(3);
    pQuoteFrame->SendMessage(WM_COMMAND, 29937, 0);
    EXPECT_EQ(pQuote->GetStockInfo()->lValue, 115);
    EXPECT_EQ(std::string(pQuote->GetStockInfo()->key.szCode, 6), "600000");

    // 27192 without a default page: no page opens.
    const int nFrames = CountPageFrames();
    pQuoteFrame->SendMessage(WM_COMMAND, 27192, 0);
    EXPECT_EQ(CountPageFrames(), nFrames);
    // With a stored default page: it opens and asks its data.
    {
        CKqChildFrame* pBoard = CreatePageFrame(26201, 1, NULL, NULL, NULL);
        ASSERT_NE(pBoard, (CKqChildFrame*)NULL);
        CPageDefine define;
        define.name = "缺省报价";
        define.pageType = 26201;
        ASSERT_TRUE(((CKqDoc*)pBoard->GetActiveDocument())->SavePageFile(&define, PAGE_SAVE_ALWAYS));
        WritePrivateProfileStringA("缺省报价", "页面ID", "26201",
                                   (std::string((LPCSTR)GetSysPath(SYSPATH_SELFDIR)) + "页面设置.cfg").c_str());
        pBoard->DestroyWindow();
        Pump();
    }
    AfxGetApp()->WriteProfileString("页面", "缺省页面", "缺省报价");
    g_reloadedViews.clear();
    pQuoteFrame->ActivateFrame();
    pQuoteFrame->SendMessage(WM_COMMAND, 27192, 0);
    AfxGetApp()->WriteProfileString("页面", "缺省页面", NULL);
    g_pageRequestHooks = saved;
    CKqChildFrame* pDefault = FindPageFrameByName("缺省报价");
    ASSERT_NE(pDefault, (CKqChildFrame*)NULL);
    EXPECT_EQ(GetActiveChildFrame(NULL), pDefault);
    EXPECT_EQ(std::vector<CWnd*>{ ActiveView(pDefault) }, g_reloadedViews);
    FreeMarketTables();
}

// "1" chosen in the keyboard wizard on a security's page, Enter: the quote
// board of quick code 1, the Shanghai A shares (0x1101), opens in the quote
// board's frame.
TEST_F(Frames, OneAndEnterInTheWizardOpensTheShanghaiABoard)
{
    FreeMarketTables();
    using namespace markettest;
    std::string strBlock = MakeMarketBlock("上海", 0x1100, 20240105, 2,
                                           { MakeSub("指数", 0x1100, 0, 1), MakeSub("A股", 0x1101, 1, 1) },
                                           { MakeStock("指数", 0x1100, "000001"), MakeStock("模拟股份", 0x1101, "600000") });
    struct MarketGone
    {
        ~MarketGone() { FreeMarketTables(); }
    } gone;
    ASSERT_EQ(1, BuildMarketTable(strBlock.data(), (int)strBlock.size(), 0xFFFF, NULL, NULL, NULL, TRUE));
    CKqChildFrame* pQuoteFrame = CreatePageFrame(-1, 1, NULL, NULL, NULL);
    ASSERT_NE(pQuoteFrame, (CKqChildFrame*)NULL);
    DragDataParam choice;
    choice.SetText("1");
    pQuoteFrame->SendMessage(g_nMsgCompileDragData, 4096, (LPARAM)&choice);
    CKqChildFrame* pBoardFrame = GetActiveChildFrame(NULL);
    ASSERT_NE(pBoardFrame, (CKqChildFrame*)NULL);
    EXPECT_NE(pBoardFrame, pQuoteFrame);
    EXPECT_EQ(pBoardFrame->GetPageType(), 26201);
    CViewCutPage* pBoard = DYNAMIC_DOWNCAST(CViewCutPage, ActiveView(pBoardFrame));
    ASSERT_NE(pBoard, (CViewCutPage*)NULL);
    ASSERT_NE(pBoard->GetTableBaseWnd(), (CTableBaseWnd*)NULL);
    const StockInfoRecord* pShown = pBoard->GetTableBaseWnd()->GetStockInfo();
    EXPECT_EQ(pShown->lValue, 130);
    EXPECT_EQ(pShown->lKindWord, 0x8100);
    EXPECT_EQ(pShown->key.wMarketType, 0x1101);
    EXPECT_STREQ("", GetDragData()->szText) << "the typed text is used up";
}

// Esc on a security's page opened from the quote board brings the board
// forward again; Esc on the board alone leaves it where it is.
TEST_F(Frames, EscOnASecurityPageGoesBackToTheBoardItCameFrom)
{
    CKqChildFrame* pBoardFrame = CreatePageFrame(26201, 1, NULL, NULL, NULL);
    ASSERT_NE(pBoardFrame, (CKqChildFrame*)NULL);
    ActiveView(pBoardFrame)->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(GetActiveChildFrame(NULL), pBoardFrame) << "no page behind the board";
    CKqChildFrame* pQuoteFrame = CreatePageFrame(-1, 1, NULL, NULL, NULL);
    ASSERT_NE(pQuoteFrame, (CKqChildFrame*)NULL);
    ASSERT_EQ(GetActiveChildFrame(NULL), pQuoteFrame);
    ActiveView(pQuoteFrame)->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(GetActiveChildFrame(NULL), pBoardFrame);
    EXPECT_TRUE(::IsWindow(pQuoteFrame->m_hWnd)) << "the security's page stays open behind";
}

// 沪深排名 (28768) opens the quote board of the Shanghai table's first
// sub-market through that sub-market's own command; without the table the
// entry is grey and the command only writes its failure to the run log.
TEST_F(Frames, TheShanghaiShenzhenBoardOpensTheFirstSubMarketsBoard)
{
    FreeMarketTables();
    using namespace markettest;
    std::string strBlock = MakeMarketBlock("上海", 0x1100, 20240105, 2,
                                           { MakeSub("指数", 0x1100, 0, 1), MakeSub("A股", 0x1102, 1, 1) },
                                           { MakeStock("指数", 0x1100, "000001"), MakeStock("模拟股份", 0x1102, "600000") });
    struct MarketGone
    {
        ~MarketGone() { FreeMarketTables(); }
    } gone;
    ASSERT_EQ(1, BuildMarketTable(strBlock.data(), (int)strBlock.size(), 0xFFFF, NULL, NULL, NULL, TRUE));
    AssignSubMarketCommandIds(0x1100);
    CKqChildFrame* pQuoteFrame = CreatePageFrame(-1, 1, NULL, NULL, NULL);
    ASSERT_NE(pQuoteFrame, (CKqChildFrame*)NULL);
    auto enabled = [&](UINT nID) {
        CMenu menu;
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, nID, "x");
        CCmdUI state;
        state.m_pMenu = &menu;
        state.m_nIndex = 0;
        state.m_nIndexMax = 1;
        state.m_nID = nID;
        state.DoUpdate(s_pMain, TRUE);
        return (menu.GetMenuState(nID, MF_BYCOMMAND) & MF_GRAYED) == 0;
    };
    EXPECT_TRUE(enabled(28768));
    EXPECT_FALSE(enabled(28769)) << "no Hong Kong table";
    pQuoteFrame->SendMessage(WM_COMMAND, 28768, 0);
    CKqChildFrame* pBoardFrame = GetActiveChildFrame(NULL);
    ASSERT_NE(pBoardFrame, (CKqChildFrame*)NULL);
    EXPECT_EQ(pBoardFrame->GetPageType(), 26201);
    CViewCutPage* pBoard = DYNAMIC_DOWNCAST(CViewCutPage, ActiveView(pBoardFrame));
    ASSERT_NE(pBoard, (CViewCutPage*)NULL);
    ASSERT_NE(pBoard->GetTableBaseWnd(), (CTableBaseWnd*)NULL);
    EXPECT_EQ(pBoard->GetTableBaseWnd()->GetStockInfo()->key.wMarketType, 0x1102);
    EXPECT_EQ(pBoard->GetTableBaseWnd()->GetStockInfo()->lKindWord, 0x8100);

    FreeMarketTables();
    EXPECT_FALSE(enabled(28768));
    // A table of one sub-market has no board to open: the failure goes to
    // the run log and nothing opens.
    strBlock = MakeMarketBlock("上海", 0x1100, 20240105, 1, { MakeSub("指数", 0x1100, 0, 1) },
                               { MakeStock("指数", 0x1100, "000001") });
    ASSERT_EQ(1, BuildMarketTable(strBlock.data(), (int)strBlock.size(), 0xFFFF, NULL, NULL, NULL, TRUE));
    EXPECT_TRUE(enabled(28768));
    const std::string strLog = (LPCSTR)(GetSysPath(SYSPATH_SETTING) + "runlog.dat");
    DeleteFileA(strLog.c_str());
    const int nFrames = CountPageFrames();
    pBoardFrame->SendMessage(WM_COMMAND, 28768, 0);
    EXPECT_EQ(CountPageFrames(), nFrames);
    EXPECT_EQ(GetActiveChildFrame(NULL), pBoardFrame);
    EXPECT_NE(std::string::npos, testsupport::ReadWholeFile(strLog).find("出错了"));
}

// 30062 on a page: the multi-window page shows the watch-list block's
// securities, one per pane in the block's order from the current security.
TEST_F(Frames, TheWatchListCommandShowsTheBlocksSecuritiesInTheMultiWindowPage)
{
    FreeMarketTables();
    using namespace markettest;
    const std::string strBlock = MakeMarketBlock(
        "上海", 0x1100, 20240105, 1, { MakeSub("A股", 0x1101, 0, 3) },
        { MakeStock("浦发", 0x1101, "600000"), MakeStock("一号", 0x1101, "600001"), MakeStock("二号", 0x1101, "600002") });
    struct MarketGone
    {
        ~MarketGone() { FreeMarketTables(); }
    } gone;
    ASSERT_EQ(1, BuildMarketTable(strBlock.data(), (int)strBlock.size(), 0xFFFF, NULL, NULL, NULL, TRUE));
    CPublicData* pData = GetDisplaySettings();
    CreateDirectoryA(GetSysPath(SYSPATH_BLOCK), NULL);
    const CString strFile = GetSysPath(SYSPATH_BLOCK) + "自选板块.blk";
    const std::string strKept = testsupport::ReadWholeFile((LPCSTR)strFile);
    ::DeleteFileA(strFile);
    CPtrArray stocks;
    for (const char* pszCode : { "600002", "600000" })
    {
        StockKey key = {};
        key.wMarketType = 0x1101;
        memcpy(key.szCode, pszCode, 6);
        StockEntry* pEntry = FindStockByKey(&key, FALSE);
        ASSERT_NE(pEntry, (StockEntry*)NULL) << pszCode;
        stocks.Add(pEntry);
    }
    ASSERT_GT(pData->ModifyBlock("自选板块", BLOCK_ADD_STOCKS, &stocks, CString(), false), 0);

    CKqChildFrame* pQuoteFrame = CreatePageFrame(-1, 1, NULL, NULL, NULL);
    ASSERT_NE(pQuoteFrame, (CKqChildFrame*)NULL);
    // The current security, when the block holds it, starts the page.
    const StockKey savedCurrent = *GetCurrentStockKey();
    *GetCurrentStockKey() = ((StockEntry*)stocks[1])->m_key;
    pQuoteFrame->SendMessage(WM_COMMAND, 30062, 0);
    *GetCurrentStockKey() = savedCurrent;
    CKqChildFrame* pMultiFrame = GetActiveChildFrame(NULL);
    ASSERT_NE(pMultiFrame, (CKqChildFrame*)NULL);
    EXPECT_EQ(29856, pMultiFrame->GetPageType());
    // The page's top view holds the panes.
    CViewMulti* pMulti = DYNAMIC_DOWNCAST(CViewMulti, pMultiFrame->GetDlgItem(AFX_IDW_PANE_FIRST));
    ASSERT_NE(pMulti, (CViewMulti*)NULL);
    ASSERT_GE(pMulti->GetFilledPaneCount(), 2);
    const char* codes[] = { "600000", "600002" };
    for (int k = 0; k < 2; k++)
    {
        char sz[7] = "";
        memcpy(sz, pMulti->GetFilledPane(k)->m_record.key.szCode, 6);
        EXPECT_STREQ(codes[k], sz) << k;
    }
    ::DeleteFileA(strFile);
    if (!strKept.empty())
        testsupport::WriteWholeFile((LPCSTR)strFile, strKept);
}

// 板块热点追踪 (28791) opens the block hot-spot page from a page view: a
// page frame of its own, active, whose view holds the four block-page
// panes; the entry is grey without a page view.
TEST_F(Frames, TheHotSpotCommandOpensTheBlockHotSpotPage)
{
    CKqChildFrame* pQuoteFrame = CreatePageFrame(-1, 1, NULL, NULL, NULL);
    ASSERT_NE(pQuoteFrame, (CKqChildFrame*)NULL);
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 28791, "板块热点追踪");
    CCmdUI state;
    state.m_pMenu = &menu;
    state.m_nIndex = 0;
    state.m_nIndexMax = 1;
    state.m_nID = 28791;
    state.DoUpdate(pQuoteFrame, TRUE);
    EXPECT_EQ(0u, menu.GetMenuState(28791, MF_BYCOMMAND) & MF_GRAYED);
    const int nFrames = CountPageFrames();
    pQuoteFrame->SendMessage(WM_COMMAND, 28791, 0);
    EXPECT_EQ(CountPageFrames(), nFrames + 1);
    CKqChildFrame* pHomeFrame = GetActiveChildFrame(NULL);
    ASSERT_NE(pHomeFrame, (CKqChildFrame*)NULL);
    ASSERT_NE(pHomeFrame, pQuoteFrame);
    CFLHomeView* pHome = DYNAMIC_DOWNCAST(CFLHomeView, ActiveView(pHomeFrame));
    if (pHome == NULL)
        pHome = DYNAMIC_DOWNCAST(CFLHomeView, pHomeFrame->GetDlgItem(AFX_IDW_PANE_FIRST));
    ASSERT_NE(pHome, (CFLHomeView*)NULL);
    ASSERT_NE(pHome->GetHomeSplitter(), (ST_SplitterWnd*)NULL);
    for (int r = 0; r < 2; r++)
        for (int c = 0; c < 2; c++)
            EXPECT_NE(pHome->GetHomePane(r, c), (CViewBlockPage*)NULL) << r << "," << c;
    pHomeFrame->DestroyWindow();
}

// The system page 信息树浏览 (28496), opened by its name: a page frame
// whose view embeds the information browser's page form (template 30872)
// as a child covering the view's content, not the free-standing browser;
// a list shown in it lists its rows there; the form goes with the page.
TEST_F(Frames, TheInformationTreePageHoldsTheBrowsersPageForm)
{
    CKqChildFrame* pFrame = NULL;
    ASSERT_EQ(OpenPageByName("信息树浏览", &pFrame), 1);
    ASSERT_NE(pFrame, (CKqChildFrame*)NULL);
    EXPECT_EQ(pFrame->GetPageType(), 28496);
    CInfoTreeDisp* pPage = DYNAMIC_DOWNCAST(CInfoTreeDisp, ActiveView(pFrame));
    if (pPage == NULL)
        pPage = DYNAMIC_DOWNCAST(CInfoTreeDisp, pFrame->GetDlgItem(AFX_IDW_PANE_FIRST));
    ASSERT_NE(pPage, (CInfoTreeDisp*)NULL);
    CDlgKqInfoDataBrowse* pForm = pPage->GetBrowser();
    ASSERT_NE(pForm, (CDlgKqInfoDataBrowse*)NULL);
    const HWND hForm = pForm->GetSafeHwnd();
    ASSERT_TRUE(::IsWindow(hForm));
    EXPECT_TRUE(pForm->IsPageForm());
    EXPECT_EQ(pForm->GetOwnerView(), (CView*)pPage);
    EXPECT_EQ(::GetParent(hForm), pPage->GetSafeHwnd());
    EXPECT_TRUE(pForm->GetStyle() & WS_CHILD);
    EXPECT_TRUE(pForm->GetStyle() & WS_VISIBLE);
    EXPECT_EQ((int)pForm->SendMessage(WM_USER + 10, 30872, 0), 30872);
    EXPECT_NE(CDlgKqInfoDataBrowse::GetFreeStanding(), pForm);
    // The form covers the page's content, also after the page is resized.
    for (int nStep = 0; nStep < 2; ++nStep)
    {
        if (nStep == 1)
        {
            CRect rcPage;
            pPage->GetWindowRect(&rcPage);
            pFrame->ScreenToClient(&rcPage);
            pPage->MoveWindow(rcPage.left, rcPage.top, rcPage.Width() - 40, rcPage.Height() - 30);
        }
        CRect rcContent, rcForm;
        pPage->GetContentRect(rcContent);
        pForm->GetWindowRect(&rcForm);
        pPage->ScreenToClient(&rcForm);
        EXPECT_EQ(rcContent, rcForm) << nStep;
        EXPECT_GT(rcForm.Width(), 100) << nStep;
    }
    // A list shown in the form lists there.
    InfoItem item;
    memset(&item, 0, sizeof(item));
    item.lDate = 20240105;
    item.lTime = 93000;
    strcpy(item.szTitle, "页面里的资讯");
    CArray<InfoItem*, InfoItem*> items;
    items.Add(&item);
    InfoBrowseList list;
    list.strSourceKey = "%s特色资讯路径";
    list.pItems = &items;
    list.strSection = "模拟资讯-特色";
    list.strEntry = "今日焦点";
    list.strTreeFile = "InfoTree.ini";
    pForm->ShowList(list);
    ASSERT_EQ(pForm->GetTitleList().GetItemCount(), 1);
    EXPECT_NE(std::string((LPCSTR)pForm->GetTitleList().GetItemText(0, 0)).find("页面里的资讯"), std::string::npos);
    pFrame->DestroyWindow();
    Pump();
    EXPECT_FALSE(::IsWindow(hForm));
}

namespace {
int s_nPasswordChanges = 0;
INT_PTR CountPasswordChange(CWnd*)
{
    return ++s_nPasswordChanges;
}
} // namespace

// The main menu's entries of the page frame's commands are enabled while
// the command does something and grey until it is built: 修改密码 with the
// password dialog installed, 连接主站, 系统设置 with the settings sheet, 数据下载
// and 数据维护 once installed; 导出文件 (the board's rows written by its grid),
// 断开连接 grey without a connected link; the drawing toolbar's entry is the
// main frame's.
TEST_F(Frames, MainMenuEntriesAreGreyUntilTheirCommandDoesSomething)
{
    CKqChildFrame* pBoardFrame = CreatePageFrame(26201, 1, NULL, NULL, NULL);
    ASSERT_NE(pBoardFrame, (CKqChildFrame*)NULL);
    RunPasswordChangeFn saved = g_pfnRunPasswordChange;
    auto enabled = [&](UINT nID) {
        CMenu menu;
        menu.CreatePopupMenu();
        menu.AppendMenu(MF_STRING, nID, "x");
        CCmdUI state;
        state.m_pMenu = &menu;
        state.m_nIndex = 0;
        state.m_nIndexMax = 1;
        state.m_nID = nID;
        state.DoUpdate(s_pMain, TRUE);
        return (menu.GetMenuState(nID, MF_BYCOMMAND) & MF_GRAYED) == 0;
    };
    g_pfnRunPasswordChange = &CountPasswordChange;
    struct
    {
        UINT nID;
        bool bEnabled;
    } cases[] = {
        {30057, true},  {30004, true},  {29996, true},  {30022, true},  {29849, true}, {ID_DRAW_TOOLBAR, true},
        {30025, true},  {30026, true},  {30040, true},  {30065, false}, {30000, true},  {30005, false},
        {30035, false}, {30082, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.bEnabled, enabled(c.nID)) << c.nID;
    s_nPasswordChanges = 0;
    pBoardFrame->SendMessage(WM_COMMAND, 30057, 0);
    EXPECT_EQ(1, s_nPasswordChanges);
    g_pfnRunPasswordChange = NULL;
    EXPECT_FALSE(enabled(30057)) << "without the dialog";
    g_pfnRunPasswordChange = saved;
    // 数据下载 is there once the program has installed the download dialog.
    auto pfnDownload = g_frameWindowHooks.pfnOpenDataDownload;
    g_frameWindowHooks.pfnOpenDataDownload = NULL;
    EXPECT_FALSE(enabled(30025)) << "without the download dialog";
    g_frameWindowHooks.pfnOpenDataDownload = pfnDownload;
    // 数据维护 likewise with the data maintenance sheet.
    auto pfnMaintenance = g_frameWindowHooks.pfnOpenDataMaintenance;
    g_frameWindowHooks.pfnOpenDataMaintenance = NULL;
    EXPECT_FALSE(enabled(30026)) << "without the data maintenance sheet";
    g_frameWindowHooks.pfnOpenDataMaintenance = pfnMaintenance;
}

TEST_F(Frames, ClosingOtherFramesKeepsTheMainWindowTheGivenFrameAndTheHistoryRecallWindow)
{
    CKqChildFrame* pBoard = CreatePageFrame(26201, 1, NULL, NULL, NULL);
    CKqChildFrame* pQuote = CreatePageFrame(-1, 1, NULL, NULL, NULL);
    ASSERT_NE(pBoard, (CKqChildFrame*)NULL);
    ASSERT_NE(pQuote, (CKqChildFrame*)NULL);
    HWND hBoard = pBoard->m_hWnd, hQuote = pQuote->m_hWnd;
    // A frame window standing for the history-recall window.
    CFrameWnd* pRecall = new CFrameWnd;
    ASSERT_TRUE(pRecall->Create(NULL, "历史回忆"));
    HWND hRecall = pRecall->m_hWnd;
    g_hHistoryRecallWnd = hRecall;

    EXPECT_EQ(CloseOtherPageFrames(pQuote), 1);
    Pump();
    EXPECT_FALSE(::IsWindow(hBoard));
    EXPECT_TRUE(::IsWindow(hQuote));
    EXPECT_TRUE(::IsWindow(hRecall));
    EXPECT_TRUE(::IsWindow(s_pMain->m_hWnd));
    EXPECT_EQ(g_bClosingOtherFrames, 0);

    // The last page frame closes too when another window is kept.
    EXPECT_EQ(CloseOtherPageFrames(pRecall), 1);
    Pump();
    EXPECT_FALSE(::IsWindow(hQuote));
    EXPECT_TRUE(::IsWindow(hRecall));
    EXPECT_TRUE(::IsWindow(s_pMain->m_hWnd));
    g_hHistoryRecallWnd = NULL;
    pRecall->DestroyWindow();
}

namespace {

struct NoticeSearch
{
    HWND hOwner;
    HWND hFound;
};

BOOL CALLBACK FindWaitNotice(HWND hWnd, LPARAM lParam)
{
    NoticeSearch* pSearch = (NoticeSearch*)lParam;
    DWORD dwPid = 0;
    GetWindowThreadProcessId(hWnd, &dwPid);
    char szTitle[64] = "";
    GetWindowTextA(hWnd, szTitle, sizeof(szTitle));
    if (dwPid == GetCurrentProcessId() && IsWindowVisible(hWnd) && GetWindow(hWnd, GW_OWNER) == pSearch->hOwner &&
        lstrcmpA(szTitle, "等待") == 0)
    {
        pSearch->hFound = hWnd;
        return FALSE;
    }
    return TRUE;
}

// A visible dialog of this process other than the notices, or NULL.
BOOL CALLBACK FindOwnDialog(HWND hWnd, LPARAM lParam)
{
    DWORD dwPid = 0;
    GetWindowThreadProcessId(hWnd, &dwPid);
    char szClass[16] = "";
    GetClassNameA(hWnd, szClass, sizeof(szClass));
    if (dwPid == GetCurrentProcessId() && IsWindowVisible(hWnd) && lstrcmpA(szClass, "#32770") == 0)
    {
        *(HWND*)lParam = hWnd;
        return FALSE;
    }
    return TRUE;
}

HWND VisibleDialogOfThisProcess()
{
    HWND hFound = NULL;
    EnumWindows(FindOwnDialog, (LPARAM)&hFound);
    return hFound;
}

std::string WindowTextOf(HWND hWnd)
{
    char szText[256] = "";
    DWORD_PTR dwResult = 0;
    SendMessageTimeoutA(hWnd, WM_GETTEXT, sizeof(szText), (LPARAM)szText, SMTO_BLOCK, testsupport::WAIT_DEADLINE,
                        &dwResult);
    return szText;
}

} // namespace

TEST_F(Frames, TheHideHotKeyShowsACountdownNoticeHidesTheWindowAndBringsItBack)
{
    CPublicData* pSettings = GetDisplaySettings();
    pSettings->InitDefaultItems();
    SysOptionItem* pNotice = pSettings->GetSysOption(26213);
    ASSERT_NE(pNotice, (SysOptionItem*)NULL);
    s_pMain->ShowWindow(SW_SHOW);
    const HWND hMain = s_pMain->m_hWnd;

    // With 26213 = 1: the notice, captioned "等待", closes itself; then hidden.
    pNotice->m_strText = "1";
    std::string strShown;
    std::thread watcher([&] {
        NoticeSearch search = { hMain, NULL };
        EXPECT_TRUE(testsupport::WaitFor([&] {
            EnumWindows(FindWaitNotice, (LPARAM)&search);
            return search.hFound != NULL;
        }, "the quick-hide notice"));
        char szText[512] = "";
        DWORD_PTR dwResult = 0;
        if (search.hFound != NULL)
            SendMessageTimeoutA(GetDlgItem(search.hFound, 0xFFFF), WM_GETTEXT, sizeof(szText), (LPARAM)szText,
                                SMTO_BLOCK, testsupport::WAIT_DEADLINE, &dwResult);
        strShown = szText;
    });
    s_pMain->SendMessage(WM_HOTKEY, 99998, 0);
    watcher.join();
    EXPECT_EQ(strShown, "系统快速隐藏，您可以按下相同的快捷键还原窗口\n等待时间: 5 秒");
    EXPECT_FALSE(s_pMain->IsWindowVisible());
    // Again: shown.
    s_pMain->SendMessage(WM_HOTKEY, 99998, 0);
    EXPECT_TRUE(s_pMain->IsWindowVisible());

    // With 0: hidden at once, no notice.
    pNotice->m_strText = "0";
    s_pMain->SendMessage(WM_HOTKEY, 99998, 0);
    EXPECT_FALSE(s_pMain->IsWindowVisible());
    s_pMain->SendMessage(WM_HOTKEY, 99998, 0);
    EXPECT_TRUE(s_pMain->IsWindowVisible());
    pNotice->m_strText = "1";
}

TEST_F(Frames, TitleBarButtonsSendTheirCommandToThePageFrameOrShowTheInformationTree)
{
    const CString strImages = GetFaceFolder(TOPTITLE_FACE) + "images\\";
    ::CreateDirectoryA(GetExeFolder() + "Face", NULL);
    ::CreateDirectoryA(GetFaceFolder(TOPTITLE_FACE), NULL);
    ::CreateDirectoryA(strImages, NULL);
    testsupport::WriteWholeFile((LPCSTR)(strImages + "btn.bmp"), testsupport::MakeBmpBytes(12, 10, 24, RGB(0, 0, 255)));
    testsupport::WriteWholeFile((LPCSTR)CMainFrmTopTitle::GetConfigFile(),
                                std::string("[Middle]\r\nm1=btn.bmp,0,29810\r\nm2=btn.bmp,0,28508,1\r\n"
                                            "short=btn.bmp,0\r\n"));
    CKqChildFrame* pFrame = CreatePageFrame(26201, 1, NULL, NULL, NULL);
    ASSERT_NE(pFrame, (CKqChildFrame*)NULL);
    CMainFrmTopTitle* pBar = new CMainFrmTopTitle(TOPTITLE_MODE_TITLE, "TopTitleButton.cfg");
    ASSERT_TRUE(pBar->Create(s_pMain, IDD_TOP_TITLE, CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_FLYBY | CBRS_TOOLTIPS,
                             IDD_TOP_TITLE));
    // Buttons count once they are drawn: the bar shows in a shown frame.
    s_pMain->ShowWindow(SW_SHOW);
    pBar->ShowWindow(SW_SHOW);
    pBar->MoveWindow(0, 0, 600, 30);
    pBar->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
    ASSERT_EQ(2, pBar->m_groups[1].buttons.GetSize()) << "a two-field entry makes no button";
    ASSERT_FALSE(pBar->m_groups[1].At(0)->rect.IsRectEmpty());

    // "pic,0,29810": the command goes to the page frame, whose block
    // arithmetic dialog comes up; the user closes it with Esc.
    g_sent.clear();
    std::string strDialog;
    bool bClosedByKey = false;
    std::thread user([&] {
        HWND hDialog = NULL;
        EXPECT_TRUE(testsupport::WaitFor([&] { return (hDialog = VisibleDialogOfThisProcess()) != NULL; },
                                         "the dialog of the title bar's command"));
        if (hDialog == NULL)
            return;
        strDialog = WindowTextOf(hDialog);
        ::SetForegroundWindow(hDialog);
        INPUT keys[2] = {};
        keys[0].type = keys[1].type = INPUT_KEYBOARD;
        keys[0].ki.wVk = keys[1].ki.wVk = VK_ESCAPE;
        keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
        ::SendInput(2, keys, sizeof(INPUT));
        bClosedByKey = testsupport::WaitFor([&] { return !::IsWindow(hDialog) || !::IsWindowVisible(hDialog); },
                                            "the dialog to close on Esc");
        // Only a failure gets here with the dialog still up: end it so that
        // the test goes on to report it.
        if (!bClosedByKey)
            ::PostMessageA(hDialog, WM_COMMAND, IDCANCEL, 0);
    });
    CPoint pt = pBar->m_groups[1].At(0)->rect.CenterPoint();
    pBar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    user.join();
    EXPECT_TRUE(bClosedByKey);
    EXPECT_EQ(strDialog, "板块组合计算");
    EXPECT_EQ(CountSent(pFrame->m_hWnd, WM_COMMAND, 29810), 1);

    // "pic,0,28508,1": the information-tree bar shows with the page of key 1,
    // the information tree.
    pt = pBar->m_groups[1].At(1)->rect.CenterPoint();
    pBar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    CControlBar* pInfoBar = FindDockBar(s_pMain->GetDockBarMap(), DOCKBAR_KIND_INFO_TREE);
    ASSERT_NE(pInfoBar, (CControlBar*)NULL);
    EXPECT_TRUE(pInfoBar->IsWindowVisible());
    CDlgToolBarInfoTree* pInfoTree = DYNAMIC_DOWNCAST(CDlgToolBarInfoTree, pInfoBar);
    ASSERT_NE(pInfoTree, (CDlgToolBarInfoTree*)NULL);
    ASSERT_NE(pInfoTree->GetInfoTree(), (CTreeCtrl*)NULL);
    EXPECT_EQ(pInfoTree->GetCurPage(), (CWnd*)pInfoTree->GetInfoTree());
    EXPECT_TRUE(pInfoTree->GetInfoTree()->IsWindowVisible());
    RemoveDockBar(s_pMain->GetDockBarMap(), DOCKBAR_KIND_INFO_TREE, TRUE);
    pBar->DestroyWindow();
    delete pBar;
    ::DeleteFileA(CMainFrmTopTitle::GetConfigFile());
}

namespace {

void PressRealKey(WORD vk)
{
    INPUT keys[2] = {};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = vk;
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, keys, sizeof(INPUT));
}

// The quote board's frame in front, its report grid given the keyboard
// focus; the grid.
CKqGridTable* FocusBoardGrid(CMainFrame* pMain, CKqChildFrame* pBoardFrame)
{
    pMain->ShowWindow(SW_SHOW);
    ::SetForegroundWindow(pMain->m_hWnd);
    pBoardFrame->ActivateFrame();
    CViewCutPage* pBoard = DYNAMIC_DOWNCAST(CViewCutPage, pBoardFrame->CFrameWnd::GetActiveView());
    CTableBaseWnd* pTable = pBoard != NULL ? pBoard->GetTableBaseWnd() : NULL;
    CKqGridTable* pGrid = pTable != NULL ? pTable->GetGridTable() : NULL;
    if (pGrid == NULL || pGrid->m_hWnd == NULL)
        return NULL;
    pGrid->SetFocus();
    return pGrid;
}

// The quote board on a ReportTab.ini of two market tabs (Shanghai's 1101,
// Shenzhen's 1201), removed with the object.
struct TwoTabBoard
{
    CString strTabs = GetSysPath(SYSPATH_SETTING) + "ReportTab.ini";
    CKqChildFrame* pFrame = NULL;
    CKqGridTable* pGrid = NULL;
    CTableBaseWnd* pTable = NULL;

    ~TwoTabBoard() { ::DeleteFileA(strTabs); }
    // The board's frame in front, its grid focused; false when any is missing.
    bool Open(CMainFrame* pMain)
    {
        if (!testsupport::WriteWholeFile((LPCSTR)strTabs,
                                         std::string("[1000]\r\nM1101=82;100;1101\r\nM1201=82;100;1201\r\n")))
            return false;
        pFrame = CreatePageFrame(26201, 1, NULL, NULL, NULL);
        if (pFrame == NULL || (pGrid = FocusBoardGrid(pMain, pFrame)) == NULL)
            return false;
        CViewCutPage* pBoard = DYNAMIC_DOWNCAST(CViewCutPage, pFrame->CFrameWnd::GetActiveView());
        pTable = pBoard != NULL ? pBoard->GetTableBaseWnd() : NULL;
        return pTable != NULL;
    }
};

} // namespace

// F3 and F4 pressed in the quote board's report grid open the stock page
// frame (page type -1; the second time it is brought forward, not opened
// again) and hand the key to a page view inside it.
TEST_F(Frames, F3AndF4InAReportGridHandTheKeyToTheStockPageFrame)
{
    CKqChildFrame* pBoardFrame = CreatePageFrame(26201, 1, NULL, NULL, NULL);
    ASSERT_NE(pBoardFrame, (CKqChildFrame*)NULL);
    ASSERT_EQ(OpenPageByType(-1, 0, NULL, NULL, NULL), (CKqChildFrame*)NULL) << "no stock page yet";
    CKqChildFrame* pStockFrame = NULL;
    for (WORD vk : {(WORD)VK_F3, (WORD)VK_F4})
    {
        CKqGridTable* pGrid = FocusBoardGrid(s_pMain, pBoardFrame);
        ASSERT_NE(pGrid, (CKqGridTable*)NULL);
        ASSERT_TRUE(testsupport::PumpUntil([&] { return ::GetFocus() == pGrid->m_hWnd; }, "the focus in the grid"));
        g_sent.clear();
        PressRealKey(vk);
        auto keyInStockFrame = [&] {
            CKqChildFrame* pFrame = OpenPageByType(-1, 0, NULL, NULL, NULL);
            if (pFrame == NULL)
                return false;
            for (const SentMessage& sent : g_sent)
                if (sent.nMessage == WM_KEYDOWN && sent.wParam == vk && sent.hWnd != pGrid->m_hWnd &&
                    ::IsChild(pFrame->m_hWnd, sent.hWnd))
                    return true;
            return false;
        };
        ASSERT_TRUE(testsupport::PumpUntil([&] { return testsupport::InputTaken() && keyInStockFrame(); },
                                           vk == VK_F3 ? "F3 in a view of the stock page frame"
                                                       : "F4 in a view of the stock page frame"));
        CKqChildFrame* pFrame = OpenPageByType(-1, 0, NULL, NULL, NULL);
        EXPECT_NE(pFrame, pBoardFrame);
        EXPECT_EQ(pFrame->GetPageType(), -1);
        if (pStockFrame != NULL)
        {
            EXPECT_EQ(pFrame, pStockFrame) << "brought forward, not opened twice";
        }
        pStockFrame = pFrame;
    }
}

// 29999 (刷新报价 in the board's context menu): the board's report tab strip
// runs its operation on the selected tab, so the grid shows that tab's
// report, also when the grid was left on another one.
TEST_F(Frames, TheBoardsTabStripRunsItsSelectedTab)
{
    TwoTabBoard board;
    ASSERT_TRUE(board.Open(s_pMain));
    CPimCoolTab& tabs = board.pTable->GetTabBar();
    ASSERT_EQ(tabs.GetItemCount(), 2) << "the board's tabs";
    ASSERT_EQ(board.pGrid->m_param.key.wMarketType, 0x1101);

    // The strip selects the second tab without telling the table.
    tabs.SetCurSel(1, TRUE);
    ASSERT_EQ(board.pGrid->m_param.key.wMarketType, 0x1101);
    board.pFrame->SendMessage(WM_COMMAND, 29999, 0);
    EXPECT_EQ(board.pGrid->m_param.key.wMarketType, 0x1201);
    EXPECT_EQ(tabs.GetCurSel(), 1);
}

// F6 in a report grid has the quote board show its default content: a
// board the user turned to its second report goes back to the first tab.
TEST_F(Frames, F6InAReportGridTurnsTheQuoteBoardBackToItsFirstReport)
{
    // A board of two market tabs.
    TwoTabBoard board;
    ASSERT_TRUE(board.Open(s_pMain));
    CKqChildFrame* pBoardFrame = board.pFrame;
    CKqGridTable* pGrid = board.pGrid;
    CTableBaseWnd* pTable = board.pTable;
    CPimCoolTab& tabs = pTable->GetTabBar();
    ASSERT_EQ(tabs.GetItemCount(), 2) << "the board's tabs";
    const CString strFirst = tabs.GetTabItem(0)->m_strText;

    // The user turns the board to its second tab.
    CoolTabNotify notify = {-1, &tabs};
    tabs.SetCurSel(1, TRUE);
    pTable->SendMessage(g_nMsgTabActiveChange, 1, (LPARAM)&notify);
    ASSERT_EQ(pGrid->m_param.key.wMarketType, 0x1201);

    pGrid = FocusBoardGrid(s_pMain, pBoardFrame);
    ASSERT_NE(pGrid, (CKqGridTable*)NULL);
    ASSERT_TRUE(testsupport::PumpUntil([&] { return ::GetFocus() == pGrid->m_hWnd; }, "the focus in the grid"));
    PressRealKey(VK_F6);
    EXPECT_TRUE(testsupport::PumpUntil(
        [&] {
            return testsupport::InputTaken() && tabs.GetCurSel() == 0 && pGrid->m_param.key.wMarketType == 0x1101;
        },
        "the board back on its first report after F6"));
    CKqChildFrame* pActive = OpenPageByType(26201, 0, NULL, NULL, NULL);
    EXPECT_EQ(pActive, pBoardFrame) << "one quote board, not a second";
}

// Full screen (全屏显示 on a page): the whole main window is client area,
// and the maximized window asks for its monitor exactly, so no pixel of
// the bars or the pages lies off the screen (the system's place for a
// bordered window would put its border, and with it a pixel of the client
// on each side, outside the screen); leaving it brings the caption back.
TEST_F(Frames, FullScreenAsksForTheScreenExactly)
{
    CKqChildFrame* pFrame = CreatePageFrame(26201, 1, NULL, NULL, NULL);
    ASSERT_NE(pFrame, (CKqChildFrame*)NULL);
    CreateDirectoryA(GetSysPath(SYSPATH_SETTING), NULL);
    // The prompt was answered "do not tell again" before.
    WritePrivateProfileStringA("切换到全屏状态", "33554432", "0", GetSysPath(SYSPATH_SETTING) + "again.ini");
    CPublicData* pData = GetDisplaySettings();
    pData->ClearOptionBits(0x100, 0);
    auto maxPlace = [] {
        MINMAXINFO info = {};
        s_pMain->SendMessage(WM_GETMINMAXINFO, 0, (LPARAM)&info);
        return CRect(CPoint(info.ptMaxPosition), CSize(info.ptMaxSize.x, info.ptMaxSize.y));
    };
    const CRect rcScreen(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    EXPECT_NE(rcScreen, maxPlace()) << "a bordered window's place reaches past the screen";
    pFrame->SendMessage(WM_COMMAND, 29996);
    Pump();
    ASSERT_EQ(0x100u, pData->GetDisplayOptions() & 0x100);
    EXPECT_EQ(rcScreen, maxPlace());
    CRect rcWindow, rcClient;
    s_pMain->GetWindowRect(&rcWindow);
    s_pMain->GetClientRect(&rcClient);
    s_pMain->ClientToScreen(&rcClient);
    EXPECT_EQ(rcWindow, rcClient) << "the whole window is client area";
    pFrame->SendMessage(WM_COMMAND, 29996);
    Pump();
    EXPECT_EQ(0u, pData->GetDisplayOptions() & 0x100);
    EXPECT_EQ((DWORD)WS_CAPTION, s_pMain->GetStyle() & WS_CAPTION);
    EXPECT_NE(rcScreen, maxPlace());
    ::DeleteFileA(GetSysPath(SYSPATH_SETTING) + "again.ini");
    s_pMain->ShowWindow(SW_HIDE);
    Pump();
}
