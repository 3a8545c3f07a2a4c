// The page frame's service message "PIM_GET_PIMMAIN" and what goes with the
// login: sub-commands that answer the frame's CPimMain and change nothing,
// the after-login work with its once-per-run timers (the alarm start
// reaches the frame about 3 s later), the title bar's web address, the last
// login link of the site, the login user id and password, the status bar's
// information page option, the communication settings without a link and
// the program's one-time data initialisation; the visited pages and the
// error notices.
#include "market/LinkTestSupport.h"
#include "base/IniFile.h"
#include "base/RegisteredMessages.h"
#include "base/SysPath.h"
#include "datastore/DataPaths.h"
#include "fw/MDIFrameWnd.h"
#include "market/CommConnection.h"
#include "market/CommSiteConfig.h"
#include "market/MarketInitQueue.h"
#include "market/MarketTables.h"
#include "market/MarketTexts.h"
#include "market/ServerKind.h"
#include "pages/InfoCommandHooks.h"
#include "pages/KqChildFrame.h"
#include "pages/PageCommandHooks.h"
#include "pages/PageFrames.h"
#include "pages/ErrorNotice.h"
#include "support/OwnWindows.h"
#include "support/Waits.h"
#include "pages/UpdateCheckState.h"
#include "fw/CmdUI.h"
#include "fw/Menu.h"
#include "fw/afxres.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace linktest;

namespace {

class ServiceFrame : public CKqChildFrame
{
public:
    std::vector<std::pair<WPARAM, DWORD>> m_compileData;   // code and tick count
    std::vector<std::string> m_prompts;
    void ShowPrompt(LPCSTR lpszText) override { m_prompts.push_back(lpszText); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == g_nMsgCompileData && g_nMsgCompileData != 0 && lParam == 1)
            m_compileData.push_back(std::make_pair(wParam, ::GetTickCount()));
        return CKqChildFrame::WindowProc(message, wParam, lParam);
    }
};

std::vector<std::string> s_webPages;
void NoteWebPage(LPCSTR lpszUrl)
{
    s_webPages.push_back(lpszUrl);
}
std::vector<std::string> s_infoPages;
void NoteInfoPage(LPCSTR lpszUrl)
{
    s_infoPages.push_back(lpszUrl);
}

void WriteSettingFile(LPCSTR lpszName, const std::string& strText)
{
    CFile file;
    ASSERT_TRUE(file.Open(GetSysPath(SYSPATH_SETTING) + lpszName, CFile::modeCreate | CFile::modeWrite));
    file.Write(strText.data(), (UINT)strText.size());
    file.Close();
}

class FrameService : public testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterProgramMessages(); }
    void SetUp() override
    {
        m_pSettings.reset(new LinkSettings);
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW));
        m_pFrame = new ServiceFrame;
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CFrameWnd::rectDefault, m_pMain));
        ResetLoginTimersArmed();
    }
    void TearDown() override
    {
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        GetCommDataManager()->RemoveAllEntries();
        m_pSettings.reset();
        g_pfnShowTitleWebPage = NULL;
        g_pfnShowInfoStatusPage = NULL;
        ::DeleteFileA(GetSysPath(SYSPATH_SETTING) + "FilterMenu.cfg");
        ::DeleteFileA(GetSysPath(SYSPATH_SETTING) + "TopTitleButton.cfg");
        ForgetAlarmSwitch();
    }
    // The alarm start (code 40) writes the switch to the profile: no test
    // leaves it behind for the next.
    static void ForgetAlarmSwitch() { ::WritePrivateProfileStringA("选项", "预警开关", NULL, GetAppProfilePath()); }
    LRESULT Service(int k, LPARAM lParam = 0)
    {
        return m_pFrame->SendMessage(g_nMsgGetPimMain, g_nMsgGetPimMain + k, lParam);
    }
    BOOL HasTimer(UINT_PTR nId) { return ::KillTimer(m_pFrame->m_hWnd, nId); }

    std::unique_ptr<LinkSettings> m_pSettings;
    CMDIFrameWnd* m_pMain = NULL;
    ServiceFrame* m_pFrame = NULL;
};

} // namespace

