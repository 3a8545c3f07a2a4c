// The detail table page: its title bar, the detail table window of the
// record's kind, and the typed "03"/"04"/"05" + Enter that reach its grid as
// F3/F4/F5 (other numbers do not); F1 and F2 lead from the page's kind.
#include <gtest/gtest.h>
#include "base/DragData.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/common/ClientFolder.h"
#include "chart/ChartTestSupport.h"
#include "chart/pageview/PageViewRegistration.h"
#include "chart/views/ViewDetail.h"
#include "fw/WinApp.h"
#include "grid/KqGridTable.h"
#include "grid/detail/GridHisBuySellOrder.h"
#include "grid/tablewnd/TableBaseWnd.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include "pages/PageViewClasses.h"
#include "toolbars/SuperTitle.h"
#include "support/WindowCapture.h"
#include <memory>
#include <set>
#include <vector>

namespace {

// Holds the wParam and lParam of each WM_KEYDOWN the recorder catches. It sits at file scope
// because a window procedure has no argument through which a test could hand it a container.
std::vector<std::pair<UINT, LPARAM>> s_keys;
// The grid's own window procedure, kept while KeyRecorder stands in for it. The recorder forwards
// through it, and the test puts it back at the end.
WNDPROC s_pfnOldProc = NULL;
LRESULT CALLBACK KeyRecorder(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_KEYDOWN)
    {
        s_keys.push_back({(UINT)wParam, lParam});
        // The key stops here, so the grid never acts on it and the test sees only that it arrived.
        return 0;
    }
    return CallWindowProc(s_pfnOldProc, hWnd, nMsg, wParam, lParam);
}

// A detail page that records the detail pages F1 and F2 would open.
class RecordingDetail : public CViewDetail
{
public:
    std::vector<long> m_kinds;
    // Notes the kind carried in lValue and reports 1 without opening anything, so the page under
    // test stays in place for the next case.
    int OpenPageOfType(StockInfoRecord* pInfo, int, int) override
    {
        m_kinds.push_back(pInfo->lValue);
        return 1;
    }
};

// Gives each test a main frame with a 900 by 600 child frame inside it. The views are created in
// that child, so destroying the main frame takes them all down.
class ViewDetailPage : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterProgramMessages();
        // A function-local static is initialised once per process, so the default items are set up
        // by the first test only and shared by the later ones.
        static bool s_bItems = GetDisplaySettings()->InitDefaultItems() != 0;
        (void)s_bItems;
        charttest::AddStandardMarkets();
        RegisterChartPageViews();
        m_pApp.reset(new CWinApp("Torqu"));
        // The profile name is a C heap string, so the old one is released with free and the new
        // one made with _strdup. The new path lies in the test's own folder, which keeps profile
        // access away from a real ini file.
        free((void*)m_pApp->m_pszProfileName);
        m_pApp->m_pszProfileName = _strdup(CString(m_folder.Dir().c_str()) + "Torquelin.ini");
        m_pMain = new CMDIFrameWnd;
        ASSERT_TRUE(m_pMain->Create(NULL, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
        m_pApp->m_pMainWnd = m_pMain;
        m_pFrame = new CKqChildFrame;
        ASSERT_TRUE(m_pFrame->CMDIChildWnd::Create(NULL, "page", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                                   CRect(0, 0, 900, 600), m_pMain));
        s_keys.clear();
    }
    void TearDown() override
    {
        // TearDown also runs when an ASSERT in SetUp fails, so the main frame may be missing or
        // have no window yet. The frames are MFC windows that delete themselves when destroyed,
        // hence no delete here.
        if (m_pMain != NULL && m_pMain->m_hWnd != NULL)
            m_pMain->DestroyWindow();
        // The frame is gone by now, so the application must not keep its pointer while it is being
        // destroyed.
        m_pApp->m_pMainWnd = NULL;
        GetDragData()->Clear();
        m_pApp.reset();
    }
    // Returns NULL if the window can't be created, so callers assert on the result first. The view
    // belongs to its window and is not deleted by the tests.
    RecordingDetail* MakeView()
    {
        RecordingDetail* pView = new RecordingDetail;
        if (!pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 500), m_pFrame, 1001, NULL))
            return NULL;
        m_pFrame->SetActiveView(pView, FALSE);
        // No document template builds this page, so the initial update is sent by hand.
        // SendMessage finishes it before the view is returned.
        pView->SendMessage(WM_INITIALUPDATE);
        return pView;
    }
    static StockInfoRecord Record(long lKind, WORD wType, LPCSTR lpszCode)
    {
        StockInfoRecord record;
        record.lValue = lKind;
        record.key = charttest::Key(wType, lpszCode);
        return record;
    }

    // Declared before m_pApp and therefore destroyed after it, so the folder outlives the
    // application whose profile path points into it.
    ClientFolder m_folder;
    std::unique_ptr<CWinApp> m_pApp;
    CMDIFrameWnd* m_pMain = NULL;
    CKqChildFrame* m_pFrame = NULL;
};

} // namespace

