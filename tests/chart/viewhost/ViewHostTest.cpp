// The view host: state after construction, periods, the stock list, page
// switching by page code through the page factory (stand-in pages), the
// page list and GoBack, the archive of its state.
#include "chart/trend/CutMajorIndexADLBBI.h"
#include "chart/trend/CutMajorIndexTrend.h"
#include "chart/ChartTestSupport.h"
#include "base/RunLog.h"
#include "fw/afxwin.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/viewhost/PageFactory.h"
#include "chart/viewhost/StandInPage.h"
#include "market/MarketTestData.h"
#include <gtest/gtest.h>

using namespace charttest;

namespace {

// Builds a switch request: the page code goes into lValue, the flags into lKindWord, and the
// market type and code together make the key. Without flags lKindWord is 0, so any value found
// there later was written by the host.
StockInfoRecord Record(int nCode, WORD wType, LPCSTR lpszCode, long lFlags = 0)
{
    StockInfoRecord record;
    record.lValue = nCode;
    record.lKindWord = lFlags;
    record.key = Key(wType, lpszCode);
    return record;
}

ChartPageClass ClassOf(CCutBase* pPage)
{
    if (dynamic_cast<CCutTechAnalysis*>(pPage) != NULL)
        return PAGE_CLASS_TECH_ANALYSIS;
    if (dynamic_cast<CCutMajorIndexTrend*>(pPage) != NULL)
        return PAGE_CLASS_INDEX_TREND;
    if (dynamic_cast<CCutMajorIndexADLBBI*>(pPage) != NULL)
        return PAGE_CLASS_INDEX_ADLBBI;
    CStandInPage* pStandIn = dynamic_cast<CStandInPage*>(pPage);
    return pStandIn != NULL ? pStandIn->GetPageClass() : PAGE_CLASS_COUNT;
}

// The host is tested with stand-in pages for the stock trend class too; the
// trend page has tests of its own.
CCutBase* CreateStandInTrend(const PageCreation& creation)
{
    return new CStandInPage(creation);
}

class ViewHost : public testing::Test
{
protected:
    void SetUp() override
    {
        AddStandardMarkets();
        // The creator table lies outside the host and outlasts the fixture, so TearDown has to set
        // the entry back to NULL.
        RegisterPageCreator(PAGE_CLASS_STOCK_TREND, &CreateStandInTrend);
    }
    void TearDown() override { RegisterPageCreator(PAGE_CLASS_STOCK_TREND, NULL); }
    // An empty string stands for "no current security", so a comparison in a test fails instead of
    // reading through null.
    CString CurrentCode()
    {
        StockEntry* pEntry = m_host.GetCurrentStock();
        return pEntry != NULL ? pEntry->GetCode() : CString();
    }
    // Switches as the page views do; the record as adjusted.
    StockInfoRecord Switch(int nCode, WORD wType, LPCSTR lpszCode, long lFlags = 0)
    {
        StockInfoRecord record = Record(nCode, wType, lpszCode, lFlags);
        // EXPECT and not ASSERT, because ASSERT returns without a value and this method must
        // return the record. The result 0 is also expected when no page could be allocated: the
        // failed allocation test comes through here.
        EXPECT_EQ(0, m_host.SwitchPage(&record, 1, 1, 0, 0));
        return record;
    }
    TestHost m_host;
};

} // namespace

TEST_F(ViewHost, StateAfterConstruction)
{
    CKqView host;
    EXPECT_EQ(0, host.GetPageType());
    EXPECT_TRUE(host.IsPageKind(1));
    // A mask of all ones shows the whole option word: bits 0x10 and 0x20 are set at the start and
    // no others.
    EXPECT_EQ(0x30, host.TestOptions(0xFFFFFFFF));
    EXPECT_EQ(nullptr, host.GetCurrentPage());
    RECT rect;
    host.GetViewRect(&rect);
    EXPECT_TRUE(IsRectEmpty(&rect));
    EXPECT_EQ(KEY_NOT_HANDLED, host.OnKey('A', 1, 0, 0));
    // Installed with the first view host.
    EXPECT_TRUE(g_pfnSubmitRequests != NULL);
    EXPECT_EQ(&m_host.m_main, GetPimMain(&m_host));
}