TEST_F(FrameService, QueriesAndUnknownSubCommandsAnswerTheMainDataObjectAndChangeNothing)
{
    const LRESULT lMain = (LRESULT) static_cast<CPimMain*>(m_pFrame);
    EXPECT_EQ(lMain, m_pFrame->SendMessage(g_nMsgGetPimMain, 0, 0));
    // Records nothing in the program sends are not read: the bytes stay.
    BYTE record[64];
    memset(record, 0x5A, sizeof(record));
    for (int k : { -1, 3, 5, 7, 8, 104, 106, 107, 109, 110, 999 })
    {
        EXPECT_EQ(lMain, Service(k, (LPARAM)record)) << k;
    }
    for (BYTE b : record)
        ASSERT_EQ(0x5A, b);
    EXPECT_EQ(-1, Service(111, 0));
    EXPECT_EQ(lMain, Service(111, (LPARAM) "600000"));
    EXPECT_EQ(0, Service(4, 7));
    EXPECT_EQ(0, Service(6));
    EXPECT_EQ(1, Service(0));
    // Neither the server switch nor the login result takes a foreign pointer.
    EXPECT_EQ(lMain, Service(105, (LPARAM)record));
    EXPECT_EQ(0, Service(112, (LPARAM)record));
    for (BYTE b : record)
        ASSERT_EQ(0x5A, b);
}

namespace {
std::vector<std::pair<CWnd*, std::string>> s_researchCalls;
void NoteResearchReports(CWnd* pFrame, LPCSTR lpszCodes)
{
    s_researchCalls.push_back({pFrame, lpszCodes});
}
} // namespace

TEST_F(FrameService, ResearchReportsOpenForTheCodesText)
{
    const LRESULT lMain = (LRESULT) static_cast<CPimMain*>(m_pFrame);
    s_researchCalls.clear();
    g_infoCommandHooks.pfnShowResearchReports = &NoteResearchReports;
    EXPECT_EQ(-1, Service(111, 0));
    EXPECT_EQ(lMain, Service(111, (LPARAM) "600000,000001"));
    g_infoCommandHooks.pfnShowResearchReports = NULL;
    EXPECT_EQ(lMain, Service(111, (LPARAM) "600000"));   // nothing installed: nothing
    ASSERT_EQ(1u, s_researchCalls.size());
    EXPECT_EQ(m_pFrame, s_researchCalls[0].first);
    EXPECT_EQ("600000,000001", s_researchCalls[0].second);
}

TEST_F(FrameService, TheFirstLoginArmsTheTimersOnceAndTheAlarmStartFollowsAboutThreeSecondsLater)
{
    WriteSettingFile("FilterMenu.cfg", "[选项]\r\n定时请求间隔=60\r\n");
    WriteIniInt("选项", "预警开关", 1, GetAppProfilePath());
    DWORD dwStart = ::GetTickCount();
    EXPECT_EQ(0, Service(103, 0x00030000));
    EXPECT_TRUE(AreLoginTimersArmed());
    ASSERT_TRUE(testsupport::PumpUntil([&] { return !m_pFrame->m_compileData.empty(); }, "the alarm service call"));
    EXPECT_EQ(40u, m_pFrame->m_compileData[0].first);
    EXPECT_GE(m_pFrame->m_compileData[0].second - dwStart, 2500u);
    // The update check (8) and the repeating file requests (10) run; the
    // alarm start (9) went after its one tick.
    EXPECT_TRUE(HasTimer(8));
    EXPECT_TRUE(HasTimer(10));
    EXPECT_FALSE(HasTimer(9));
    // A second login arms nothing.
    EXPECT_EQ(0, Service(103, 0x00030000));
    EXPECT_FALSE(HasTimer(8));
    EXPECT_FALSE(HasTimer(9));
    EXPECT_FALSE(HasTimer(10));
}

