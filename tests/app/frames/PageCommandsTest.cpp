// The page commands in the program's own frames: save as refuses the page's
// own name before asking about a taken one and reopens the page under its
// new name; a stored page whose file does not read stays in the store (its
// bytes copied aside as .bad, once, and kept when the page is rebuilt) while
// one whose file is gone leaves it; an empty page file opens the page's
// default views; a name that no page has is told; the
// security page is saved from its K-line page (not from its trend) and
// opens on that K-line page again.
#include <gtest/gtest.h>
#include "TestMainFrame.h"
#include "PageFrameCleanup.h"
#include "app/MainFrame.h"
#include "app/Resource.h"
#include "app/VelmoranApp.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/RunLog.h"
#include "base/SysPath.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/pageview/ViewCutPage.h"
#include "formula/IndicatorCombinations.h"
#include "market/MarketTables.h"
#include "market/MarketTestData.h"
#include "market/StockLookup.h"
#include "pages/KqChildFrame.h"
#include "pages/KqChildFrameNotify.h"
#include "pages/KqControlApp.h"
#include "pages/KqDoc.h"
#include "pages/PageConfig.h"
#include "pages/PageCommands.h"
#include "pages/PageDialogRes.h"
#include "pages/PageFrames.h"
#include "pages/PageOpening.h"
#include "support/TestFiles.h"
#include "support/Waits.h"
#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

std::string Text(HWND hWnd)
{
    char sz[512] = "";
    GetWindowTextA(hWnd, sz, sizeof(sz));
    return sz;
}

// Answers to the modal windows of this thread: each step waits (on a thread
// timer, while a modal loop runs) for a visible window of the thread with
// its caption, then acts on it.
class Answers
{
public:
    typedef std::function<void(HWND)> Action;
    Answers() { s_pActive = this; m_nTimer = SetTimer(NULL, 0, 20, TimerProc); }
    ~Answers()
    {
        KillTimer(NULL, m_nTimer);
        s_pActive = NULL;
    }
    void Then(const std::string& strCaption, Action action) { m_steps.push_back({strCaption, action}); }
    bool Done() const { return m_steps.empty(); }
    // A message box answered with the button, its text and default kept.
    void Box(UINT nButton)
    {
        Then("提示", [this, nButton](HWND hBox) {
            char sz[512] = "";
            GetDlgItemTextA(hBox, 0xFFFF, sz, sizeof(sz));
            m_messages.push_back(sz);
            // The default button has the focus when the box opens.
            m_defaults.push_back((UINT)GetDlgCtrlID(GetFocus()));
            PostMessageA(hBox, WM_COMMAND, nButton, 0);
        });
    }
    std::vector<std::string> m_messages;
    std::vector<UINT> m_defaults;

private:
    struct Step
    {
        std::string strCaption;
        Action action;
    };
    struct Find
    {
        const std::string* pCaption;
        HWND hFound;
    };
    static BOOL CALLBACK FindProc(HWND hWnd, LPARAM lParam)
    {
        Find* pFind = (Find*)lParam;
        if (IsWindowVisible(hWnd) && Text(hWnd) == *pFind->pCaption)
        {
            pFind->hFound = hWnd;
            return FALSE;
        }
        return TRUE;
    }
    static void CALLBACK TimerProc(HWND, UINT, UINT_PTR, DWORD)
    {
        Answers* p = s_pActive;
        if (p == NULL || p->m_steps.empty())
            return;
        Find find = {&p->m_steps.front().strCaption, NULL};
        EnumThreadWindows(GetCurrentThreadId(), FindProc, (LPARAM)&find);
        if (find.hFound == NULL)
            return;
        Step step = p->m_steps.front();
        p->m_steps.pop_front();
        step.action(find.hFound);
    }
    std::deque<Step> m_steps;
    UINT_PTR m_nTimer;
    static Answers* s_pActive;
};
Answers* Answers::s_pActive = NULL;