namespace {
int g_nTakenBatches = 0;
// Its address marks the hook as replaced or kept.
void TakeBatch(BYTE, CPtrArray*, CDWordArray*, CPtrArray*, int)
{
    g_nTakenBatches++;
}
} // namespace

// A submitter installed before (the program's, or another) stays when a
// view host is made: a page opening replaces no installed hook.
TEST_F(ViewHost, ANewViewHostKeepsTheInstalledSubmitter)
{
    // The hook is a global, so the old value is kept and put back at the end for the tests that
    // follow.
    const SubmitRequestsFn pfnKept = g_pfnSubmitRequests;
    g_pfnSubmitRequests = &TakeBatch;
    {
        // The host is made and destroyed inside the block, so the check below covers its
        // destructor as well.
        CKqView host;
    }
    EXPECT_TRUE(g_pfnSubmitRequests == &TakeBatch);
    g_pfnSubmitRequests = pfnKept;
}

TEST_F(ViewHost, PeriodsStepAroundNineAndFlagsFollowTheOptions)
{
    EXPECT_EQ(1, m_host.NextPeriod(9));
    EXPECT_EQ(9, m_host.PreviousPeriod(1));
    EXPECT_EQ(6, m_host.NextPeriod(5));
    EXPECT_EQ(6, m_host.PreviousPeriod(7));
    // 51 and 0 lie outside the ring from 1 to 9; both calls expect 6 for them.
    EXPECT_EQ(6, m_host.NextPeriod(51));
    EXPECT_EQ(6, m_host.PreviousPeriod(0));
    m_host.GetStockInfo()->lKindWord = 0x12340502;
    // The value -1 means the stored period: the low byte of 0x12340502 is 2, so the next one is 3.
    EXPECT_EQ(3, m_host.NextPeriod(-1));
    // The result is the second byte that was dropped, 0x0500 of 0x0502. The low word becomes
    // 0x0004, the third byte goes from 0x34 to 0x03, and the top byte 0x12 stays.
    EXPECT_EQ(0x0500, m_host.SetPeriod(4));
    EXPECT_EQ(0x12030004, m_host.GetStockInfo()->lKindWord);
    // With this option the top byte is cleared too and the third byte becomes 1: 0x12030004 turns
    // into 0x00010007 for period 7.
    m_host.AddOptions(VIEW_OPTION_SPECIAL, 0);
    m_host.SetPeriod(7);
    EXPECT_EQ(0x00010007, m_host.GetStockInfo()->lKindWord);
    EXPECT_EQ(7, m_host.GetPeriod());
}

TEST_F(ViewHost, StockListWrapsAndKeepsItsPosition)
{
    CPtrArray list;
    list.Add(Stock(0x1101, "600000"));
    list.Add(Stock(0x1101, "600001"));
    list.Add(Stock(0x1201, "000002"));
    StockInfoRecord record = Record(96, 0x1101, "600001");
    // The position -1 leaves the search to the host, which finds 600001 at index 1.
    EXPECT_EQ(1, m_host.SetStockList(&record, &list, -1));
    // Each call moves the stored position: forward from 1 to 2, forward again round the end to 0,
    // then back (direction 0) round the start to 2. The order of these three lines therefore
    // matters.
    EXPECT_EQ(CString("000002"), m_host.GetNeighbourStock(NULL, 1)->GetCode());
    EXPECT_EQ(CString("600000"), m_host.GetNeighbourStock(NULL, 1)->GetCode());
    EXPECT_EQ(CString("000002"), m_host.GetNeighbourStock(NULL, 0)->GetCode());
    // The same list again: the stored position, no search.
    EXPECT_EQ(2, m_host.SetStockList(&record, m_host.GetStockList(), -1));
}