TEST_F(FrameService, WithoutTheOptionsOnlyTheUpdateCheckIsArmed)
{
    // The alarm switch is read from the profile only: the filter menu's key
    // of the same name arms nothing.
    struct Case
    {
        const char* lpszFilterMenu;
        int nProfileSwitch;   // -1: no key
    };
    for (const Case& c : { Case{ "", -1 }, Case{ "[选项]\r\n预警开关=0\r\n定时请求间隔=0\r\n", 0 },
                           Case{ "[选项]\r\n定时请求间隔=-5\r\n", -1 }, Case{ "[选项]\r\n预警开关=1\r\n", 0 } })
    {
        SCOPED_TRACE(c.lpszFilterMenu);
        ResetLoginTimersArmed();
        WriteSettingFile("FilterMenu.cfg", c.lpszFilterMenu);
        ForgetAlarmSwitch();
        if (c.nProfileSwitch >= 0)
            WriteIniInt("选项", "预警开关", c.nProfileSwitch, GetAppProfilePath());
        Service(103, 0);
        EXPECT_TRUE(HasTimer(8));
        EXPECT_FALSE(HasTimer(9));
        EXPECT_FALSE(HasTimer(10));
    }
    // Once the user has asked for a check, no automatic one either.
    ResetLoginTimersArmed();
    MarkUpdateCheckDone();
    Service(103, 0);
    ForgetUpdateCheckDone();
    EXPECT_FALSE(HasTimer(8));
}

static int s_nUpdateChecks = 0;
static void CountUpdateCheck()
{
    s_nUpdateChecks++;
}

TEST_F(FrameService, TheTimerStartsTheAutomaticCheckOnceAndNothingAfterTheUsersCheck)
{
    g_frameWindowHooks.pfnStartUpdateCheck = &CountUpdateCheck;
    s_nUpdateChecks = 0;
    ForgetUpdateCheckDone();
    // The timer fires once and starts the check.
    Service(103, 0);
    m_pFrame->SendMessage(WM_TIMER, 8, 0);
    EXPECT_EQ(1, s_nUpdateChecks);
    EXPECT_FALSE(HasTimer(8));
    // 自动升级 before the timer fired: the user's check starts, the timer
    // then starts nothing.
    ResetLoginTimersArmed();
    ForgetUpdateCheckDone();
    Service(103, 0);
    for (UINT nCommand : { 30021u, 30016u })
        m_pFrame->SendMessage(WM_COMMAND, nCommand, 0);
    EXPECT_EQ(3, s_nUpdateChecks);
    EXPECT_TRUE(IsUpdateCheckDone());
    m_pFrame->SendMessage(WM_TIMER, 8, 0);
    EXPECT_EQ(3, s_nUpdateChecks);
    g_frameWindowHooks.pfnStartUpdateCheck = NULL;
    ForgetUpdateCheckDone();
}

TEST_F(FrameService, EveryLoginShowsTheTitleWebAddressWithTheUsersName)
{
    WriteSettingFile("TopTitleButton.cfg", "[WebButton]\r\nUrl=http://127.0.0.1/%username%/a?u=%username%\r\n");
    g_pfnShowTitleWebPage = &NoteWebPage;
    g_strLoginUserName = "张三";
    s_webPages.clear();
    Service(103, 0);
    Service(103, 0);
    EXPECT_EQ((std::vector<std::string>(2, "http://127.0.0.1/张三/a?u=张三")), s_webPages);
    g_strLoginUserName.Empty();
}