// Every message box of this thread (a dialog with the text static 0xFFFF
// and a caption other than the page dialog's) read and closed while it
// lives: caption and text, in order.
class BoxCloser
{
public:
    BoxCloser() { s_pActive = this; m_nTimer = SetTimer(NULL, 0, 20, TimerProc); }
    ~BoxCloser()
    {
        KillTimer(NULL, m_nTimer);
        s_pActive = NULL;
    }
    std::vector<std::string> m_boxes;

private:
    static BOOL CALLBACK CloseProc(HWND hWnd, LPARAM lParam)
    {
        char szClass[16] = "";
        GetClassNameA(hWnd, szClass, sizeof(szClass));
        HWND hText = GetDlgItem(hWnd, 0xFFFF);
        if (IsWindowVisible(hWnd) && strcmp(szClass, "#32770") == 0 && hText != NULL &&
            Text(hWnd) != "页面另保存为...")
        {
            ((BoxCloser*)lParam)->m_boxes.push_back(Text(hWnd) + ": " + Text(hText));
            PostMessageA(hWnd, WM_COMMAND, IDOK, 0);
            ShowWindow(hWnd, SW_HIDE);
        }
        return TRUE;
    }
    static void CALLBACK TimerProc(HWND, UINT, UINT_PTR, DWORD)
    {
        if (s_pActive != NULL)
            EnumThreadWindows(GetCurrentThreadId(), CloseProc, (LPARAM)s_pActive);
    }
    UINT_PTR m_nTimer;
    static BoxCloser* s_pActive;
};
BoxCloser* BoxCloser::s_pActive = NULL;

// The notices (the program's notice window) and the run log's lines, kept
// while the object lives.
class NoticesAndLog
{
public:
    NoticesAndLog()
    {
        s_pActive = this;
        m_pfnOldNotice = g_pfnShowNoticePrompt;
        g_pfnShowNoticePrompt = Notice;
        m_pfnOldSink = SetRunLogSink(Line);
    }
    ~NoticesAndLog()
    {
        SetRunLogSink(m_pfnOldSink);
        g_pfnShowNoticePrompt = m_pfnOldNotice;
        s_pActive = NULL;
    }
    // The run log's lines that hold the text.
    std::vector<std::string> LinesWith(const std::string& strText) const
    {
        std::vector<std::string> found;
        for (const std::string& strLine : m_lines)
            if (strLine.find(strText) != std::string::npos)
                found.push_back(strLine);
        return found;
    }
    std::vector<std::string> m_notices;
    std::vector<std::string> m_lines;

private:
    static void Notice(LPCSTR lpszText) { s_pActive->m_notices.push_back(lpszText); }
    static void Line(const CString& strLine) { s_pActive->m_lines.push_back((LPCSTR)strLine); }
    NoticePromptFn m_pfnOldNotice;
    RunLogSinkFn m_pfnOldSink;
    static NoticesAndLog* s_pActive;
};
NoticesAndLog* NoticesAndLog::s_pActive = NULL;

class PageCommands : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_pMain = OpenTestMainFrame();
        ASSERT_NE(s_pMain, (CMainFrame*)NULL);
    }
    static void TearDownTestSuite()
    {
        DestroyAllPageFrames(s_pMain);
        Pump();
        // No longer the application's main window: its end posts no quit.
        GetVelmoranApp()->m_pMainWnd = NULL;
        s_pMain->DestroyWindow();
    }

    void SetUp() override
    {
        DestroyAllPageFrames(s_pMain);
        Pump();
        m_strDir = (LPCSTR)GetSysPath(SYSPATH_SELFDIR);
        testsupport::EmptyFolder(m_strDir);
        m_strStore = m_strDir + "页面设置.cfg";
        ProgramClosingFlag = 0;
    }
    void TearDown() override
    {
        DestroyAllPageFrames(s_pMain);
        Pump();
    }

    void StorePage(const char* pszName, const char* pszType, const std::string* pFile)
    {
        WritePrivateProfileStringA(pszName, "页面ID", pszType, m_strStore.c_str());
        WritePrivateProfileStringA(pszName, "快键", "YM", m_strStore.c_str());
        if (pFile != NULL)
            testsupport::WriteWholeFile(m_strDir + pszName + ".qte", *pFile);
    }
    bool HasSection(const char* pszName)
    {
        char sz[32] = "";
        return GetPrivateProfileStringA(pszName, "页面ID", "", sz, sizeof(sz), m_strStore.c_str()) > 0;
    }
    // A quote board shown as the stored user page of the name.
    CKqChildFrame* OpenNamedBoard(const char* pszName)
    {
        CKqChildFrame* pFrame = CreatePageFrame(PAGE_TYPE_QUOTE_BOARD, 1, NULL, NULL, NULL);
        if (pFrame == NULL)
            return NULL;
        CPageDefine define;
        define.name = pszName;
        define.pageType = PAGE_TYPE_QUOTE_BOARD;
        define.hotKey = "WDYM";
        GetPageConfig()->WritePageDefine(&define, TRUE);
        pFrame->SetPageDefine(define, TRUE);
        return pFrame;
    }

    // The market of one share (模拟股份, 600000 of 0x1101) while it lives.
    struct OneShareMarket
    {
        OneShareMarket()
        {
            FreeMarketTables();
            using namespace markettest;
            const std::string strBlock = MakeMarketBlock("上海", 0x1100, 20240105, 1, {MakeSub("A股", 0x1101, 0, 1)},
                                                         {MakeStock("模拟股份", 0x1101, "600000")});
            bBuilt = BuildMarketTable(strBlock.data(), (int)strBlock.size(), 0xFFFF, NULL, NULL, NULL, TRUE) == 1;
        }
        ~OneShareMarket() { FreeMarketTables(); }
        bool bBuilt = false;
    };
    // The security page's view of the frame showing the share as the record
    // kind asks (96 its trend, 105 its K-line page), or null.
    static CViewCutPage* ShowShare(CKqChildFrame* pFrame, long lKind)
    {
        CViewCutPage* pQuote = DYNAMIC_DOWNCAST(CViewCutPage, pFrame->CFrameWnd::GetActiveView());
        if (pQuote == NULL)
            return NULL;
        StockInfoRecord record = *pQuote->GetStockInfo();
        record.lValue = lKind;
        record.key = FindStock("600000", 0x1101, TEXT_SEARCH_CODE, FALSE)->m_key;
        pQuote->SwitchPage(&record, 1, 1, 0, 0);
        pQuote->LayoutPage(CRect(0, 0, 0, 0), -1);
        return pQuote;
    }

    static CMainFrame* s_pMain;
    std::string m_strDir, m_strStore;
};
CMainFrame* PageCommands::s_pMain = NULL;

} // namespace

