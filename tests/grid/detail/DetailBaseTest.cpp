// The detail table base in a page frame: pages filled from the records in
// side-by-side blocks, the heading sort, Esc, the side-by-side layout rule,
// the container's kind table and the grid-base hooks it relies on.
#include "tests/grid/TableWndTestSupport.h"
#include "grid/detail/GridTableDetailBase.h"
#include "grid/detail/GridHisBuySellOrder.h"
#include "grid/detail/GridTrendDetail.h"
#include "base/CommEventRecord.h"
#include <algorithm>

GRID_TEST_APP()

using namespace tablewndtest;

namespace {

// A detail table over a list of numbers: column 时间 shows the number,
// 成交价 its double; sorting orders the list by the number.
class CNumberDetail : public CGridTableDetailBase
{
public:
    explicit CNumberDetail(CWnd* pOwner = NULL) : CGridTableDetailBase(pOwner) {}
    int InitColumns(LPCSTR lpszSet) override
    {
        RemoveColumns();
        AddColumn(11000);
        AddColumn(11001);
        return CKqGridTable::InitColumns(lpszSet);
    }
    int FillDetailRow(int nRow, int nPosition, CKqChildFrame*, long, short, long) override
    {
        const int nIndex = nPosition - m_nFixedRows;
        if (nIndex < 0 || nIndex >= (int)m_values.size())
            return 0;
        CString strText;
        strText.Format("%d", m_values[nIndex]);
        SetCellText(nRow, 11000, strText, DETAIL_CELL_FLAGS);
        strText.Format("%d", 2 * m_values[nIndex]);
        SetCellText(nRow, 11001, strText, DETAIL_CELL_FLAGS);
        return 1;
    }
    void ShowCurPage(int nColumnId) override
    {
        m_sortedBy.push_back(nColumnId);
        if (m_bAscending)
            std::sort(m_values.begin(), m_values.end());
        else
            std::sort(m_values.begin(), m_values.end(), [](int a, int b) { return a > b; });
        CGridTableDetailBase::ShowCurPage(nColumnId);
    }
    void ReloadRows() override
    {
        GridInitInfo info;
        info.dwFlags = 0x80000;
        info.nRows = (int)m_values.size();
        InitGrid(&info);
    }
    std::vector<int> m_values;
    std::vector<int> m_sortedBy;
};

class DetailBase : public PageFixture
{
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        AddMarket(0x1100, {{1, {"600001"}}});
    }
    void TearDown() override
    {
        if (m_pGrid != NULL && m_pGrid->m_hWnd != NULL)
            m_pGrid->DestroyWindow();
        delete m_pGrid;
        m_pGrid = NULL;
        PageFixture::TearDown();
    }
    static ReportDataParam ShareParam(long lKind = 97)
    {
        ReportDataParam param;
        StockInfoRecord record = Report(lKind, 0, 0x1101);
        SetStockCode(record.key, "600001");
        memcpy(&param, &record, sizeof(param));
        return param;
    }
    // The number table made as the container makes a detail table, in the
    // given parent (the page view by default), with n values 1..n.
    CNumberDetail* MakeNumbers(int n, CWnd* pParent = NULL, const RECT& rect = CRect(0, 0, 600, 400))
    {
        m_pGrid = new CNumberDetail;
        m_pGrid->m_bAutoDelete = 0;
        EXPECT_NE(0u, m_pGrid->Create(rect, pParent != NULL ? pParent : m_pView, 0,
                                      WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP));
        m_pGrid->SetReportDataParam(ShareParam());
        GridInitInfo info;
        info.strColumnSet = "缺省";
        m_pGrid->InitGrid(&info);
        for (int i = 1; i <= n; i++)
            m_pGrid->m_values.push_back(i);
        if (m_pGrid->ReloadHook() == 0)
            m_pGrid->ReloadRows();
        return m_pGrid;
    }
    std::string Text(int nRow, WORD wId)
    {
        const int nCol = m_pGrid->GetColumnIndex(wId);
        return nCol >= 0 && nRow < m_pGrid->GetRowCount() ? (LPCSTR)m_pGrid->GetItemText(nRow, nCol) : "";
    }
    // A click on the heading of a column, as the grid's button-up hands it on.
    void ClickHeading(WORD wId)
    {
        const int nCol = m_pGrid->GetColumnIndex(wId);
        ASSERT_GE(nCol, 0);
        m_pGrid->ClickFixedCell(GridCellPos{0, nCol}, -1);
    }

    CNumberDetail* m_pGrid = NULL;
};

} // namespace