TEST_F(ViewHost, SwitchPageTable)
{
    // 96 for the Shanghai index: its index kind 18, the index trend page.
    StockInfoRecord shown = Switch(96, 0x1100, "1A0001");
    // The host writes the adjusted code into the caller's record, which Switch returns.
    EXPECT_EQ(18, shown.lValue);
    EXPECT_EQ(9, m_host.GetPageType());
    EXPECT_EQ(PAGE_CLASS_INDEX_TREND, ClassOf(m_host.GetCurrentPage()));
    // The last record holds the adjusted code 18, not the 96 that was asked for.
    EXPECT_EQ(18, m_host.GetLastRecord().lValue);

    // With option 0x10000 the index keeps the trend page.
    m_host.AddOptions(VIEW_OPTION_INDEX_KEEPS_TREND, 0);
    shown = Switch(96, 0x1100, "1A0001");
    EXPECT_EQ(96, shown.lValue);
    EXPECT_EQ(3, m_host.GetPageType());
    EXPECT_EQ(PAGE_CLASS_STOCK_TREND, ClassOf(m_host.GetCurrentPage()));
    // The option must go before the next switch, which expects codes to be adjusted for an index
    // again.
    m_host.RemoveOptions(VIEW_OPTION_INDEX_KEEPS_TREND, 0);

    // The adjustment works both ways: 105 asked for an index becomes 36, and 36 asked for a stock
    // becomes 105 further down.
    shown = Switch(105, 0x1100, "1A0001");
    EXPECT_EQ(36, shown.lValue);
    EXPECT_EQ(5, m_host.GetPageType());
    shown = Switch(36, 0x1101, "600000");
    EXPECT_EQ(105, shown.lValue);
    EXPECT_EQ(4, m_host.GetPageType());
    EXPECT_EQ(PAGE_CLASS_TECH_ANALYSIS, ClassOf(m_host.GetCurrentPage()));
    EXPECT_EQ(CString("600000"), CurrentCode());

    // Code 35: the record is stored, nothing else.
    CCutBase* pBefore = m_host.GetCurrentPage();
    int nAfter = m_host.m_nAfterSwitch;
    // This has to be a copy, because the comparison after the switch reads the live record in the
    // host.
    StockInfoRecord last = m_host.GetLastRecord();
    StockInfoRecord record = Record(35, 0x1101, "600001");
    m_host.SwitchPage(&record, 1, 1, 0, 0);
    EXPECT_EQ(nAfter, m_host.m_nAfterSwitch);
    EXPECT_EQ(0, memcmp(&last, &m_host.GetLastRecord(), sizeof(last)));
    // The earlier page is no longer current. The host's two records now differ: GetStockInfo holds
    // code 35, while GetLastRecord still holds the switch to 600000.
    EXPECT_EQ(nullptr, m_host.GetCurrentPage());
    EXPECT_NE(nullptr, pBefore);
    EXPECT_EQ(35, m_host.GetStockInfo()->lValue);
}

TEST_F(ViewHost, MultiIndexPagesAreTwoReusedPagesAndADLBBIIsRebuilt)
{
    Switch(24, 0x1100, "1A0001");
    CCutBase* pFirst = m_host.GetCurrentPage();
    EXPECT_EQ(8, m_host.GetPageType());
    Switch(33, 0x1100, "1A0001");
    CCutBase* pSecond = m_host.GetCurrentPage();
    // Codes 24 and 33 each have a page of their own. The later switches return to the same two
    // pointers, even when 24 comes with another security.
    EXPECT_NE(pFirst, pSecond);
    Switch(24, 0x1100, "1A0002");
    EXPECT_EQ(pFirst, m_host.GetCurrentPage());
    Switch(33, 0x1100, "1A0001");
    EXPECT_EQ(pSecond, m_host.GetCurrentPage());

    Switch(21, 0x1100, "1A0001");
    EXPECT_EQ(7, m_host.GetPageType());
    // Ids are compared and not pointers, because a rebuilt page may be given the address of the
    // page it replaces.
    long lFirstId = m_host.GetCurrentPage()->GetId();
    Switch(21, 0x1100, "1A0001");
    EXPECT_NE(lFirstId, m_host.GetCurrentPage()->GetId());
    EXPECT_EQ(PAGE_CLASS_INDEX_ADLBBI, ClassOf(m_host.GetCurrentPage()));

    // Star field and Gann: built once.
    Switch(114, 0x1101, "600000");
    CCutBase* pStar = m_host.GetCurrentPage();
    EXPECT_EQ(15, m_host.GetPageType());
    Switch(114, 0x1101, "600001");
    EXPECT_EQ(pStar, m_host.GetCurrentPage());
}