TEST_F(PageCommands, SaveAsRefusesTheOwnNameAsksAboutATakenOneAndReopensUnderTheNewName)
{
    const std::string strOther = "other";
    StorePage("其他页", "26201", &strOther);
    CKqChildFrame* pFrame = OpenNamedBoard("我的页面");
    ASSERT_NE(pFrame, (CKqChildFrame*)NULL);
    HWND hFrame = pFrame->m_hWnd;

    // The page's own name: refused before anything is asked.
    {
        Answers answers;
        std::string strShown;
        answers.Then("页面另保存为...", [&](HWND hDlg) {
            char sz[64] = "";
            GetDlgItemTextA(hDlg, IDC_NP_NAME, sz, sizeof(sz));
            strShown = sz;
            PostMessageA(hDlg, WM_COMMAND, IDOK, 0);
        });
        answers.Box(IDOK);
        pFrame->SendMessage(WM_COMMAND, 40505, 0);
        EXPECT_TRUE(answers.Done());
        EXPECT_EQ("我的页面", strShown);
        EXPECT_EQ((std::vector<std::string>{"不能保存和当前相同的页面!"}), answers.m_messages);
    }
    // A stored page's name: asked, No the default; No changes nothing.
    {
        Answers answers;
        answers.Then("页面另保存为...", [](HWND hDlg) {
            SetDlgItemTextA(hDlg, IDC_NP_NAME, "其他页");
            PostMessageA(hDlg, WM_COMMAND, IDOK, 0);
        });
        answers.Box(IDNO);
        pFrame->SendMessage(WM_COMMAND, 40505, 0);
        EXPECT_TRUE(answers.Done());
        EXPECT_EQ((std::vector<std::string>{"页面\" 其他页 \"已经存在，是否覆盖？"}), answers.m_messages);
        EXPECT_EQ((std::vector<UINT>{IDNO}), answers.m_defaults);
        EXPECT_EQ(pFrame, FindPageFrameByName("我的页面"));
        EXPECT_EQ(strOther, testsupport::ReadWholeFile(m_strDir + "其他页.qte"));
    }
    // A free name: the page is saved under it, closed and opened again.
    {
        Answers answers;
        answers.Then("页面另保存为...", [](HWND hDlg) {
            SetDlgItemTextA(hDlg, IDC_NP_NAME, "新页");
            PostMessageA(hDlg, WM_COMMAND, IDOK, 0);
        });
        pFrame->SendMessage(WM_COMMAND, 40505, 0);
        Pump();
        EXPECT_TRUE(answers.Done());
        EXPECT_TRUE(answers.m_messages.empty());
        EXPECT_FALSE(IsWindow(hFrame));
        CKqChildFrame* pNew = FindPageFrameByName("新页");
        ASSERT_NE(pNew, (CKqChildFrame*)NULL);
        EXPECT_EQ("新页", std::string((LPCSTR)pNew->GetPageDefineRef().name));
        EXPECT_TRUE(HasSection("新页"));
        EXPECT_GT(testsupport::ReadWholeFile(m_strDir + "新页.qte").size(), 4u);
        EXPECT_EQ((CKqChildFrame*)NULL, FindPageFrameByName("我的页面"));
    }
}

