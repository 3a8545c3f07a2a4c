// The tabbed view container: the strip shown from two tabs on, closing and
// cycling tabs, the security relayed to its views (mapped through
// StockToStock.ini for the active one), and its content record.
#include <gtest/gtest.h>
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/SysPath.h"
#include "chart/ChartTestSupport.h"
#include "chart/pageview/KqTabManagerView.h"
#include "pages/KqChildFrame.h"
#include "pages/KqDoc.h"
#include "pages/PageFrames.h"
#include "pages/PageViewClasses.h"
#include "support/TestFiles.h"
#include <fstream>
#include <vector>

namespace {

// The window's own visible style (its frame is not shown in the test).
bool Shown(CWnd* pWnd)
{
    return (pWnd->GetStyle() & WS_VISIBLE) != 0;
}

// A page view that records the securities it is given.
class StockPage : public CViewCutPage
{
    DECLARE_DYNCREATE(StockPage)
public:
    std::vector<std::string> m_codes;
    int ChangeStock(StockEntry* pEntry, int, int, CPtrArray*) override
    {
        char sz[7];
        m_codes.push_back(pEntry != NULL ? StockCodeText(pEntry->m_key, sz) : "null");
        return 1;
    }
};
IMPLEMENT_DYNCREATE(StockPage, CViewCutPage)

class RecordingContainer : public CKqTabManagerView
{
public:
    int m_nLastClosed = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_TABVIEW_LAST_CLOSED)
            ++m_nLastClosed;
        return CKqTabManagerView::WindowProc(message, wParam, lParam);
    }
};

class TabContainer : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterProgramMessages();
        static bool s_bItems = GetDisplaySettings()->InitDefaultItems() != 0;
        (void)s_bItems;
        charttest::AddStandardMarkets();
        RegisterPageViewClass(RUNTIME_CLASS(StockPage));
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW));
        m_pFrame = new CKqChildFrame;
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CFrameWnd::rectDefault, m_pMain));
        m_pView = new RecordingContainer;
        ASSERT_TRUE(m_pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), m_pFrame, 1001, NULL));
        ASSERT_NE(nullptr, m_pView->GetTabBar());
        LastCreatedPageFrame = m_pFrame;
    }
    void TearDown() override
    {
        LastCreatedPageFrame = NULL;
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        CKqTabManagerView::ResetStockMap();
    }
    StockPage* AddPage(const char* pszText)
    {
        return (StockPage*)m_pView->CreateTabView(RUNTIME_CLASS(StockPage), pszText);
    }

    CMDIFrameWnd* m_pMain = NULL;
    CKqChildFrame* m_pFrame = NULL;
    RecordingContainer* m_pView = NULL;
};

TEST_F(TabContainer, StripShowsFromTwoTabsAndTabsCycle)
{
    StockPage* pFirst = AddPage("走势");
    ASSERT_NE(nullptr, pFirst);
    EXPECT_FALSE(Shown(m_pView->GetTabBar()));
    EXPECT_EQ(0, m_pView->m_dwOptions & TABVIEW_BAR_SHOWN);
    StockPage* pSecond = AddPage("走势");
    ASSERT_NE(nullptr, pSecond);
    EXPECT_TRUE(Shown(m_pView->GetTabBar()));
    EXPECT_NE(0u, m_pView->m_dwOptions & TABVIEW_BAR_SHOWN);
    // Equal texts are numbered.
    EXPECT_STREQ("走势:1", m_pView->GetTabBar()->GetTabItem(0)->m_strText);
    EXPECT_STREQ("走势:2", m_pView->GetTabBar()->GetTabItem(1)->m_strText);
    EXPECT_EQ(pSecond, m_pView->GetActiveView());
    EXPECT_FALSE(Shown(pFirst));
    // Keypad + on the last tab selects the first; - wraps back.
    m_pView->SendMessage(WM_KEYDOWN, VK_ADD, 0);
    EXPECT_EQ(0, m_pView->GetTabBar()->GetCurSel());
    EXPECT_EQ(pFirst, m_pView->GetActiveView());
    EXPECT_TRUE(Shown(pFirst));
    m_pView->SendMessage(WM_KEYDOWN, VK_SUBTRACT, 0);
    EXPECT_EQ(pSecond, m_pView->GetActiveView());
    // A double click (close request) with two views closes the tab.
    CoolTabNotify notify = {-2, m_pView->GetTabBar()};
    m_pView->SendMessage(g_nMsgTabActiveChange, 1, (LPARAM)&notify);
    EXPECT_EQ(1, m_pView->GetViewCount());
    EXPECT_EQ(pFirst, m_pView->GetActiveView());
    EXPECT_FALSE(Shown(m_pView->GetTabBar()));
    // With one view a double click closes nothing.
    m_pView->SendMessage(g_nMsgTabActiveChange, 0, (LPARAM)&notify);
    EXPECT_EQ(1, m_pView->GetViewCount());
    // Closing the only tab tells the container.
    EXPECT_EQ(0, m_pView->CloseActiveTab());
    EXPECT_EQ(1, m_pView->m_nLastClosed);
    EXPECT_EQ(0, m_pView->GetViewCount());
    EXPECT_EQ(0, m_pView->GetTabBar()->GetItemCount());
}