TEST_F(FrameService, TheLastLoginLinkFollowsTheNumberOfServersInUse)
{
    // Without site settings every link counts as the last.
    EXPECT_TRUE(IsLastLoginLink(258, -1));
    EXPECT_TRUE(IsLastLoginLink(999, 3));
    m_pSettings->AddServer("行情", 7000, "tester", "secret");
    struct Case
    {
        int nServers, nLink;
        short nCount;
        BOOL bLast;
    } cases[] = {
        { 1, 258, -1, TRUE }, { 2, 264, -1, TRUE }, { 2, 258, -1, FALSE }, { 3, 267, -1, TRUE },
        { 4, 265, -1, TRUE }, { 5, 263, -1, TRUE }, { 6, 266, -1, TRUE }, { 6, 258, -1, FALSE },
        { 2, 0, 2, TRUE },    { 2, 0, 3, FALSE },
    };
    for (const Case& c : cases)
    {
        SiteInfoBlock site;
        memset(&site, 0, sizeof(site));
        strcpy(site.szCurrentServer[0], "行情");
        for (int i = 0; i < c.nServers; i++)
            site.cServerKinds[i] = 1;
        CCommSiteConfig config;
        ASSERT_TRUE(config.SaveSiteInfo(&site, m_pSettings->m_strCommIni.c_str()));
        EXPECT_EQ(c.bLast, IsLastLoginLink(c.nLink, c.nCount)) << c.nServers << " " << c.nLink << " " << c.nCount;
    }
}

TEST_F(FrameService, TheLoginUserIdAndPasswordComeFromTheLinksBlock)
{
    CString strOut = "old";
    EXPECT_EQ(&strOut, GetLoginUserId(&strOut, NULL));
    EXPECT_TRUE(strOut.IsEmpty());
    CCommConnection link;
    strcpy(link.GetBlock().szUserId, "tester");
    strcpy(link.GetBlock().szPassword, "secret");
    EXPECT_STREQ("tester", *GetLoginUserId(&strOut, &link));
    EXPECT_STREQ("secret", *GetLoginPassword(&strOut, &link));
    // A field filled to its end is cut at its size.
    memset(link.GetBlock().szUserId, 'u', sizeof(link.GetBlock().szUserId));
    EXPECT_EQ(64, GetLoginUserId(&strOut, &link)->GetLength());
    EXPECT_EQ(NULL, GetLoginPassword(NULL, &link));
}

TEST_F(FrameService, TheInformationStatusPageOpensOnlyWhenItsOptionIsOn)
{
    g_pfnShowInfoStatusPage = &NoteInfoPage;
    s_infoPages.clear();
    EXPECT_EQ(0, ApplyInfoStatusBarOption());
    WriteSettingFile("FilterMenu.cfg", "[选项]\r\n是否使用超文本状态条_资讯浏览=0\r\n"
                                       "是否使用超文本状态条_资讯浏览_URL=http://127.0.0.1/s\r\n");
    ApplyInfoStatusBarOption();
    EXPECT_TRUE(s_infoPages.empty());
    WriteSettingFile("FilterMenu.cfg", "[选项]\r\n是否使用超文本状态条_资讯浏览=1\r\n"
                                       "是否使用超文本状态条_资讯浏览_URL=http://127.0.0.1/s\r\n");
    ApplyInfoStatusBarOption();
    EXPECT_EQ((std::vector<std::string>{ "http://127.0.0.1/s" }), s_infoPages);
}

TEST_F(FrameService, CommunicationSettingsWithoutAQuoteLinkDoNothing)
{
    GetCommDataManager()->RemoveAllEntries();
    m_pFrame->OnCommSettings();
    m_pFrame->SendMessage(WM_COMMAND, 30046, 0);
    m_pFrame->DisconnectAll();
    short nOut = 7;
    EXPECT_EQ(0, m_pFrame->QueryLayout(1, 2, &nOut, 3, 4, 5, 6));
    EXPECT_EQ(0, nOut);
}

TEST_F(FrameService, TheProgramDataInitialisationBuildsTheFixedTablesAndTheListOfMarketTexts)
{
    WriteSettingFile("NegativeIndex.ini", "[SHOWVALUE]\r\n1100=sh.ini\r\n");
    m_pFrame->InitProgramDataOnce();
    EXPECT_TRUE(FindMarketTable(0x1400) != NULL);
    EXPECT_TRUE(FindMarketTable(0xF000) != NULL);
    EXPECT_EQ("1", std::string(GetMarketTextState("1100")));
    // The market-initialisation worker tells the open pages of new tables.
    EXPECT_TRUE(GetMarketInitHooks().pfnMarketTablesBuilt == &PostMarketTablesBuilt);
    FreeMarketTexts();
    SetMarketTablesNoticeWindow(NULL);
    ::DeleteFileA(GetSysPath(SYSPATH_SETTING) + "NegativeIndex.ini");
}