TEST_F(PageCommands, AStoredPageThatDoesNotReadStaysAndOneWithoutItsFileLeaves)
{
    CKqChildFrame* pBoard = CreatePageFrame(PAGE_TYPE_QUOTE_BOARD, 1, NULL, NULL, NULL);
    ASSERT_NE(pBoard, (CKqChildFrame*)NULL);
    const std::string strDamaged("\x01\x00\x05\x00\xFF\xFF\xFF\x7F", 8);
    StorePage("坏页", "26043", &strDamaged);
    StorePage("丢页", "26201", NULL);
    for (const char* pszName : {"坏页", "丢页"})
    {
        SCOPED_TRACE(pszName);
        Answers answers;
        answers.Box(IDOK);
        EXPECT_EQ((CKqChildFrame*)NULL, OpenStoredPage(pszName, TRUE));
        EXPECT_TRUE(answers.Done());
        EXPECT_EQ((std::vector<std::string>{std::string(" 抱歉！ \"") + pszName + "\" 页面不存在或已经损坏,请重新建立。"}),
                  answers.m_messages);
    }
    EXPECT_TRUE(HasSection("坏页"));
    EXPECT_EQ(strDamaged, testsupport::ReadWholeFile(m_strDir + "坏页.qte"));
    // Its bytes are kept aside as well, for the page the user rebuilds.
    EXPECT_EQ(strDamaged, testsupport::ReadWholeFile(m_strDir + "坏页.qte.bad"));
    EXPECT_FALSE(HasSection("丢页"));
    EXPECT_FALSE(testsupport::PathExists(m_strDir + "丢页.qte.bad"));

    // The page list of 打开/删除 still holds the damaged page.
    std::vector<std::string> listed;
    Answers answers;
    answers.Then("打开页面", [&](HWND hDlg) {
        HWND hBox = GetDlgItem(hDlg, IDC_NP_NAME);
        const int n = (int)SendMessageA(hBox, CB_GETCOUNT, 0, 0);
        for (int i = 0; i < n; i++)
        {
            char sz[64] = "";
            SendMessageA(hBox, CB_GETLBTEXT, i, (LPARAM)sz);
            listed.push_back(sz);
        }
        PostMessageA(hDlg, WM_COMMAND, IDCANCEL, 0);
    });
    pBoard->SendMessage(WM_COMMAND, 40506, 0);
    EXPECT_TRUE(answers.Done());
    EXPECT_EQ((std::vector<std::string>{"坏页"}), listed);
}

TEST_F(PageCommands, ADamagedPageFileIsCopiedAsideOnceAndThePageRebuiltUnderItsNameKeepsTheCopy)
{
    const std::string strDamaged("\x01\x00\x05\x00\xFF\xFF\xFF\x7F", 8);
    StorePage("坏页", "26043", &strDamaged);
    const std::string strFile = m_strDir + "坏页.qte";
    const std::string strAside = strFile + ".bad";
    {
        NoticesAndLog seen;
        for (int nOpen = 0; nOpen < 2; nOpen++)
        {
            Answers answers;
            answers.Box(IDOK);
            EXPECT_EQ((CKqChildFrame*)NULL, OpenStoredPage("坏页", TRUE));
            EXPECT_TRUE(answers.Done());
            EXPECT_EQ((std::vector<std::string>{" 抱歉！ \"坏页\" 页面不存在或已经损坏,请重新建立。"}), answers.m_messages);
        }
        // The notice is the program's own text; the run log names the copy,
        // made the first time and left alone the second.
        EXPECT_EQ((std::vector<std::string>(2, "页面文件已损坏，不能打开: " + strFile)), seen.m_notices);
        EXPECT_EQ(1u, seen.LinesWith("损坏的页面文件 " + strFile + " 已原样另存为 " + strAside).size());
        EXPECT_EQ(1u, seen.LinesWith("损坏的页面文件 " + strFile + " 已另存过，另存文件 " + strAside + " 未改动").size());
    }
    EXPECT_EQ(strDamaged, testsupport::ReadWholeFile(strFile));
    EXPECT_EQ(strDamaged, testsupport::ReadWholeFile(strAside));
    EXPECT_TRUE(HasSection("坏页"));

    // The user rebuilds the page under its name: the page file is the new
    // page, the copy aside still the damaged bytes.
    CKqChildFrame* pFrame = OpenNamedBoard("我的页面");
    ASSERT_NE(pFrame, (CKqChildFrame*)NULL);
    Answers answers;
    answers.Then("页面另保存为...", [](HWND hDlg) {
        SetDlgItemTextA(hDlg, IDC_NP_NAME, "坏页");
        PostMessageA(hDlg, WM_COMMAND, IDOK, 0);
    });
    answers.Box(IDYES);
    pFrame->SendMessage(WM_COMMAND, 40505, 0);
    Pump();
    EXPECT_TRUE(answers.Done());
    EXPECT_EQ((std::vector<std::string>{"页面\" 坏页 \"已经存在，是否覆盖？"}), answers.m_messages);
    EXPECT_NE((CKqChildFrame*)NULL, FindPageFrameByName("坏页"));
    const std::string strRebuilt = testsupport::ReadWholeFile(strFile);
    EXPECT_GT(strRebuilt.size(), 4u);
    EXPECT_NE(strDamaged, strRebuilt);
    EXPECT_EQ(strDamaged, testsupport::ReadWholeFile(strAside));

    // The rebuilt page opens from its file again, and the copy stays.
    DestroyAllPageFrames(s_pMain);
    Pump();
    {
        BoxCloser boxes;
        EXPECT_NE((CKqChildFrame*)NULL, OpenStoredPage("坏页", TRUE));
        EXPECT_TRUE(boxes.m_boxes.empty());
    }
    EXPECT_EQ(strRebuilt, testsupport::ReadWholeFile(strFile));
    EXPECT_EQ(strDamaged, testsupport::ReadWholeFile(strAside));
}