TEST_F(ViewHost, FuturesTrendPageStartsWithPeriod51)
{
    Switch(96, 0x4501, "IF0001");
    EXPECT_EQ(3, m_host.GetPageType());
    // The request came with 0 in lKindWord, so the 51 was put in by the host; the page is created
    // with the same period.
    EXPECT_EQ(51, m_host.GetStockInfo()->lKindWord);
    CStandInPage* pPage = dynamic_cast<CStandInPage*>(m_host.GetCurrentPage());
    ASSERT_NE(nullptr, pPage);
    EXPECT_EQ(51, pPage->GetPeriod());
}

TEST_F(ViewHost, GoBackReturnsToThePreviousSecurity)
{
    EXPECT_EQ(0, m_host.GoBack());
    Switch(96, 0x1101, "600000");
    Switch(96, 0x1101, "600001");
    EXPECT_EQ(CString("600001"), CurrentCode());
    EXPECT_EQ(2, m_host.GetPageListCount());
    EXPECT_EQ(1, m_host.GoBack());
    EXPECT_EQ(CString("600000"), CurrentCode());
    // Going back takes the newest record off the list. The one that remains is the security on
    // show, so the next GoBack has nowhere to go, returns 0 and changes nothing.
    EXPECT_EQ(1, m_host.GetPageListCount());
    EXPECT_EQ(0, m_host.GoBack());
    EXPECT_EQ(CString("600000"), CurrentCode());

    // The list keeps at most 32 records.
    for (int i = 0; i < 40; i++)
        Switch(96, 0x1101, i % 2 ? "600000" : "600001");
    // The codes alternate, starting with one other than that on show, so each of the 40 switches
    // changes the security. Together with the record left from before, that is more than the list
    // holds.
    EXPECT_EQ(PAGE_LIST_LIMIT, m_host.GetPageListCount());
}

TEST_F(ViewHost, AFailedPageAllocationLogsAndLeavesNoPage)
{
    // Old entries are removed first, so that the texts searched for below can only come from this
    // switch.
    markettest::ClearRunLog();
    SetPageAllocationFails(TRUE);
    Switch(116, 0x1101, "600000");
    // The failure setting is not part of the host and must be taken back before anything else
    // builds a page.
    SetPageAllocationFails(FALSE);
    // The page type is set although no page exists, so a type other than 0 does not prove that
    // GetCurrentPage returns one.
    EXPECT_EQ(17, m_host.GetPageType());
    EXPECT_EQ(nullptr, m_host.GetCurrentPage());
    std::string strLog = markettest::ReadRunLog();
    EXPECT_NE(std::string::npos, strLog.find("DrawBaseLib")) << strLog;
    EXPECT_NE(std::string::npos, strLog.find("KqViewObj")) << strLog;
    EXPECT_NE(std::string::npos, strLog.find("1021")) << strLog;
    EXPECT_NE(std::string::npos, strLog.find("无可分配内存")) << strLog;
    // The next switch builds the page.
    Switch(116, 0x1101, "600000");
    EXPECT_NE(nullptr, m_host.GetCurrentPage());
}

namespace {
int s_nCreated = 0;
// Makes a plain CCutBase, which is none of the classes ClassOf knows, so PAGE_CLASS_COUNT in the
// test below marks a page built here.
CCutBase* CreateTestTrend(const PageCreation& creation)
{
    s_nCreated++;
    CCutBase* pPage = new CCutBase(NULL, 0, creation.pHost, 0);
    pPage->SetStock(creation.pEntry);
    return pPage;
}
} // namespace