TEST_F(DetailBase, TwoBlocksOfTwentyRowsShowAtMostFortyRows)
{
    MakeNumbers(10);
    m_pGrid->m_nRowsPerColumnPage = 20;
    ASSERT_EQ(2, m_pGrid->GetColumnPageCount());
    GridPageRange range = {1, 100};
    m_pGrid->ShowPage(&range);
    EXPECT_EQ(101, m_pGrid->GetRowCount());
    // Rows 1..10 hold the ten records; the positions past the records fill
    // nothing.
    EXPECT_EQ("1", Text(1, 11000));
    EXPECT_EQ("20", Text(10, 11001));
    EXPECT_EQ("", Text(11, 11000));

    for (int i = 11; i <= 100; i++)
        m_pGrid->m_values.push_back(i);
    m_pGrid->ShowPage(&range);
    EXPECT_EQ("40", Text(40, 11000));
    EXPECT_EQ("", Text(41, 11000));

    // A range that ends before it starts leaves the heading row alone.
    GridPageRange empty = {5, 4};
    m_pGrid->ShowPage(&empty);
    EXPECT_EQ(m_pGrid->GetFixedRowCount(), m_pGrid->GetRowCount());
}

TEST_F(DetailBase, OpensOnThePageOfTheNewestRecords)
{
    MakeNumbers(0);
    const int nPerScreen = m_pGrid->GetColumnPageCount() * m_pGrid->GetRowsPerColumnPage();
    ASSERT_GT(nPerScreen, 0);
    for (int i = 1; i <= 3 * nPerScreen - 2; i++)
        m_pGrid->m_values.push_back(i);
    m_pGrid->ReloadRows();
    ASSERT_EQ(3, m_pGrid->GetPageCount());
    EXPECT_EQ(2, m_pGrid->GetCurrentPage());
    EXPECT_EQ(std::to_string(2 * nPerScreen + 1), Text(1, 11000));
    EXPECT_EQ(std::to_string(3 * nPerScreen - 2), Text(nPerScreen - 2, 11000));

    // The report grid keeps opening on its first page.
    CKqGridTable plain;
    EXPECT_FALSE(plain.StartsAtLastPage());
}

TEST_F(DetailBase, ClickingTheSortHeadingTwiceTogglesTheOrder)
{
    MakeNumbers(5);
    ClickHeading(11001);
    EXPECT_EQ(m_pGrid->GetColumnIndex(11001), m_pGrid->GetSortColumn());
    EXPECT_TRUE(m_pGrid->IsSortAscending());
    EXPECT_EQ(std::vector<int>({11001}), m_pGrid->m_sortedBy);
    EXPECT_EQ("1", Text(1, 11000));

    ClickHeading(11001);
    EXPECT_FALSE(m_pGrid->IsSortAscending());
    EXPECT_EQ("5", Text(1, 11000));
    EXPECT_EQ("1", Text(5, 11000));

    // Another heading sorts ascending by its own column.
    ClickHeading(11000);
    EXPECT_EQ(m_pGrid->GetColumnIndex(11000), m_pGrid->GetSortColumn());
    EXPECT_TRUE(m_pGrid->IsSortAscending());
    EXPECT_EQ(std::vector<int>({11001, 11001, 11000}), m_pGrid->m_sortedBy);
}

namespace {

// Vetoes every heading click.
class CVetoDetail : public CNumberDetail
{
public:
    BOOL VetoHeadingClick(GridCellPos) override { return TRUE; }
};

} // namespace

TEST_F(DetailBase, AVetoedHeadingClickSortsNothing)
{
    CVetoDetail grid;
    grid.m_bAutoDelete = 0;
    ASSERT_NE(0u, grid.Create(CRect(0, 0, 600, 400), m_pView, 0, WS_CHILD | WS_VISIBLE));
    grid.SetReportDataParam(ShareParam());
    GridInitInfo info;
    info.strColumnSet = "缺省";
    grid.InitGrid(&info);
    grid.ClickFixedCell(GridCellPos{0, 1}, -1);
    EXPECT_EQ(-1, grid.GetSortColumn());
    EXPECT_TRUE(grid.m_sortedBy.empty());
    grid.DestroyWindow();
}

TEST_F(DetailBase, EscUnsortedMovesToTheNextPageWindowEscSortedOnlyClearsTheSort)
{
    // A second page window, made after the first, is the active one: the
    // table's frame is brought to the front.
    CKqChildFrame* pOther = new CKqChildFrame;
    ASSERT_TRUE(pOther->CMDIChildWnd::Create(NULL, "other", WS_CHILD | WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                             CRect(20, 20, 700, 500), m_pMain));
    m_pMain->MDIActivate(m_pFrame);
    ASSERT_EQ((CWnd*)m_pFrame, m_pMain->MDIGetActive());
    MakeNumbers(5);

    ClickHeading(11000);
    ASSERT_GE(m_pGrid->GetSortColumn(), 0);
    m_pGrid->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(-1, m_pGrid->GetSortColumn());
    EXPECT_EQ((CWnd*)m_pFrame, m_pMain->MDIGetActive()) << "a sorted table only clears its sort";

    m_pGrid->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ((CWnd*)pOther, m_pMain->MDIGetActive()) << "an unsorted table moves to the next page window";
}