TEST_F(PageCommands, AnEmptyPageFileOpensThePageAndOnlyDamagedPageFilesOfTheStoreAreCopiedAside)
{
    // The install gives named pages an empty file: the page opens with its
    // default views, nothing is told and nothing set aside.
    const std::string strEmpty;
    StorePage("空页", "26043", &strEmpty);
    {
        BoxCloser boxes;
        NoticesAndLog seen;
        EXPECT_NE((CKqChildFrame*)NULL, OpenStoredPage("空页", TRUE));
        EXPECT_TRUE(boxes.m_boxes.empty());
        EXPECT_TRUE(seen.m_notices.empty());
    }
    EXPECT_TRUE(HasSection("空页"));
    EXPECT_EQ("", testsupport::ReadWholeFile(m_strDir + "空页.qte"));
    EXPECT_FALSE(testsupport::PathExists(m_strDir + "空页.qte.bad"));

    // A page document that does not read (cut inside its header): copied
    // aside only when it is a page file of the store.
    const std::string strOutside = testsupport::MakeTempFolder("pagefile");
    struct Case
    {
        std::string strPath;
        bool bAside;
    };
    const Case cases[] = {
        {m_strDir + "截断.qte", true},
        {m_strDir + "截断.txt", false},
        {strOutside + "截断.qte", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.strPath);
        const std::string strCut("\x01\x00\x05", 3);
        ASSERT_TRUE(testsupport::WriteWholeFile(c.strPath, strCut));
        NoticesAndLog seen;
        CKqDoc* pDoc = new CKqDoc;
        EXPECT_FALSE(pDoc->OnOpenDocument(c.strPath.c_str()));
        delete pDoc;
        EXPECT_EQ((std::vector<std::string>{"页面文件已损坏，不能打开: " + c.strPath}), seen.m_notices);
        EXPECT_EQ(strCut, testsupport::ReadWholeFile(c.strPath));
        EXPECT_EQ(c.bAside, testsupport::PathExists(c.strPath + ".bad"));
        if (c.bAside)
            EXPECT_EQ(strCut, testsupport::ReadWholeFile(c.strPath + ".bad"));
        EXPECT_EQ(c.bAside ? 1u : 0u, seen.LinesWith("损坏的页面文件 ").size());
    }
    testsupport::RemoveFolderTree(strOutside);
}

TEST_F(PageCommands, ANameThatNoPageHasIsToldAndAnEmptyNameIsThisFrame)
{
    CKqChildFrame* pBoard = CreatePageFrame(PAGE_TYPE_QUOTE_BOARD, 1, NULL, NULL, NULL);
    ASSERT_NE(pBoard, (CKqChildFrame*)NULL);
    EXPECT_EQ(pBoard, OpenPageWithStock(pBoard, "", NULL));
    Answers answers;
    answers.Box(IDOK);
    EXPECT_EQ((CKqChildFrame*)NULL, OpenPageWithStock(pBoard, "没有的页", NULL));
    EXPECT_TRUE(answers.Done());
    EXPECT_EQ((std::vector<std::string>{" 抱歉！ \"没有的页\" 页面不存在或已经损坏,请重新建立。"}), answers.m_messages);
    // The quote board's own name opens (here: is) the board.
    EXPECT_EQ(pBoard, OpenPageWithStock(pBoard, "动态显示牌", NULL));
}