TEST_F(ViewDetailPage, TypedNumbersReachTheGridAsFunctionKeys)
{
    RecordingDetail* pView = MakeView();
    ASSERT_NE(nullptr, pView);
    CSuperTitle* pTitle = DYNAMIC_DOWNCAST(CSuperTitle, pView->GetSuperTitle());
    ASSERT_NE(nullptr, pTitle);
    EXPECT_EQ(pTitle, pView->GetSuperTitle()) << "made on the first request and kept";

    StockInfoRecord record = Record(0x68, 0x1101, "600000");
    pView->m_record = record;
    CTableBaseWnd* pTable = pView->ShowTable(&record);
    ASSERT_NE(nullptr, pTable);
    CKqGridTable* pGrid = pView->GetDetailGrid();
    ASSERT_NE(nullptr, pGrid);
    EXPECT_NE(nullptr, dynamic_cast<CGridHisBuySellOrder*>(pGrid)) << "kind 0x68 is the bid and ask detail";
    // The grid window exists only after ShowTable, so the recorder goes in here. It hooks the grid
    // and not the view, so a key the view keeps to itself is not recorded.
    s_pfnOldProc = (WNDPROC)SetWindowLongPtr(pGrid->m_hWnd, GWLP_WNDPROC, (LONG_PTR)KeyRecorder);
    const struct
    {
        const char* pszText;
        UINT nGridKey;   // 0: none reaches the grid
    } aCases[] = {{"04", VK_F4}, {"03", VK_F3}, {"05", VK_F5}, {"06", 0}, {"02", 0}};
    for (const auto& c : aCases)
    {
        s_keys.clear();
        SetDragDataText(c.pszText);
        // For "04" this Enter must end as one recorded pair, VK_F4 with WIZARD_KEY_DATA. No
        // message loop runs before the checks, so the key has to reach the grid before SendMessage
        // returns.
        pView->SendMessage(WM_KEYDOWN, VK_RETURN, WIZARD_KEY_DATA);
        if (c.nGridKey == 0)
        {
            EXPECT_TRUE(s_keys.empty()) << c.pszText;
            continue;
        }
        // Catches a key delivered twice and guards the s_keys[0] reads below.
        ASSERT_EQ(1u, s_keys.size()) << c.pszText;
        EXPECT_EQ(c.nGridKey, s_keys[0].first) << c.pszText;
        EXPECT_EQ((LPARAM)WIZARD_KEY_DATA, s_keys[0].second) << c.pszText;
    }
    SetWindowLongPtr(pGrid->m_hWnd, GWLP_WNDPROC, (LONG_PTR)s_pfnOldProc);
}

