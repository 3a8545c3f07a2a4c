// The page view's keys, typed commands, wheel, pan mode and page messages,
// with a page view in a page frame: what each key does to the view's record
// and which record a command opens.
#include <gtest/gtest.h>
#include "base/DragData.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "chart/objects/CutBase.h"
#include "chart/pageview/ViewCutPage.h"
#include "pages/KqChildFrame.h"
#include "pages/BoxCaptions.h"
#include "base/AdvanceFileCfg.h"
#include "chart/ChartTestSupport.h"
#include "support/TestFiles.h"
#include "base/SysPath.h"
#include "pages/PageFrames.h"
#include <string>
#include <vector>

// The program's own g_pfnViewAgainPrompt, put back after a test replaced it.
static const ViewAgainPromptFn s_pfnProgramViewAgainPrompt = g_pfnViewAgainPrompt;

// The program's own g_pfnViewPrompt, put back after a test replaced it.
static const ViewPromptFn s_pfnProgramViewPrompt = g_pfnViewPrompt;

namespace {

// A page view that records the pages it opens.
class RecordingPage : public CViewCutPage
{
public:
    // Entry i here and entry i of m_openedTypes belong to the same open. The record is copied, so
    // later changes to the view's record do not reach it.
    std::vector<StockInfoRecord> m_opened;
    std::vector<int> m_openedTypes;
    int m_nReloads = 0;
    // Counts without calling the base, so a test can tell whether a command made the view ask for
    // its data again.
    void ReloadData() override { m_nReloads++; }
    // Takes the place of the base's opening of a page: nothing is created, the third argument is
    // dropped, and the 1 returned tells the caller that the open succeeded.
    int OpenPageOfType(StockInfoRecord* pInfo, int nPageType, int) override
    {
        m_opened.push_back(*pInfo);
        m_openedTypes.push_back(nPageType);
        return 1;
    }
};

// A page frame that records the drag-data messages it gets.
class RecordingFrame : public CKqChildFrame
{
public:
    // The message's wParam and its text, copied into a std::string so that an entry does not
    // depend on the sender's buffer.
    std::vector<std::pair<WPARAM, std::string>> m_drags;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Only a drag-data message with a block behind lParam is recorded and ends here with 0. A
        // null lParam must not be read through, so it goes to the base like other messages.
        if (message == g_nMsgCompileDragData && lParam != 0)
        {
            m_drags.push_back({wParam, ((DragDataParam*)lParam)->szText});
            return 0;
        }
        return CKqChildFrame::WindowProc(message, wParam, lParam);
    }
};

// File-level because the prompt hooks are plain function pointers with no place for a fixture
// pointer. SetUp empties both lists, so a test sees only its own prompts.
std::vector<std::string> s_prompts;
std::vector<std::string> s_messages;
void RecordMessage(LPCSTR lpszText)
{
    s_messages.push_back(lpszText);
}
void RecordPrompt(LPCSTR lpszText, LPCSTR, LPCSTR lpszKey)
{
    // Text and key are joined with '|', so one string comparison covers both; the two middle
    // arguments are dropped.
    s_prompts.push_back(std::string(lpszText) + "|" + lpszKey);
}