TEST_F(PageCommands, TheTechnicalPageSavedUnderANewNameOpensOnItsKLinePage)
{
    OneShareMarket market;
    ASSERT_TRUE(market.bBuilt);
    CKqChildFrame* pFrame = CreatePageFrame(-1, 1, NULL, NULL, NULL);
    ASSERT_NE(pFrame, (CKqChildFrame*)NULL);
    // The security's trend: the generic page is not saved from it.
    CViewCutPage* pQuote = ShowShare(pFrame, 96);
    ASSERT_NE(pQuote, (CViewCutPage*)NULL);
    ASSERT_TRUE(pQuote->IsPageType(3));
    CPageDefine trend(pFrame->GetPageDefineRef());
    trend.name = "分时页";
    EXPECT_FALSE(((CKqDoc*)pFrame->GetActiveDocument())->SavePageFile(&trend, PAGE_SAVE_ALWAYS));
    EXPECT_FALSE(testsupport::PathExists(m_strDir + "分时页.qte"));
    // Its K-line page: saved under a new name, the page opens on it again.
    ASSERT_EQ(pQuote, ShowShare(pFrame, 105));
    ASSERT_NE(dynamic_cast<CCutTechAnalysis*>(pQuote->GetCurrentPage()), (CCutTechAnalysis*)NULL);
    ASSERT_TRUE(pQuote->IsPageType(4));
    const std::string strPageName((LPCSTR)pFrame->GetPageDefineRef().name);

    Answers answers;
    answers.Then("页面另保存为...", [](HWND hDlg) {
        SetDlgItemTextA(hDlg, IDC_NP_NAME, "K线页");
        SetDlgItemTextA(hDlg, IDC_NP_HOTKEY, "KXY");
        PostMessageA(hDlg, WM_COMMAND, IDOK, 0);
    });
    BoxCloser boxes;
    pFrame->SendMessage(WM_COMMAND, 40505, 0);
    Pump();
    EXPECT_TRUE(answers.Done());
    EXPECT_EQ(std::vector<std::string>(), boxes.m_boxes) << strPageName;
    EXPECT_TRUE(HasSection("K线页"));
    EXPECT_GT(testsupport::ReadWholeFile(m_strDir + "K线页.qte").size(), 4u);
    CKqChildFrame* pNew = FindPageFrameByName("K线页");
    ASSERT_NE(pNew, (CKqChildFrame*)NULL);
    CViewCutPage* pView = DYNAMIC_DOWNCAST(CViewCutPage, pNew->CFrameWnd::GetActiveView());
    ASSERT_NE(pView, (CViewCutPage*)NULL);
    CCutTechAnalysis* pKLine = dynamic_cast<CCutTechAnalysis*>(pView->GetCurrentPage());
    ASSERT_NE(pKLine, (CCutTechAnalysis*)NULL);
    ASSERT_NE(pKLine->GetStock(), (const StockEntry*)NULL);
    EXPECT_EQ("600000", std::string(pKLine->GetStock()->m_key.szCode, 6));
}

