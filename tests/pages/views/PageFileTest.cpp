// Page file nodes of the page views: the bytes of a single pane, the split
// geometry of two columns, files of older versions, unknown split kinds and
// class names, and nesting deeper than the reader allows.
#include "PageViewFixture.h"
#include <cstring>

using namespace pagetest;

namespace {

StockInfoRecord MakeRecord(long nKind, const char* pszCode, const char* pszName)
{
    StockInfoRecord record;
    record.lValue = nKind;
    record.key.wMarketType = 0x1101;
    memcpy(record.key.szCode, pszCode, strlen(pszCode) < 6 ? strlen(pszCode) : 6);
    record.SetName(pszName);
    return record;
}

} // namespace

TEST_F(PageViews, SinglePaneNodeIsExactlyTheseBytes)
{
    CViewCutPage* pView = MakeView<CViewCutPage>();
    ASSERT_NE(pView, nullptr);
    pView->m_record = MakeRecord(96, "600000", "浦发银行");
    pView->m_nPageType = 3;
    std::string bytes = Store([&](CArchive& ar) {
        ar << (WORD)1;
        PageFileVersion = PAGE_FILE_VERSION;
        ar << (WORD)PageFileVersion;
        pView->Serialize(ar);
    });
    Bytes expected;
    expected.u16(1).u16(PAGE_FILE_VERSION).i32(3).i32(0).record(96, 0, 0x1101, "600000", "浦发银行", true);
    expected.str("CViewCutPage").u8(0).i32(-1).u8(0).u16(0xFFFF);
    EXPECT_EQ(bytes, expected.s);

    CViewCutPage* pRead = MakeView<CViewCutPage>(AFX_IDW_PANE_FIRST + 1);
    EXPECT_EQ(0, Load(bytes, [&](CArchive& ar) {
        WORD wCount, wVersion;
        ar >> wCount >> wVersion;
        PageFileVersion = (short)wVersion;
        pRead->Serialize(ar);
    }));
    EXPECT_EQ(3, pRead->m_nPageType);
    EXPECT_EQ(0, pRead->m_nViewMode);
    EXPECT_EQ(0, memcmp(&pRead->m_record, &pView->m_record, sizeof(StockInfoRecord)));
    EXPECT_EQ(-1, pRead->m_nBoxId);
    // Written again, the same bytes.
    EXPECT_EQ(bytes, Store([&](CArchive& ar) {
        ar << (WORD)1 << (WORD)PAGE_FILE_VERSION;
        pRead->Serialize(ar);
    }));
}

TEST_F(PageViews, TwoColumnSplitKeepsSizesMinimumsAndRatio)
{
    // A two-column node whose panes hold nothing: two empty units.
    Bytes empty;
    empty.i32(0).i32(2).record(0, 0, 0, "", "", true).i32(0).i32(0).i32(0).i32(0).u16(0xFFFF).u8(0).u8(0);
    CViewCutPage* pView = MakeView<CViewCutPage>();
    ASSERT_NE(pView, nullptr);
    EXPECT_EQ(0, Load(empty.s, [&](CArchive& ar) { pView->Serialize(ar); }));
    ASSERT_TRUE(pView->HasSplitPanes());
    ST_SplitterWnd* pSplitter = pView->GetSplitter();
    pSplitter->SetColumnInfo(0, 300, 20);
    pSplitter->SetColumnInfo(1, 500, 30);
    *pSplitter->GetSplitRatio() = 0.4f;
    pSplitter->RecalcLayout();
    const DWORD dwCol1 = pSplitter->GetColumnEntry(1);
    const DWORD dwRow0 = pSplitter->GetRowEntry(0);
    EXPECT_EQ(30u, HIWORD(dwCol1));

    std::string bytes = Store([&](CArchive& ar) { pView->Serialize(ar); });
    // Page code, split kind 2, the record, then A..D.
    const size_t nGeometry = 8 + 4 + 4 + 2 + 1 + 32 + 24;
    ASSERT_GT(bytes.size(), nGeometry + 16);
    DWORD adw[4];
    memcpy(adw, bytes.data() + nGeometry, sizeof(adw));
    float fRatio = 0.4f;
    DWORD dwRatio;
    memcpy(&dwRatio, &fRatio, 4);
    EXPECT_EQ(ST_SplitterWnd::PackEntry(300, 20), adw[0]);
    EXPECT_EQ(dwRatio, adw[1]);
    EXPECT_EQ(dwCol1, adw[2]);
    EXPECT_EQ(dwRow0, adw[3]);

    CViewCutPage* pRead = MakeView<CViewCutPage>(AFX_IDW_PANE_FIRST + 1);
    EXPECT_EQ(0, Load(bytes, [&](CArchive& ar) { pRead->Serialize(ar); }));
    ASSERT_TRUE(pRead->HasSplitPanes());
    ST_SplitterWnd* pReadSplitter = pRead->GetSplitter();
    EXPECT_EQ(ST_SplitterWnd::PackEntry(300, 20), pReadSplitter->GetColumnEntry(0));
    EXPECT_EQ(dwCol1, pReadSplitter->GetColumnEntry(1));
    EXPECT_FLOAT_EQ(0.4f, *pReadSplitter->GetSplitRatio());
    // The panes read from a file are analysis units.
    EXPECT_TRUE(pRead->GetFirstPane()->IsKindOf(RUNTIME_CLASS(CKqSplitViewBase)));
    EXPECT_TRUE(pRead->GetSecondPane()->IsKindOf(RUNTIME_CLASS(CKqSplitViewBase)));
}