class PageInput : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterProgramMessages();
        // A function-level static is initialised once per process, so the default display items
        // are set up for the first test only, although SetUp runs before each one.
        static bool s_bItems = GetDisplaySettings()->InitDefaultItems() != 0;
        (void)s_bItems;
        s_prompts.clear();
        s_messages.clear();
        // Both hooks are replaced before any window exists, so prompts raised from here on land in
        // the lists.
        g_pfnViewAgainPrompt = RecordPrompt;
        g_pfnViewPrompt = RecordMessage;
        charttest::AddStandardMarkets();
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW));
        m_pFrame = new RecordingFrame;
        // The qualified call runs CMDIChildWnd::Create itself, whatever Create the derived frame
        // class may have.
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CFrameWnd::rectDefault, m_pMain));
        // Not deleted in TearDown: MFC frames and views delete themselves once their windows are
        // destroyed, so destroying the main window is enough.
        m_pPage = new RecordingPage;
        ASSERT_TRUE(m_pPage->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), m_pFrame, 1001, NULL));
        m_pFrame->SetActiveView(m_pPage, FALSE);
        // Set by hand to the test's own frame; TearDown resets it before the windows go, so the
        // global does not point at a destroyed frame.
        LastCreatedPageFrame = m_pFrame;
    }
    void TearDown() override
    {
        g_pfnViewAgainPrompt = s_pfnProgramViewAgainPrompt;
        g_pfnViewPrompt = s_pfnProgramViewPrompt;
        LastCreatedPageFrame = NULL;
        // TearDown also runs after a failed ASSERT in SetUp, when the main window may be missing
        // or have no handle.
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        // The drag-data block is shared by the whole program, so text left by Type() would
        // otherwise reach the next test.
        GetDragData()->Clear();
    }
    // Starts from a fresh record so nothing of the previous step survives, then sets kind, flags
    // and market; the code is 600000 until a test overwrites it.
    void SetRecord(long nKind, DWORD dwFlags, WORD wMarket = 0x1101)
    {
        m_pPage->m_record = StockInfoRecord();
        m_pPage->m_record.lValue = nKind;
        m_pPage->m_record.lKindWord = (long)dwFlags;
        m_pPage->m_record.key.wMarketType = wMarket;
        // Six characters are copied without a terminating zero; tests that overwrite the code also
        // write exactly six.
        memcpy(m_pPage->m_record.key.szCode, "600000", 6);
    }
    // Calls the handler directly and not through the message queue, so the record can be checked
    // as soon as this returns.
    void Key(UINT nKey) { m_pPage->ProcessKey(nKey, 1, 0); }
    void Type(const char* psz)
    {
        // Typed text travels through the shared drag-data block: it is stored first, and Enter
        // then makes the view act on it.
        SetDragDataText(psz);
        Key(VK_RETURN);
    }
    // Counts the WM_KEYDOWN messages waiting for the view with this key. PM_REMOVE takes other
    // keys out as well, so each call starts from an empty queue and covers only what was posted
    // since the last one.
    int PostedKeys(UINT nKey)
    {
        int n = 0;
        MSG msg;
        while (::PeekMessage(&msg, m_pPage->m_hWnd, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE))
            n += msg.wParam == nKey ? 1 : 0;
        return n;
    }

    CMDIFrameWnd* m_pMain = NULL;
    RecordingFrame* m_pFrame = NULL;
    RecordingPage* m_pPage = NULL;
};

TEST_F(PageInput, PagingKeysCycleTheIndexKinds)
{
    // The kinds form a ring with gaps: 31 goes to 33, 34 wraps to 16, and paging up from 16
    // returns to 34.
    SetRecord(31, 0);
    Key(VK_NEXT);
    EXPECT_EQ(33, m_pPage->m_record.lValue);
    SetRecord(34, 0);
    Key(VK_NEXT);
    EXPECT_EQ(16, m_pPage->m_record.lValue);
    SetRecord(16, 0);
    Key(VK_PRIOR);
    EXPECT_EQ(34, m_pPage->m_record.lValue);
    // '/' cycles the market's indexes; a quote board is left alone.
    SetRecord(23, 0, 0x1101);
    Key(VK_DIVIDE);
    EXPECT_EQ(17, m_pPage->m_record.lValue);
    SetRecord(130, 0x8100);
    Key(VK_NEXT);
    EXPECT_EQ(130, m_pPage->m_record.lValue);
}