TEST_F(ViewHost, RegisteredCreatorBuildsItsPageClass)
{
    RegisterPageCreator(PAGE_CLASS_STOCK_TREND, &CreateTestTrend);
    Switch(96, 0x1101, "600000");
    RegisterPageCreator(PAGE_CLASS_STOCK_TREND, NULL);
    EXPECT_EQ(1, s_nCreated);
    EXPECT_EQ(PAGE_CLASS_COUNT, ClassOf(m_host.GetCurrentPage()));
    EXPECT_EQ(CString("600000"), CurrentCode());
}

TEST_F(ViewHost, StateArchiveAndCurrentPage)
{
    Switch(96, 0x1101, "600001");
    m_host.SetViewMode(2);
    CMemFile file;
    {
        // The archive buffers its writes, and leaving the block closes it and flushes them. Only
        // then may the file be rewound and read.
        CArchive ar(&file, CArchive::store);
        // The state goes first because the load below reads the state alone and leaves the page's
        // bytes unread.
        m_host.SerializeState(ar);
        m_host.SerializeCurrentPage(ar);
    }
    file.SeekToBegin();
    TestHost loaded;
    {
        CArchive ar(&file, CArchive::load);
        loaded.SerializeState(ar);
    }
    EXPECT_EQ(3, loaded.GetPageType());
    EXPECT_EQ(2, loaded.GetViewMode());
    EXPECT_EQ(0, memcmp(m_host.GetStockInfo(), loaded.GetStockInfo(), sizeof(StockInfoRecord)));
}

TEST(StockInfoRecordArchive, TwelveValuesOnlyFromVersionOne)
{
    StockInfoRecord record;
    record.lValue = 96;
    record.lKindWord = 0x30001;
    record.key = Key(0x1101, "600000");
    record.SetName("名称");
    // The last of the twelve values is the one set, so a list cut short anywhere shows up.
    record.awValues[11] = 0x1234;
    for (int nVersion : {0, 1})
    {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            record.Serialize(ar, nVersion);
        }
        // Version 0 takes 49 bytes: 4 and 4 for the two longs, 9 for the key and 32 for the name.
        // Version 1 adds 24 for twelve values of two bytes, 73 in all.
        EXPECT_EQ(nVersion ? 4u + 4 + 2 + 7 + 32 + 24 : 4u + 4 + 2 + 7 + 32, (size_t)file.GetLength());
        file.SeekToBegin();
        StockInfoRecord loaded;
        CArchive ar(&file, CArchive::load);
        loaded.Serialize(ar, nVersion);
        EXPECT_EQ(96, loaded.lValue);
        EXPECT_EQ(0x30001, loaded.lKindWord);
        EXPECT_TRUE(loaded.key == record.key);
        EXPECT_EQ(0, memcmp(loaded.szName, record.szName, 32));
        // A version 0 file carries no values, so the loaded record must show 0 here.
        EXPECT_EQ(nVersion ? 0x1234 : 0, loaded.awValues[11]);
    }
}

TEST_F(ViewHost, EveryCreatorSurvivesAFailedAllocation)
{
    SetPageAllocationFails(TRUE);
    for (int nCode : {96, 105, 18, 21, 24, 34, 114})
    {
        // Codes 96, 105 and 114 are asked for a stock, the others for the index. One host takes
        // all the codes in turn, so a page left over from an earlier one would be noticed.
        StockInfoRecord record = Record(nCode, nCode == 105 || nCode == 114 || nCode == 96 ? 0x1101 : 0x1100,
                                        nCode == 105 || nCode == 114 || nCode == 96 ? "600000" : "1A0001");
        m_host.SwitchPage(&record, 1, 1, 0, 0);
        EXPECT_EQ(nullptr, m_host.GetCurrentPage()) << nCode;
        EXPECT_NE(0, m_host.GetPageType()) << nCode;
    }
    SetPageAllocationFails(FALSE);
    // Switches that got no page leave nothing in the page list.
    EXPECT_EQ(0, m_host.GetPageListCount());
}