// Older versions and damaged nodes, read into a single view. Each file ends
// with a sentinel of four bytes that the node must leave unread.
TEST_F(PageViews, ReadsOlderVersionsAndDamagedNodes)
{
    const std::string sentinel = "ENDS";
    struct Case
    {
        const char* pszName;
        int nVersion;
        std::string node;
        int nSplitKind;
        long nBoxId;
    };
    auto pane = [](bool bExtra, bool bTable, const char* pszClass) {
        Bytes b;
        b.i32(0).i32(0).record(130, 0, 0x1101, "000001", "平安银行", bExtra).str(pszClass).u8(0).i32(29001);
        if (bTable)
            b.u8(0);
        return b.u16(7).s;
    };
    const Case cases[] = {
        { "version 0", 0, pane(false, false, "CViewCutPage"), 0, 29001 },
        { "version 2", 2, pane(true, false, "CViewCutPage"), 0, 29001 },
        { "unknown class", 4, pane(true, true, "CNoSuchPageView"), 0, 29001 },
        { "split kind 7", 4, Bytes().i32(0).i32(7).record(130, 0, 0x1101, "000001", "", true).s, 0, -1 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        CViewCutPage* pRead = MakeView<CViewCutPage>(AFX_IDW_PANE_FIRST + 2);
        PageFileVersion = (short)c.nVersion;
        EXPECT_EQ((int)sentinel.size(), Load(c.node + sentinel, [&](CArchive& ar) { pRead->Serialize(ar); }));
        EXPECT_EQ(c.nSplitKind, pRead->m_nViewMode);
        EXPECT_EQ(c.nBoxId, pRead->m_nBoxId);
        EXPECT_EQ(130, pRead->m_record.lValue);
        EXPECT_FALSE(pRead->HasSplitPanes());
        EXPECT_EQ(NULL, pRead->GetWindow(GW_CHILD)) << "no view made";
        pRead->DestroyWindow();
    }
}

TEST_F(PageViews, DeepNestingThrowsAnArchiveException)
{
    Bytes b;
    for (int i = 0; i < 40; i++)
        b.i32(0).i32(2).record(0, 0, 0, "", "", true).i32(0).i32(0).i32(0).i32(0).u16(0xFFFF).u8(1);
    CViewCutPage* pRead = MakeView<CViewCutPage>();
    bool bThrown = false;
    try
    {
        Load(b.s, [&](CArchive& ar) { pRead->Serialize(ar); });
    }
    catch (CArchiveException* pEx)
    {
        bThrown = true;
        pEx->Delete();
    }
    EXPECT_TRUE(bThrown);
    EXPECT_TRUE(::IsWindow(pRead->m_hWnd));
}

TEST_F(PageViews, AChartPageRecordWhosePageCannotBeMadeThrowsAnArchiveException)
{
    // A pane node flagged with a chart page's record: a table record's view
    // makes no chart page, nor does a view outside a page frame; the record's
    // length is then unknown, so the read stops rather than misreading.
    for (long nKind : { 130L, 96L })
    {
        SCOPED_TRACE(nKind);
        Bytes b;
        b.i32(0).i32(0).record(nKind, 0, 0x1101, "000001", "平安银行", true).str("").u8(1);
        b.i32(-1).u8(0).u16(1);
        CViewCutPage* pRead = MakeView<CViewCutPage>(AFX_IDW_PANE_FIRST + 3);
        PageFileVersion = PAGE_FILE_VERSION;
        bool bThrown = false;
        try
        {
            Load(b.s, [&](CArchive& ar) { pRead->Serialize(ar); });
        }
        catch (CArchiveException* pEx)
        {
            bThrown = true;
            pEx->Delete();
        }
        EXPECT_TRUE(bThrown);
        EXPECT_EQ(NULL, pRead->GetCurrentPage());
        pRead->DestroyWindow();
    }
}

TEST_F(PageViews, UnitWithoutTabsWritesNoClassAndItsOptions)
{
    CKqSplitViewBase* pUnit = MakeView<CKqSplitViewBase>();
    ASSERT_NE(pUnit, nullptr);
    pUnit->m_wUnitNumber = 3;
    pUnit->m_dwOptions = 0x4002;
    std::string bytes = Store([&](CArchive& ar) { pUnit->Serialize(ar); });
    Bytes expected;
    expected.i32(0).i32(0).record(0, 0, 0, "", "", true).str("").u8(0).i32(-1).u8(0).i32(0x4002).u8(0).u16(3);
    EXPECT_EQ(expected.s, bytes);

    CKqSplitViewBase* pRead = MakeView<CKqSplitViewBase>(AFX_IDW_PANE_FIRST + 1);
    EXPECT_EQ(0, Load(bytes, [&](CArchive& ar) { pRead->Serialize(ar); }));
    EXPECT_EQ(3, pRead->m_wUnitNumber);
    EXPECT_EQ(0x4002u, pRead->m_dwOptions);
}

// A page saved right after the side panel was split off reads back in step:
// the panes are written in the form the reader rebuilds them.
TEST_F(PageViews, SidePanelSplitReadsBackInStep)
{
    CViewCutPage* pView = MakeView<CViewCutPage>();
    pView->m_record = MakeRecord(130, "600000", "浦发银行");
    ASSERT_EQ(1, pView->Split(SPLIT_COLUMNS));
    std::string bytes = Store([&](CArchive& ar) { pView->Serialize(ar); });

    CViewCutPage* pRead = MakeView<CViewCutPage>(AFX_IDW_PANE_FIRST + 1);
    EXPECT_EQ(0, Load(bytes, [&](CArchive& ar) { pRead->Serialize(ar); }));
    ASSERT_TRUE(pRead->HasSplitPanes());
    int cx = 0, cxMin = 0;
    pRead->GetSplitter()->GetColumnInfo(1, cx, cxMin);
    EXPECT_EQ(SIDE_PANEL_WIDTH, cx);
    for (CViewCutPage* pPane : { pRead->GetFirstPane(), pRead->GetSecondPane() })
    {
        ASSERT_NE(pPane, nullptr);
        EXPECT_TRUE(pPane->IsKindOf(RUNTIME_CLASS(CKqSplitViewBase)));
        EXPECT_EQ(0, memcmp(&pPane->m_record, &pView->m_record, sizeof(StockInfoRecord)));
        EXPECT_NE(nullptr, pPane->GetTableBaseWnd()) << "the kind-130 record shows its table";
    }
    // Written again, the same bytes.
    EXPECT_EQ(bytes, Store([&](CArchive& ar) { pRead->Serialize(ar); }));
}