TEST_F(TabContainer, SecuritiesReachTheViewsMappedForTheActiveOne)
{
    ::CreateDirectoryA(GetSysPath(SYSPATH_SETTING), NULL);
    ASSERT_TRUE(testsupport::WriteWholeFile(std::string(GetSysPath(SYSPATH_SETTING)) + "StockToStock.ini",
                               std::string("[code]\r\n1101.600000=1201.000002\r\n")));
    StockPage* pFirst = AddPage("甲");
    StockPage* pSecond = AddPage("乙");
    m_pView->m_dwOptions |= TABVIEW_MAP_STOCKS;
    // Both ways: 600000 shows 000002 in the active view, the other view
    // gets the security itself.
    m_pView->ChangeStock(charttest::Stock(0x1101, "600000"), 0, 0, NULL);
    EXPECT_EQ((std::vector<std::string>{"600000"}), pFirst->m_codes);
    EXPECT_EQ((std::vector<std::string>{"000002"}), pSecond->m_codes);
    m_pView->ChangeStock(charttest::Stock(0x1201, "000002"), 0, 0, NULL);
    EXPECT_EQ("600000", pSecond->m_codes.back());
    // A security the file does not name reaches the active view unmapped.
    m_pView->ChangeStock(charttest::Stock(0x1101, "600001"), 0, 0, NULL);
    EXPECT_EQ("600001", pSecond->m_codes.back());
    // An index reaches only the active view.
    const size_t nFirst = pFirst->m_codes.size();
    m_pView->ChangeStock(charttest::Stock(0x1100, "1A0001"), 0, 0, NULL);
    EXPECT_EQ(nFirst, pFirst->m_codes.size());
    EXPECT_EQ("1A0001", pSecond->m_codes.back());
    ::DeleteFileA(GetSysPath(SYSPATH_SETTING) + "StockToStock.ini");
}

TEST_F(TabContainer, ContentRecordHoldsFlagsAndTheStrip)
{
    AddPage("甲");
    AddPage("乙");
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        m_pView->SerializeContent(ar);
    }
    CMemFile plain;
    {
        CArchive ar(&plain, CArchive::store);
        CViewCutPage page;
        page.CViewCutPage::SerializeContent(ar);
    }
    const ULONGLONG nBase = plain.GetLength();
    ASSERT_GT(file.GetLength(), nBase + 5);
    std::vector<BYTE> bytes((size_t)file.GetLength());
    file.SeekToBegin();
    file.Read(bytes.data(), (UINT)bytes.size());
    LONG lFlags = 0;
    memcpy(&lFlags, &bytes[(size_t)nBase], 4);
    EXPECT_EQ((LONG)m_pView->m_dwOptions, lFlags);
    EXPECT_EQ(1, bytes[(size_t)nBase + 4]);   // a strip follows
    EXPECT_EQ(1, bytes[(size_t)nBase + 5]);   // the strip: more than one tab
    // Read back into a second container: the stored tab view is rebuilt.
    RecordingContainer* pOther = new RecordingContainer;
    ASSERT_TRUE(pOther->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), m_pFrame, 1002, NULL));
    file.SeekToBegin();
    {
        CArchive ar(&file, CArchive::load);
        pOther->SerializeContent(ar);
    }
    EXPECT_EQ(1, pOther->GetViewCount());
    EXPECT_TRUE(pOther->GetViewAt(0)->IsKindOf(RUNTIME_CLASS(StockPage)));
}

}