TEST_F(DetailBase, SideBySideBlocksByPageFrame)
{
    struct Case
    {
        long lPageType;
        long lGroup;
        int nExpected;
    };
    const Case cases[] = {
        {0, 0, 2},                          // an ordinary page
        {PAGE_TYPE_SPLIT_VIEW, 0, 1},       // a split-view page of no group
        {PAGE_TYPE_SPLIT_VIEW, 21, 1},
        {PAGE_TYPE_SPLIT_VIEW, 1, 2},       // a split-view page of a group 1-20
        {PAGE_TYPE_SPLIT_VIEW, 20, 2},
        {PAGE_TYPE_DETAIL_ANY, 0, 2},
    };
    // A page style without the flags 0x84 that keep the blocks everywhere.
    PageStyleInfo& style = GetDisplaySettings()->GetPageStyle();
    const long lStyle = style.m_nStyleId;
    style.m_nStyleId = 0x100;
    for (const Case& c : cases)
    {
        m_pFrame->m_nPageType = c.lPageType;
        m_pFrame->m_pageDefine.group = c.lGroup;
        MakeNumbers(3);
        EXPECT_EQ(c.nExpected, m_pGrid->GetColumnPageCount()) << c.lPageType << " group " << c.lGroup;
        m_pGrid->DestroyWindow();
        delete m_pGrid;
        m_pGrid = NULL;
    }
    // The flags keep the blocks on a split-view page of no group.
    style.m_nStyleId = 0x04;
    m_pFrame->m_nPageType = PAGE_TYPE_SPLIT_VIEW;
    m_pFrame->m_pageDefine.group = 0;
    MakeNumbers(3);
    EXPECT_EQ(2, m_pGrid->GetColumnPageCount());
    m_pGrid->DestroyWindow();
    delete m_pGrid;
    m_pGrid = NULL;
    style.m_nStyleId = lStyle;
    m_pFrame->m_nPageType = 0;

    // Outside a page frame a table shows one block.
    CWnd* pLoose = new CWnd;
    ASSERT_TRUE(pLoose->CreateEx(0, AfxRegisterWndClass(0), "loose", WS_POPUP, CRect(0, 0, 600, 400), NULL, 0));
    MakeNumbers(3, pLoose);
    EXPECT_EQ(1, m_pGrid->GetColumnPageCount());
    m_pGrid->DestroyWindow();
    delete m_pGrid;
    m_pGrid = NULL;
    pLoose->DestroyWindow();
    delete pLoose;
}

TEST_F(DetailBase, TheTableKeepsTheSecurityOfItsFirstParameter)
{
    MakeNumbers(1);
    ASSERT_NE(nullptr, m_pGrid->GetCurStock());
    EXPECT_EQ(CString("600001"), m_pGrid->GetCurStock()->GetCode());
    EXPECT_EQ(1000, m_pGrid->GetPrevClose());
    AddMarket(0x1200, {{1, {"000002"}}});
    ReportDataParam other = ShareParam();
    other.key.wMarketType = 0x1201;
    SetStockCode(other.key, "000002");
    m_pGrid->SetReportDataParam(other);
    EXPECT_EQ(CString("600001"), m_pGrid->GetCurStock()->GetCode());

    // A key the stock tables do not hold gives no stock: nothing shows.
    CNumberDetail unknown;
    ReportDataParam none = ShareParam();
    SetStockCode(none.key, "999999");
    unknown.SetReportDataParam(none);
    EXPECT_EQ(nullptr, unknown.GetCurStock());
}

TEST_F(DetailBase, HooksOfTheDetailTables)
{
    CNumberDetail detail;
    CKqGridTable plain;
    EXPECT_EQ(DETAIL_STYLE_OPTION, detail.GetGridLineOptionId());
    EXPECT_EQ(0, plain.GetGridLineOptionId());
    EXPECT_FALSE(detail.HasColumnSets());
    EXPECT_TRUE(plain.HasColumnSets());
    EXPECT_FALSE(detail.CanOpenOnDblClk(0, CPoint(1, 1)));
    EXPECT_TRUE(plain.CanOpenOnDblClk(0, CPoint(1, 1)));
    EXPECT_FALSE(plain.VetoHeadingClick(GridCellPos{0, 0}));
    EXPECT_TRUE(detail.IsRowPaging());
    EXPECT_FALSE(plain.IsRowPaging());
}