TEST_F(PageInput, FunctionKeysStepPeriodsAndToggleTrend)
{
    // The low word of the flags holds the period. F7 steps back from 1 and wraps to 9; F8 steps on
    // from 9 and wraps to 1.
    SetRecord(105, 1);
    Key(VK_F7);
    EXPECT_EQ(105, m_pPage->m_record.lValue);
    EXPECT_EQ(9, m_pPage->m_record.lKindWord & 0xFFFF);
    SetRecord(105, 9);
    Key(VK_F8);
    EXPECT_EQ(1, m_pPage->m_record.lKindWord & 0xFFFF);
    // The page frame's period entries: F8 with the page message's mark and
    // the period (日线图 on a daily chart stays there).
    for (int nPeriod : {6, 1, 7})
    {
        // Reset to period 6 on each pass, so the entry for 6 tests choosing the period already
        // shown, and 1 and 7 are reached from the same start.
        SetRecord(105, 6);
        m_pPage->ProcessKey(VK_F8, g_nMsgParentMsg & 0xFFFF, (UINT)nPeriod);
        EXPECT_EQ(nPeriod, m_pPage->m_record.lKindWord & 0xFFFF);
    }
    SetRecord(96, 0x3000);
    Key(VK_F5);
    EXPECT_EQ(105, m_pPage->m_record.lValue);
    EXPECT_EQ(6, m_pPage->m_record.lKindWord & 0xFF);
    // Works on the record the first F5 left, so the pair is a round trip: 96 to 105 with low byte
    // 6, then back to 96 with low byte 48.
    Key(VK_F5);
    EXPECT_EQ(96, m_pPage->m_record.lValue);
    EXPECT_EQ(48, m_pPage->m_record.lKindWord & 0xFF);
    // F6: the watch-list block.
    SetRecord(96, 0);
    Key(VK_F6);
    EXPECT_EQ(130, m_pPage->m_record.lValue);
    EXPECT_EQ(0x8300, m_pPage->m_record.lKindWord);
    EXPECT_STREQ("自选板块", m_pPage->m_record.GetName());
}

TEST_F(PageInput, TypedNumbers)
{
    // "1": the quote page of quick code 1.
    SetRecord(96, 48);
    Type("1");
    // ASSERT and not EXPECT, because the next lines index the first entry.
    ASSERT_EQ(1u, m_pPage->m_opened.size());
    EXPECT_EQ(26201, m_pPage->m_openedTypes[0]);
    EXPECT_EQ(130, m_pPage->m_opened[0].lValue);
    EXPECT_EQ(0x1101, m_pPage->m_opened[0].key.wMarketType);
    EXPECT_STREQ("", GetDragData()->szText);   // the block is cleared
    // "03": F3, the index ranking of kind 18.
    SetRecord(96, 48);
    // Unlike "1", this opens no page through OpenPageOfType's record; the view's own record
    // changes kind.
    Type("03");
    EXPECT_EQ(18, m_pPage->m_record.lValue);
    // "07": F7 to technical analysis.
    SetRecord(96, 48);
    Type("07");
    EXPECT_EQ(105, m_pPage->m_record.lValue);
    // An unknown single digit does nothing and clears the block.
    SetRecord(96, 48);
    Type("8");
    EXPECT_EQ(96, m_pPage->m_record.lValue);
    EXPECT_STREQ("", GetDragData()->szText);
}