TEST_F(ViewDetailPage, F1AndF2LeadFromThePageKind)
{
    RecordingDetail* pView = MakeView();
    ASSERT_NE(nullptr, pView);
    // The destination depends on more than the key: F1 leads to 0x65 from kind 0x24 with 600000,
    // but to 0x66 from kind 0x61 with 1A0001.
    const struct
    {
        long lKind;
        WORD wType;
        const char* pszCode;
        UINT nKey;
        long lOpened;   // 0: nothing opened
    } aCases[] = {
        {0x24, 0x1101, "600000", VK_F1, 0x65}, {0x24, 0x1100, "1A0001", VK_F2, 0x67},
        {0x61, 0x1101, "600000", VK_F2, 0x62}, {0x61, 0x1100, "1A0001", VK_F1, 0x66},
        {0x90, 0x1101, "600000", VK_F1, 0},
    };
    for (const auto& c : aCases)
    {
        pView->m_kinds.clear();
        const StockInfoRecord record = Record(c.lKind, c.wType, c.pszCode);
        // The key only selects which method is called; no key message is sent. The kind reached is
        // read from the record that method passes to OpenPageOfType.
        const int nShown = c.nKey == VK_F1 ? pView->ShowTickDetail(&record) : pView->ShowPriceDistribution(&record);
        if (c.lOpened == 0)
        {
            EXPECT_EQ(0, nShown) << c.lKind;
            EXPECT_TRUE(pView->m_kinds.empty()) << c.lKind;
            continue;
        }
        ASSERT_EQ(1u, pView->m_kinds.size()) << c.lKind << " " << c.pszCode;
        EXPECT_EQ(c.lOpened, pView->m_kinds[0]) << c.lKind << " " << c.pszCode;
    }
}

// Every detail table names itself and its security in the page's title
// strip when it is made, and the strip paints the text.
TEST_F(ViewDetailPage, TheTitleStripNamesEachDetailTableAndItsSecurity)
{
    RecordingDetail* pView = MakeView();
    ASSERT_NE(nullptr, pView);
    CSuperTitle* pTitle = DYNAMIC_DOWNCAST(CSuperTitle, pView->GetSuperTitle());
    ASSERT_NE(nullptr, pTitle);
    // The second row changes the security as well as the kind, so a title that kept the earlier
    // code would fail. Kind 0x68 has its own test because its title depends on the day.
    const struct
    {
        long lKind;
        WORD wType;
        const char* pszCode;
        const char* pszTitle;
    } aCases[] = {
        { 0x61, 0x1101, "600000", "N600000[600000]-成交明细" },
        { 0x62, 0x1101, "600001", "N600001[600001]-分价表" },
        { 0x65, 0x1101, "600000", "N600000[600000]-日线成交明细" },
        { 0x66, 0x1100, "1A0001", "N1A0001[1A0001]-大盘一分钟成交明细" },
        { 0x67, 0x1100, "1A0001", "N1A0001[1A0001]-大盘五分钟成交明细" },
    };
    for (const auto& c : aCases)
    {
        StockInfoRecord record = Record(c.lKind, c.wType, c.pszCode);
        pView->m_record = record;
        ASSERT_NE(nullptr, pView->ShowTable(&record)) << c.pszTitle;
        ASSERT_NE(nullptr, pView->GetDetailGrid()) << c.pszTitle;
        // pTitle was fetched once before the loop, so the same strip has to take on each new
        // title.
        EXPECT_EQ(CString(c.pszTitle), pTitle->GetTitle());
    }
    testsupport::RepaintAndWait(pTitle->m_hWnd);
    int cx = 0, cy = 0;
    const std::vector<DWORD> pixels = testsupport::CaptureWindow(pTitle->m_hWnd, false, cx, cy);
    ASSERT_FALSE(pixels.empty());
    // A strip filled with a single colour would give a set of size 1; drawn text adds at least one
    // more.
    EXPECT_GE(std::set<DWORD>(pixels.begin(), pixels.end()).size(), 2u) << "the strip shows its text";
}