// The files of a folder (not its sub-folders), by name.
std::vector<std::string> FilesIn(const std::string& strFolder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE hFind = FindFirstFileA((strFolder + "*").c_str(), &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return names;
    do
    {
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            names.push_back(data.cFileName);
    } while (FindNextFileA(hFind, &data));
    FindClose(hFind);
    std::sort(names.begin(), names.end());
    return names;
}

// 保存 writes the page's page file whether the page changed or not (a
// page file some other road left is replaced by the page as it is); a page
// not to be overwritten keeps its file. A save leaves no other file in
// the folder.
TEST_F(PageCommands, SaveWritesThePageFileChangedOrNotUnlessThePageIsNotToBeOverwritten)
{
    CKqChildFrame* pFrame = OpenNamedBoard("我的页面");
    ASSERT_NE(pFrame, (CKqChildFrame*)NULL);
    const std::string strFile = m_strDir + "我的页面.qte";
    pFrame->SendMessage(WM_COMMAND, 40504, 0);
    const std::string strSaved = testsupport::ReadWholeFile(strFile);
    ASSERT_GT(strSaved.size(), 4u);
    EXPECT_EQ((std::vector<std::string>{"我的页面.qte", "页面设置.cfg"}), FilesIn(m_strDir));

    // Unchanged since: the page is written again, as it is.
    testsupport::WriteWholeFile(strFile, "stale");
    pFrame->SendMessage(WM_COMMAND, 40504, 0);
    EXPECT_EQ(strSaved, testsupport::ReadWholeFile(strFile));
    EXPECT_EQ((std::vector<std::string>{"我的页面.qte", "页面设置.cfg"}), FilesIn(m_strDir));

    // Not to be overwritten: 保存 leaves the file as it is.
    CPageDefine define(pFrame->GetPageDefineRef());
    define.notOverwritable = 1;
    pFrame->SetPageDefine(define, TRUE);
    testsupport::WriteWholeFile(strFile, "stale");
    pFrame->SendMessage(WM_COMMAND, 40504, 0);
    EXPECT_EQ("stale", testsupport::ReadWholeFile(strFile));
}

// 另存为 to a name whose page file cannot be written (a read-only file the
// store does not know): the user is told once, and the page stays open
// under its own name; no page of the new name is stored.
TEST_F(PageCommands, SaveAsThatCannotWriteTheNewPageFileKeepsThePageAndTheStore)
{
    const std::string strFile = m_strDir + "只读页.qte";
    testsupport::WriteWholeFile(strFile, "old");
    SetFileAttributesA(strFile.c_str(), FILE_ATTRIBUTE_READONLY);
    struct Writable
    {
        std::string strPath;
        ~Writable() { SetFileAttributesA(strPath.c_str(), FILE_ATTRIBUTE_NORMAL); }
    } writable = {strFile};
    CKqChildFrame* pFrame = OpenNamedBoard("我的页面");
    ASSERT_NE(pFrame, (CKqChildFrame*)NULL);
    HWND hFrame = pFrame->m_hWnd;
    Answers answers;
    answers.Then("页面另保存为...", [](HWND hDlg) {
        SetDlgItemTextA(hDlg, IDC_NP_NAME, "只读页");
        PostMessageA(hDlg, WM_COMMAND, IDOK, 0);
    });
    BoxCloser boxes;
    pFrame->SendMessage(WM_COMMAND, 40505, 0);
    Pump();
    EXPECT_TRUE(answers.Done());
    EXPECT_EQ(1u, boxes.m_boxes.size()) << "the save's failure is told once";
    EXPECT_TRUE(IsWindow(hFrame));
    EXPECT_EQ(pFrame, FindPageFrameByName("我的页面"));
    EXPECT_EQ("我的页面", std::string((LPCSTR)pFrame->GetPageDefineRef().name));
    EXPECT_FALSE(HasSection("只读页"));
    EXPECT_EQ("old", testsupport::ReadWholeFile(strFile));
}

// 另存为 of the security page while it shows its trend: the page would not
// be saved (it is kept only from its K-line page), and going on would close
// it and leave a stored name without a page. The user is told before
// anything is asked or changed: the frame stays open under its name and no
// page of a new name is stored.
TEST_F(PageCommands, SaveAsOfTheTechnicalPageOnItsTrendIsRefusedBeforeAnythingChanges)
{
    OneShareMarket market;
    ASSERT_TRUE(market.bBuilt);
    CKqChildFrame* pFrame = CreatePageFrame(-1, 1, NULL, NULL, NULL);
    ASSERT_NE(pFrame, (CKqChildFrame*)NULL);
    HWND hFrame = pFrame->m_hWnd;
    CPageDefine define;
    define.name = "我的分时";
    define.pageType = -1;
    define.hotKey = "WDFS";
    GetPageConfig()->WritePageDefine(&define, TRUE);
    pFrame->SetPageDefine(define, TRUE);
    CViewCutPage* pQuote = ShowShare(pFrame, 96);
    ASSERT_NE(pQuote, (CViewCutPage*)NULL);
    ASSERT_TRUE(pQuote->IsPageType(3));

    bool bAsked = false;
    Answers dialog;
    dialog.Then("页面另保存为...", [&bAsked](HWND hDlg) {
        bAsked = true;
        PostMessageA(hDlg, WM_COMMAND, IDCANCEL, 0);
    });
    BoxCloser boxes;
    pFrame->SendMessage(WM_COMMAND, 40505, 0);
    Pump();
    EXPECT_FALSE(bAsked) << "no new name is asked for";
    EXPECT_EQ((std::vector<std::string>{"提示: 此页面只在显示K线图时保存，请先切换到K线图。"}), boxes.m_boxes);
    EXPECT_TRUE(IsWindow(hFrame));
    EXPECT_EQ(pFrame, FindPageFrameByName("我的分时"));
    EXPECT_EQ("我的分时", std::string((LPCSTR)pFrame->GetPageDefineRef().name));
    EXPECT_FALSE(testsupport::PathExists(m_strDir + "我的分时.qte"));
}

// The page the arbitrage dialog opens: the client folder gets its file from
// the source tree (app/res/pages). It is the security page's file as the
// program writes it for the K-line page of 990001 with the combination
// 套利分析 (the price pane, then TLFX), and it opens on that page again.
TEST_F(PageCommands, TheArbitragePageFileIsTheKLinePageWithItsCombinationAsTheProgramWritesIt)
{
    FreeMarketTables();
    using namespace markettest;
    std::string strBlock = MakeMarketBlock("模拟上海", 0x1100, 20240105, 1, { MakeSub("模拟A股", 0x1101, 0, 1) },
                                           { MakeStock("模拟股份001", 0x1101, "990001") });
    ASSERT_EQ(1, BuildMarketTable(strBlock.data(), (int)strBlock.size(), 0xFFFF, NULL, NULL, NULL, TRUE));
    struct MarketGone
    {
        ~MarketGone() { FreeMarketTables(); }
    } marketGone;
    const std::string strSeeded = testsupport::ReadWholeFile(testsupport::SourceTreeFile("app/res/pages/套利分析.qte"));
    ASSERT_GT(strSeeded.size(), 44u) << "the page file in the source tree";

    // Written: the K-line page with the combination, saved as the page.
    CKqChildFrame* pFrame = CreatePageFrame(-1, 1, NULL, NULL, NULL);
    ASSERT_NE(pFrame, (CKqChildFrame*)NULL);
    CViewCutPage* pQuote = DYNAMIC_DOWNCAST(CViewCutPage, pFrame->CFrameWnd::GetActiveView());
    ASSERT_NE(pQuote, (CViewCutPage*)NULL);
    StockInfoRecord record = *pQuote->GetStockInfo();
    record.lValue = 105;
    record.key = FindStock("990001", 0x1101, TEXT_SEARCH_CODE, FALSE)->m_key;
    pQuote->SwitchPage(&record, 1, 1, 0, 0);
    pQuote->LayoutPage(CRect(0, 0, 0, 0), -1);
    CPtrArray groups;
    ASSERT_EQ(2, ParseIndicatorCombination("KLINE;TLFX", groups));
    pQuote->SendMessage(g_nMsgCompileDragData, 0x1007, (LPARAM)&groups);
    FreeIndicatorGroups(groups);
    CCutTechAnalysis* pKLine = dynamic_cast<CCutTechAnalysis*>(pQuote->GetCurrentPage());
    ASSERT_NE(pKLine, (CCutTechAnalysis*)NULL);
    ASSERT_EQ(CString("KLINE;TLFX;"), pKLine->GetCombinationText());
    CPageDefine define(pFrame->GetPageDefineRef());
    define.name = "套利分析";
    ASSERT_TRUE(((CKqDoc*)pFrame->GetActiveDocument())->SavePageFile(&define, PAGE_SAVE_ALWAYS));
    const std::string strWritten = testsupport::ReadWholeFile(m_strDir + "套利分析.qte");
    // Up to the K-line page's own record (its rectangles follow the screen
    // and its figures' ids the figures made before) the bytes are the
    // same: two header words, the node of the security page with its
    // record, the view's class and the chart-page flag; and the lengths.
    const size_t nClass = strWritten.find("CViewQuote");
    ASSERT_NE(std::string::npos, nClass);
    const size_t nRecord = nClass + strlen("CViewQuote") + 1;
    EXPECT_EQ(strSeeded.size(), strWritten.size());
    EXPECT_EQ(strSeeded.substr(0, nRecord), strWritten.substr(0, nRecord))
        << "the seeded page file is not what the program writes; it wrote " << m_strDir << "套利分析.qte";
    DestroyAllPageFrames(s_pMain);
    Pump();

    // Opened as the client folder has it: the K-line page of 990001 with
    // the price pane and TLFX.
    testsupport::WriteWholeFile(m_strDir + "套利分析.qte", strSeeded);
    StorePage("套利分析", "-1", NULL);
    CKqChildFrame* pOpened = OpenPage("套利分析", FALSE);
    ASSERT_NE(pOpened, (CKqChildFrame*)NULL);
    CViewCutPage* pView = DYNAMIC_DOWNCAST(CViewCutPage, pOpened->CFrameWnd::GetActiveView());
    ASSERT_NE(pView, (CViewCutPage*)NULL);
    pKLine = dynamic_cast<CCutTechAnalysis*>(pView->GetCurrentPage());
    ASSERT_NE(pKLine, (CCutTechAnalysis*)NULL);
    EXPECT_TRUE(pView->IsPageType(4));
    EXPECT_EQ(CString("KLINE;TLFX;"), pKLine->GetCombinationText());
    ASSERT_NE(pKLine->GetStock(), (StockEntry*)NULL);
    EXPECT_EQ("990001", std::string(pKLine->GetStock()->m_key.szCode, 6));
}