// A quick number whose page is another one (a quote board, the ranking
// page) hands that page its record; the view keeps showing its own page and
// asks nothing (the keyboard wizard may have left its record without a
// security just before).
TEST_F(PageInput, QuickNumbersOfOtherPagesLeaveThePageAlone)
{
    // The flags of "80" and "8105" share the low word 0x14A; "8105" also carries 5 in the top
    // byte.
    const struct
    {
        const char* text;
        int page;
        long kind;
        long flags;
        WORD market;
    } cases[] = {
        {"80", 29856, 272, 0x14A, 0x1141},
        {"8105", 29856, 272, 0x0500014A, 0x1101},
        {"61", 26201, 272, 0x140, 0x1101},
        {"31", 26201, 272, 0x140, 0x120E},
    };
    for (const auto& c : cases)
    {
        // Each pass starts from an index record of kind 18 and empty recorders, so a leftover open
        // or reload cannot pass for this case's result.
        SetRecord(18, 0, 0x1100);
        memcpy(m_pPage->m_record.key.szCode, "1A0001", 6);
        m_pPage->m_opened.clear();
        m_pPage->m_openedTypes.clear();
        m_pPage->m_nReloads = 0;
        Type(c.text);
        ASSERT_EQ(1u, m_pPage->m_opened.size()) << c.text;
        EXPECT_EQ(c.page, m_pPage->m_openedTypes[0]) << c.text;
        EXPECT_EQ(c.kind, m_pPage->m_opened[0].lValue) << c.text;
        EXPECT_EQ(c.flags, m_pPage->m_opened[0].lKindWord) << c.text;
        EXPECT_EQ(c.market, m_pPage->m_opened[0].key.wMarketType) << c.text;
        // The view's kind must still be 18 and the reload count 0: the record went to the other
        // page and not into this view.
        EXPECT_EQ(18, m_pPage->m_record.lValue) << c.text;
        EXPECT_EQ(0, m_pPage->m_nReloads) << c.text << ": the page asked again";
        EXPECT_STREQ("", GetDragData()->szText) << c.text;
    }
}

TEST_F(PageInput, PageCommandMessage)
{
    SetRecord(96, 48);
    // The answer is a command number, 26203, while the opened record is kind 130 with flags
    // 0x8100.
    EXPECT_EQ(26203, m_pPage->SendMessage(WM_USER + 100, 1, 0));
    ASSERT_EQ(1u, m_pPage->m_opened.size());
    EXPECT_EQ(130, m_pPage->m_opened[0].lValue);
    EXPECT_EQ(0x8100, m_pPage->m_opened[0].lKindWord);
    EXPECT_EQ(0x1101, m_pPage->m_opened[0].key.wMarketType);
    // A value without a page answers -1 and opens nothing, so the count stays at 1.
    EXPECT_EQ(-1, m_pPage->SendMessage(WM_USER + 100, 4, 0));
    EXPECT_EQ(1u, m_pPage->m_opened.size());
    // 27321: the ranking page with flags 64 | 0x100.
    EXPECT_EQ(1, m_pPage->RunPageCommand(27321));
    // The second open of this test, hence index 1. Its flags, 64 | 0x100, are 0x140, the same as
    // the typed "61" gives.
    EXPECT_EQ(272, m_pPage->m_opened[1].lValue);
    EXPECT_EQ(64 | 0x100, m_pPage->m_opened[1].lKindWord);
}

TEST_F(PageInput, WheelOnATrendPagePagesWithWholeNotches)
{
    m_pPage->SetPageType(3);
    // Far outside the test's windows, yet -30000 still fits the signed 16-bit halves of lParam.
    CPoint ptAway(-30000, -30000);
    // One notch is 120, so 240 posts two VK_PRIOR. The keys are posted, not handled at once, which
    // is why the test counts them in the queue.
    m_pPage->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 240), MAKELPARAM(ptAway.x, ptAway.y));
    EXPECT_EQ(2, PostedKeys(VK_PRIOR));
    // Half a notch posts nothing and is not carried over: added to the -120 that follows, it would
    // leave -60 and no key.
    m_pPage->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 60), MAKELPARAM(ptAway.x, ptAway.y));
    EXPECT_EQ(0, PostedKeys(VK_PRIOR));
    // The delta is signed in the high word of wParam; the casts keep -120's 16 bits without
    // touching the low word.
    m_pPage->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(short)-120), MAKELPARAM(ptAway.x, ptAway.y));
    EXPECT_EQ(1, PostedKeys(VK_NEXT));
    // With page type 1 the same 240 posts no paging key.
    m_pPage->SetPageType(1);
    m_pPage->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 240), MAKELPARAM(ptAway.x, ptAway.y));
    EXPECT_EQ(0, PostedKeys(VK_PRIOR));
}