TEST_F(DetailBase, ContainerMakesTheTableOfEachKind)
{
    struct Case
    {
        long lKind;
        CRuntimeClass* pClass;
    };
    const Case cases[] = {
        {97, RUNTIME_CLASS(CGridTrendDetail)},
        {99, RUNTIME_CLASS(CGridTrendDetail)},
        {0x82, NULL},
        {104, RUNTIME_CLASS(CGridHisBuySellOrder)},
    };
    for (const Case& c : cases)
    {
        CGridTableDetailBase* pGrid = CTableBaseWndDetail::NewDetailGrid(c.lKind, NULL);
        EXPECT_EQ(c.pClass != NULL, pGrid != NULL) << c.lKind;
        if (pGrid != NULL)
            EXPECT_TRUE(pGrid->IsKindOf(c.pClass)) << c.lKind;
        delete pGrid;
    }

    m_pTable = new CTableBaseWndDetail;
    StockInfoRecord record = Report(97, 0, 0x1101);
    SetStockCode(record.key, "600001");
    ASSERT_TRUE(m_pTable->CreateTable(&record, CRect(0, 0, 800, 500), m_pView));
    ASSERT_TRUE(m_pTable->OpenReport(&record, 0, 1));
    CKqGridTable* pGrid = m_pTable->GetGridTable();
    ASSERT_NE(nullptr, pGrid);
    EXPECT_TRUE(pGrid->IsKindOf(RUNTIME_CLASS(CGridTrendDetail)));
    EXPECT_EQ((CWnd*)m_pTable, static_cast<CGridTableDetailBase*>(pGrid)->GetOwner());
    EXPECT_EQ(CString("[F1分笔成交明细]"), pGrid->GetName());
    EXPECT_TRUE(::IsWindow(pGrid->m_hWnd));
    EXPECT_EQ(m_pTable->m_hWnd, ::GetParent(pGrid->m_hWnd));

    // Another kind without a table leaves the window without one.
    StockInfoRecord other = Report(5, 0, 0x1101);
    m_pTable->OpenReport(&other, 0, 1);
    EXPECT_EQ(nullptr, m_pTable->GetGridTable());
}

namespace {

CommEventRecord EventOf(const std::string& bytes)
{
    CommEventRecord event;
    memset(&event, 0, sizeof(event));
    event.lValue = COMM_DATA_COMPLETE;
    event.pPacket = (BYTE*)bytes.data();
    event.lTotal = (long)bytes.size();
    event.lReceived = (long)bytes.size();
    return event;
}

void PutLong(std::string& s, long l)
{
    s.append((const char*)&l, 4);
}

std::string KeyBytes(WORD wType, const char* pszCode)
{
    StockKey key;
    memset(&key, 0, sizeof(key));
    key.wMarketType = wType;
    SetStockCode(key, pszCode);
    return std::string((const char*)&key, sizeof(key));
}

} // namespace

TEST_F(DetailBase, BlocksOfAListAnswerAreFoundOnlyWhenWhole)
{
    MakeNumbers(1);
    std::string head(16, '\0');
    head[0] = 0x06;
    head[1] = 0x0A;
    const std::string other = KeyBytes(0x1101, "600002");
    const std::string mine = KeyBytes(0x1101, "600001");
    std::string packet = head;
    PutLong(packet, 2);
    packet += other;
    PutLong(packet, 1);
    packet += std::string(24, '\1');
    packet += mine;
    PutLong(packet, 2);
    packet += std::string(48, '\2');
    CommEventRecord event = EventOf(packet);
    EXPECT_EQ(20 + 12 + 24, m_pGrid->FindRowRecordOffset(&event));

    // The last block claims one record more than the bytes hold: the whole
    // answer is refused.
    std::string cut = packet.substr(0, packet.size() - 1);
    event = EventOf(cut);
    EXPECT_EQ(-1, m_pGrid->FindRowRecordOffset(&event));
    // A block count past the blocks.
    std::string more = packet;
    more[16] = 3;
    event = EventOf(more);
    EXPECT_EQ(-1, m_pGrid->FindRowRecordOffset(&event));
    // A negative record count.
    std::string negative = packet;
    negative[20 + 8 + 3] = (char)0x80;
    event = EventOf(negative);
    EXPECT_EQ(-1, m_pGrid->FindRowRecordOffset(&event));

    // The answer's key names the table's security.
    std::string answer = head;
    memcpy(&answer[8], mine.data(), 8);
    EXPECT_TRUE(m_pGrid->IsAnswerForRow((const BYTE*)answer.data()));
    memcpy(&answer[8], other.data(), 8);
    EXPECT_FALSE(m_pGrid->IsAnswerForRow((const BYTE*)answer.data()));
}