// The visited pages: each page name a frame takes, a repeat of the last one
// only once, the oldest going once more than twenty are kept; the page
// window list's command (29158) adds the name of the frame it brings up.
TEST_F(FrameService, TheVisitedPagesKeepTheLastNamesShown)
{
    CPageDefine define;
    for (int i = 0; i < 25; i++)
    {
        define.name.Format("看过的页%i", i);
        m_pFrame->SetPageDefine(define, FALSE);
        m_pFrame->SetPageDefine(define, FALSE);
    }
    RememberPageName(NULL, "没有页框");
    CStringArray names;
    GetVisitedPageNames(names);
    ASSERT_EQ(21, (int)names.GetSize());
    for (int i = 0; i < 21; i++)
    {
        CString strName;
        strName.Format("看过的页%i", i + 4);
        EXPECT_EQ(std::string(strName), std::string(names[i]));
    }
    RememberPageName(m_pFrame, "别的页");
    m_pFrame->SendMessage(WM_COMMAND, 29158, 0);
    GetVisitedPageNames(names);
    ASSERT_EQ(21, (int)names.GetSize());
    EXPECT_EQ("别的页", std::string(names[19]));
    EXPECT_EQ("看过的页24", std::string(names[20])) << "the frame brought up";
}

DWORD WINAPI AnswerBox(void* pText)
{
    *(std::string*)pText = testsupport::AnswerOwnMessageBox();
    return 0;
}

// An error text goes to the current page frame's notice window; with no
// page frame open, to a message box.
TEST_F(FrameService, ErrorTextsGoToTheNoticeWindowOfTheCurrentFrame)
{
    CWinApp app("FrameServiceNotice");
    app.m_pMainWnd = m_pMain;
    m_pMain->MDIActivate(m_pFrame);
    EXPECT_EQ(1, ShowErrorNotice("预警计算发生异常!"));
    ASSERT_EQ(1u, m_pFrame->m_prompts.size());
    EXPECT_EQ("错误提示...\r\n\r\n预警计算发生异常!", m_pFrame->m_prompts[0]);

    app.m_pMainWnd = NULL;
    std::string strBox;
    HANDLE hThread = ::CreateThread(NULL, 0, AnswerBox, &strBox, 0, NULL);
    EXPECT_EQ(0, ShowErrorNotice("列出预警数据发生异常!"));
    EXPECT_TRUE(testsupport::WaitForEnd(hThread, "the box answerer"));
    ::CloseHandle(hThread);
    EXPECT_EQ("列出预警数据发生异常!", strBox);
    EXPECT_EQ(1u, m_pFrame->m_prompts.size());
}

TEST_F(FrameService, ATakenPageNameStaysWithTheFrameThatHasIt)
{
    ServiceFrame* pSecond = new ServiceFrame;
    ASSERT_TRUE(pSecond->CMDIChildWnd::Create(NULL, "second", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                              CFrameWnd::rectDefault, m_pMain));
    CPageDefine define;
    define.name = "同名页";
    m_pFrame->SetPageDefine(define, FALSE);
    pSecond->SetPageDefine(define, FALSE);
    EXPECT_EQ(m_pFrame, FindPageFrameByName("同名页"));
    EXPECT_EQ(m_pFrame, RegisterPageFrameName("同名页", pSecond)) << "the first frame is returned";
    // A frame that takes another name leaves its old one; a name whose
    // frame has gone is free again.
    define.name = "新名页";
    m_pFrame->SetPageDefine(define, FALSE);
    EXPECT_EQ(nullptr, FindPageFrameByName("同名页"));
    EXPECT_EQ(m_pFrame, FindPageFrameByName("新名页"));
    m_pFrame->DestroyWindow();
    EXPECT_EQ(pSecond, RegisterPageFrameName("新名页", pSecond));
    EXPECT_EQ(pSecond, FindPageFrameByName("新名页"));
}