TEST_F(ViewHost, SharedPagesAreBorrowedNeverReleased)
{
    // A local is destroyed before the fixture's m_host, so the lender dies first. By then
    // ReleasePages has made m_host let go of the borrowed pages.
    TestHost other;
    StockInfoRecord record = Record(96, 0x1101, "600000");
    other.SwitchPage(&record, 1, 1, 0, 0);
    CCutBase* pOthersTrend = other.GetCurrentPage();
    ASSERT_NE(nullptr, pOthersTrend);
    EXPECT_EQ(1, m_host.SharePagesFrom(&other));
    EXPECT_EQ(0, m_host.SharePagesFrom(NULL));
    // The borrowed trend page shows this host's switch.
    Switch(96, 0x1101, "600001");
    // The same pointer means that no second page was built. The borrowed page now holds 600001,
    // though its owner asked for 600000.
    EXPECT_EQ(pOthersTrend, m_host.GetCurrentPage());
    // This host's own K-line page is its own; releasing frees only that.
    Switch(105, 0x1101, "600001");
    CCutBase* pOwnKLine = m_host.GetCurrentPage();
    EXPECT_NE(nullptr, pOwnKLine);
    m_host.ReleasePages();
    EXPECT_EQ(nullptr, m_host.GetCurrentPage());
    // The other host's page is still whole.
    EXPECT_EQ(CString("600001"), pOthersTrend->GetStock()->GetCode());
    other.RemoveAllFigures();
}

TEST_F(ViewHost, StandInPagePaintsItsSecurity)
{
    Switch(96, 0x1101, "600000");
    CStandInPage* pPage = dynamic_cast<CStandInPage*>(m_host.GetCurrentPage());
    ASSERT_NE(nullptr, pPage);
    EXPECT_EQ(CString("N600000 600000 --"), pPage->GetText());
    CRect rect(0, 0, 240, 40);
    pPage->SetRect(&rect, NULL);
    CDC dc;
    dc.CreateCompatibleDC(NULL);
    CBitmap bitmap;
    // A new memory DC holds a monochrome bitmap of one pixel, so a 32-bit one is needed for the
    // pixels to be counted.
    bitmap.Attach(::CreateBitmap(240, 40, 1, 32, NULL));
    CBitmap* pOld = dc.SelectObject(&bitmap);
    // A bitmap created without bits has undefined contents; the black fill makes every other
    // colour count as ink.
    dc.FillSolidRect(&rect, RGB(0, 0, 0));
    pPage->Draw(&dc, 0, 0);
    int nInk = 0;
    for (int x = 0; x < 240; x++)
        for (int y = 0; y < 40; y++)
            nInk += ::GetPixel(dc.m_hDC, x, y) != RGB(0, 0, 0);
    // The bitmap is destroyed before the DC, being declared after it, and cannot be deleted while
    // it is selected.
    dc.SelectObject(pOld);
    // The bound is loose, out of 9600 pixels, because the amount of ink depends on the font.
    EXPECT_GT(nInk, 50);
}

namespace {
int g_nRecallHides = 0;
void CountRecallHide()
{
    g_nRecallHides++;
}
} // namespace

TEST_F(ViewHost, SwitchHidesTheHistoryRecallWindowUnlessPageKindTwo)
{
    g_pfnHideHistoryRecallWindow = CountRecallHide;
    // The counter is a global and starts from zero here, so the totals below are exact.
    g_nRecallHides = 0;
    Switch(105, 0x1101, "600000");
    EXPECT_EQ(1, g_nRecallHides);
    m_host.SetPageKind(2);
    Switch(96, 0x1101, "600000");
    // The count stays at 1, since this switch was made with page kind 2.
    EXPECT_EQ(1, g_nRecallHides);
    // Every switch outside kind 2 hides it, before the security is looked up.
    m_host.SetPageKind(1);
    StockInfoRecord record = Record(105, 0x1101, "999999");
    // The count rises although the code is 999999; the result of the call is left open, which
    // Switch would not do.
    m_host.SwitchPage(&record, 1, 1, 0, 0);
    EXPECT_EQ(2, g_nRecallHides);
    // The hook is a global and would go on calling this test's counter.
    g_pfnHideHistoryRecallWindow = NULL;
}