// The bid and ask detail names its day in the page's title strip: the
// security and "今日买卖盘明细", a past day by its date; the strip paints it.
TEST_F(ViewDetailPage, TheTitleStripNamesTheBidAndAskDetailOfItsDay)
{
    RecordingDetail* pView = MakeView();
    ASSERT_NE(nullptr, pView);
    CSuperTitle* pTitle = DYNAMIC_DOWNCAST(CSuperTitle, pView->GetSuperTitle());
    ASSERT_NE(nullptr, pTitle);
    StockInfoRecord record = Record(0x68, 0x1101, "600000");
    pView->m_record = record;
    ASSERT_NE(nullptr, pView->ShowTable(&record));
    CGridHisBuySellOrder* pGrid = dynamic_cast<CGridHisBuySellOrder*>(pView->GetDetailGrid());
    ASSERT_NE(nullptr, pGrid);
    EXPECT_EQ(CString("N600000[600000]-今日买卖盘明细"), pTitle->GetTitle());

    testsupport::RepaintAndWait(pTitle->m_hWnd);
    int cx = 0, cy = 0;
    const std::vector<DWORD> pixels = testsupport::CaptureWindow(pTitle->m_hWnd, false, cx, cy);
    ASSERT_FALSE(pixels.empty());
    EXPECT_GE(std::set<DWORD>(pixels.begin(), pixels.end()).size(), 2u) << "the strip shows its text";

    // ShowTable is not called again, so the new title has to come from the grid's handling of this
    // command.
    pGrid->OnTableCommand(HIS_BOOK_PREVIOUS_DAY);
    // The date depends on when the test runs, so the expected text is built from the grid's own
    // day title.
    EXPECT_EQ("N600000[600000]-" + pGrid->GetDayTitle(), pTitle->GetTitle());
    // Without this check, a command that left the day unchanged would still pass the comparison
    // above.
    EXPECT_NE(CString("今日买卖盘明细"), pGrid->GetDayTitle());
}

// The finance analysis page (26025) is a registered page view of its own
// that paints nothing; the small placeholder view takes no data, makes no
// request, keeps every security and never switches its page.
TEST_F(ViewDetailPage, TheFinanceAnalysisAndThePlaceholderViewsDoTheirLittle)
{
    CRuntimeClass* pFinance = FindViewClass("CViewFinanceAnalysis");
    ASSERT_NE(nullptr, pFinance);
    EXPECT_FALSE(IsPlaceholderViewClass(pFinance));
    EXPECT_TRUE(pFinance->IsDerivedFrom(RUNTIME_CLASS(CViewCutPage)));
    // CreateObject builds the view from its runtime class alone, and the downcast gives NULL if
    // the object is of another type.
    CViewCutPage* pView = DYNAMIC_DOWNCAST(CViewCutPage, pFinance->CreateObject());
    ASSERT_NE(nullptr, pView);
    ASSERT_TRUE(pView->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), m_pFrame, 1002, NULL));
    pView->SendMessage(WM_INITIALUPDATE);
    EXPECT_EQ(nullptr, pView->GetCurrentPage()) << "its windows come from the page file";

    CRuntimeClass* pSmallClass = FindViewClass("CViewXHSSmall");
    ASSERT_NE(nullptr, pSmallClass);
    EXPECT_FALSE(IsPlaceholderViewClass(pSmallClass));
    CViewCutPage* pSmall = DYNAMIC_DOWNCAST(CViewCutPage, pSmallClass->CreateObject());
    ASSERT_NE(nullptr, pSmall);
    // Placed to the right of the first view and under its own ID, since both are children of the
    // same frame at once.
    ASSERT_TRUE(pSmall->Create(NULL, NULL, WS_CHILD | WS_VISIBLE, CRect(300, 0, 500, 200), m_pFrame, 1003, NULL));
    pSmall->SendMessage(WM_INITIALUPDATE);
    StockInfoRecord record = Record(105, 0x1101, "600000");
    EXPECT_EQ(0, pSmall->SwitchPage(&record, 1, 1, 0, 0));
    EXPECT_EQ(nullptr, pSmall->GetCurrentPage()) << "no page switched to";
    // The one call here that answers 1: the security is accepted, while the page, data and request
    // calls answer 0.
    EXPECT_EQ(1, pSmall->ChangeStock(charttest::Stock(0x1101, "600000"), 0, 0, NULL));
    EXPECT_EQ(0, pSmall->DispatchData(0, 0));
    // Starts at a nonzero value so that the 0 checked below proves the call wrote the length
    // itself.
    short nLength = 5;
    EXPECT_EQ(0, pSmall->MakePageRequest(0, 0, &nLength, 0, 0, 0, 0));
    EXPECT_EQ(0, nLength);
}