// The 窗口 menu's page-window list: one item per open page of the page-name
// registry, in its order, the active one checked; built again each time the
// menu opens; an item brings its page to the front.
TEST_F(FrameService, TheWindowMenuListsTheOpenPagesAndBringsTheChosenOneToTheFront)
{
    ServiceFrame* pSecond = new ServiceFrame;
    ASSERT_TRUE(pSecond->CMDIChildWnd::Create(NULL, "个股-模拟股份001", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                              CFrameWnd::rectDefault, m_pMain));
    CPageDefine define;
    define.name = "报价页";
    m_pFrame->SetPageDefine(define, FALSE);
    define.name = "个股页";
    pSecond->SetPageDefine(define, FALSE);
    m_pMain->MDIActivate(pSecond);
    ASSERT_EQ(pSecond, m_pMain->MDIGetActive());

    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, ID_WINDOW_CASCADE, "层叠(&C)");
    menu.AppendMenu(MF_SEPARATOR, 0, (LPCSTR)NULL);
    menu.AppendMenu(MF_STRING, PAGE_WINDOW_LIST, "无");
    // The menu's states as a menu bar asks for them when it opens.
    auto open = [&] {
        CCmdUI state;
        state.m_pMenu = &menu;
        state.m_nIndexMax = menu.GetMenuItemCount();
        for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; state.m_nIndex++)
        {
            state.m_nID = menu.GetMenuItemID(state.m_nIndex);
            if (state.m_nID != 0)
                state.DoUpdate(m_pFrame, TRUE);
        }
    };
    // The registry's order, with the texts each page is listed by.
    CPtrArray registered;
    GetRegisteredPageFrames(registered);
    std::vector<CString> expected;
    std::vector<CKqChildFrame*> order;
    for (INT_PTR i = 0; i < registered.GetSize(); i++)
    {
        CKqChildFrame* pFrame = (CKqChildFrame*)registered[i];
        if (pFrame != m_pFrame && pFrame != pSecond)
            continue;
        order.push_back(pFrame);
        CString strText;
        strText.Format(pFrame == pSecond ? "%d、[个股]模拟股份001" : "%d、报价页", (int)order.size());
        expected.push_back(strText);
    }
    ASSERT_EQ(2u, order.size()) << "both pages are registered";
    for (int nOpen = 0; nOpen < 2; nOpen++)
    {
        open();
        ASSERT_EQ(4u, menu.GetMenuItemCount()) << "the list replaced the placeholder, once (opened " << nOpen + 1 << ")";
        for (int i = 0; i < 2; i++)
        {
            CString strText;
            menu.GetMenuString(2 + i, strText, MF_BYPOSITION);
            EXPECT_EQ(expected[i], strText);
            EXPECT_EQ((UINT)(PAGE_WINDOW_FIRST + i), menu.GetMenuItemID(2 + i));
            EXPECT_EQ(order[i] == pSecond, (menu.GetMenuState(2 + i, MF_BYPOSITION) & MF_CHECKED) != 0);
        }
    }
    // The item of the page behind brings it to the front.
    const int nBehind = order[0] == m_pFrame ? 0 : 1;
    m_pFrame->SendMessage(WM_COMMAND, PAGE_WINDOW_FIRST + nBehind, 0);
    EXPECT_EQ(m_pFrame, m_pMain->MDIGetActive());
    EXPECT_EQ(CString("3、无"), CKqChildFrame::PageWindowItemText(3, "无横线的标题", "无"));
    EXPECT_EQ(CString("1、[分时]990001-副"), CKqChildFrame::PageWindowItemText(1, "分时-990001-副", "x"));
}