TEST_F(PageInput, PanMode)
{
    CCutBase* pPage = new CCutBase;
    m_pPage->AddFigure(pPage);
    // The figure is both in the view's list and its current page, so both links must be undone at
    // the end.
    m_pPage->m_pCurrentPage = pPage;
    // The message toggles: 5 answers switching pan mode on, 6 switching it off.
    EXPECT_EQ(5, m_pPage->SendMessage(WM_USER + 101, 0x8000, 0));
    ASSERT_EQ(1u, s_prompts.size());
    EXPECT_EQ("将切换到K线平移状态。\n可用Esc键返回到非平移状态!|K线平移状态", s_prompts[0]);
    EXPECT_TRUE(m_pPage->IsPageStyle(0x8000));
    // A right click with 0x20000 leaves pan mode.
    m_pPage->AddPageStyle(0x20000, 0);
    m_pPage->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(5, 5));
    EXPECT_FALSE(m_pPage->IsPageStyle(0x8000));
    EXPECT_FALSE(m_pPage->IsPageStyle(0x20000));
    // Pan mode on again, then off through the message.
    EXPECT_EQ(5, m_pPage->SendMessage(WM_USER + 101, 0x8000, 0));
    EXPECT_EQ(6, m_pPage->SendMessage(WM_USER + 101, 0x8000, 0));
    EXPECT_FALSE(m_pPage->IsPageStyle(0x8000));
    // The view lets go of the figure, as current page and then as list entry, before it is
    // destroyed; otherwise the view would keep a dangling pointer into TearDown.
    m_pPage->m_pCurrentPage = NULL;
    m_pPage->RemoveFigure(pPage);
    CKqBase::Destroy(pPage);
}

TEST(BoxCaptions, ByStyleAndMarket)
{
    // Market type, command and style together choose the caption; an empty one marks a combination
    // without a caption. For 0x1101 and 26201, style 4 has one and style 1 has none.
    struct Case { WORD wType; UINT nCommand; long nStyle; const char* pszCaption; } cases[] = {
        {0x1101, 30013, 0, "股票分时"},   {0x1100, 30013, 0, ""},          {0x1101, 30012, 0, "股票技术"},
        {0x5101, 30012, 2, "期货技术页"}, {0x4501, 30012, 0, "股指期货技术"}, {0x4401, 30013, 0, "黄金期货分时"},
        {0x2303, 30013, 0, "股证实时"},   {0x2301, 30013, 0, "港股指数"},   {0x8101, 30013, 4, "外汇大利市"},
        {0x1101, 26201, 4, "报价图"},     {0x1101, 26201, 1, ""},          {0x1101, 30014, 0, "资料"},
        {0x1101, 29999, 0, ""},
    };
    for (const Case& c : cases)
    {
        // A new string per case, so a caption from the case before cannot hide a missing one.
        CString str;
        EXPECT_EQ(c.pszCaption[0] != '\0' ? 1 : 0, GetBoxCaption(c.wType, c.nCommand, c.nStyle, str)) << c.wType;
        EXPECT_STREQ(c.pszCaption, str) << c.wType << " " << c.nCommand;
    }
    // Only %s is replaced by the code; %n and %d stay as they are.
    EXPECT_STREQ("http://x/600000%n%d.htm", FormatF10Text("http://x/%s%n%d.htm", "600000"));
}

// The client folder's pages (app/res/PageStore.ini, as the build installs
// them) name a page for every technical-analysis and trend caption.
TEST(BoxCaptions, EveryTechnicalAndTrendCaptionIsAPageOfTheClientFolder)
{
    const std::string strSource = testsupport::SourceTreeFile("app/res/PageStore.ini");
    ASSERT_FALSE(strSource.empty()) << "TORQU_TEST_DATA names the test's folder";
    // The source file is UTF-8, but the ANSI profile calls below look up GBK captions, so the text
    // is converted before it is written.
    const std::string strGbk = testsupport::Utf8ToGbk(testsupport::ReadWholeFile(strSource));
    ASSERT_FALSE(strGbk.empty()) << strSource;
    ::CreateDirectoryA(GetSysPath(SYSPATH_SETTING), NULL);
    const std::string strStore = std::string((LPCSTR)GetSysPath(SYSPATH_SETTING)) + "PageStore.cfg";
    ASSERT_TRUE(testsupport::WriteWholeFile(strStore, strGbk));
    // 0x1100 is absent because it has no trend caption, as the table in the test above shows.
    const WORD awTypes[] = {0x1101, 0x2303, 0x2301, 0x2101, 0x4101, 0x4501, 0x4401, 0x5101, 0x8101, 0x9101};
    int nCaptions = 0;
    for (long nStyle : {0L, 2L, 4L})
        for (UINT nCommand : {30012u, 30013u})
            for (WORD wType : awTypes)
            {
                CString strCaption;
                if (!GetBoxCaption(wType, nCommand, nStyle, strCaption))
                    continue;
                ++nCaptions;
                // The default 0 differs from both expected values, so a missing section or key
                // fails. The cast is needed because the call returns an unsigned number.
                EXPECT_EQ(-1, (int)GetPrivateProfileIntA(strCaption, "页面ID", 0, strStore.c_str()))
                    << (LPCSTR)strCaption << ": the quote page";
                EXPECT_EQ(1, (int)GetPrivateProfileIntA(strCaption, "不可覆盖", 0, strStore.c_str()))
                    << (LPCSTR)strCaption << ": the program's own";
            }
    // 3 styles x 2 commands x 10 types make 60, so no combination was skipped for want of a
    // caption.
    EXPECT_EQ(60, nCaptions);
    ::DeleteFileA(strStore.c_str());
}

TEST_F(PageInput, MissingBoxPageIsReported)
{
    GetDisplaySettings()->GetPageStyle().m_nStyleId = 0;
    SetRecord(96, 48, 0x1101);
    m_pPage->SendMessage(WM_COMMAND, 30013, 0);
    // Compares the whole list: exactly one message, naming the caption that market 0x1101 and
    // command 30013 give.
    EXPECT_EQ((std::vector<std::string>{"页面文件 [股票分时] 不存在,请重新建立！"}), s_messages);
}

TEST_F(PageInput, F10SendsTheSecurityLink)
{
    ::CreateDirectoryA(GetSysPath(SYSPATH_SETTING), NULL);
    // The section's key is the security code; the value holds a kind and an address separated by
    // '|'.
    ASSERT_TRUE(testsupport::WriteWholeFile(std::string(GetAdvanceFileCfgPath()),
                                            std::string("[1000-F10]\r\n600000=url|http://127.0.0.1/%s%n.htm\r\n")));
    SetRecord(96, 48, 0x1101);
    Key(VK_F10);
    ASSERT_EQ(1u, m_pFrame->m_drags.size());
    EXPECT_EQ(4115u, m_pFrame->m_drags[0].first);
    EXPECT_EQ("http://127.0.0.1/600000%n.htm", m_pFrame->m_drags[0].second);
    // A security without an entry sends nothing.
    SetRecord(96, 48, 0x1101);
    // Only the code changes, to one that has no line in the file; the count below must stay at 1.
    memcpy(m_pPage->m_record.key.szCode, "600001", 6);
    Key(VK_F10);
    EXPECT_EQ(1u, m_pFrame->m_drags.size());
    // F10 as the keyboard sends it, a system key: the same link.
    memcpy(m_pPage->m_record.key.szCode, "600000", 6);
    // Goes through the window's message handling, whereas Key() calls ProcessKey directly.
    m_pPage->SendMessage(WM_SYSKEYDOWN, VK_F10, 0x00440001);
    ASSERT_EQ(2u, m_pFrame->m_drags.size());
    EXPECT_EQ("http://127.0.0.1/600000%n.htm", m_pFrame->m_drags[1].second);
    ::DeleteFileA(GetAdvanceFileCfgPath());
}

}
