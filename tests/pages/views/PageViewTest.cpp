// Page views in a window: the side-panel split, closing a pane, report
// tables by record kind, answers reaching the page's views, the automatic
// page turn, and the base view's logical units.
#include "PageViewFixture.h"
#include "base/CommEventRecord.h"
#include "support/Waits.h"
#include "base/PublicData.h"
#include "base/RegisteredMessages.h"
#include "base/SysOptionItem.h"
#include "base/SysPath.h"
#include "chart/objects/CutBase.h"
#include "chart/objects/KqDrawObj.h"
#include "grid/tables/TableBaseWnd.h"
#include "chart/pageview/FloatingIndicatorSlot.h"
#include "grid/KqGridTable.h"
#include "grid/tablewnd/TableBaseWnd.h"
#include "base/StockEntry.h"
#include "market/StockRules.h"
#include "support/TestFiles.h"
#include <vector>

// The program's own g_pfnViewPrompt, put back after a test replaced it.
static const ViewPromptFn s_pfnProgramViewPrompt = g_pfnViewPrompt;

using namespace pagetest;

namespace {

// Reads a two-column node of two empty units into the view.
void ReadTwoUnits(CViewCutPage* pView)
{
    // The record is 67 bytes long: 4, 4 and 2 for kind, flags and market type, 1 for the zero
    // length of the code, 32 for the padded name and 24 for the twelve words. With the 28 bytes
    // around it the view is given 95 bytes.
    Bytes b;
    b.i32(0).i32(2).record(0, 0, 0, "", "", true).i32(0).i32(0).i32(0).i32(0).u16(0xFFFF).u8(0).u8(0);
    Load(b.s, [&](CArchive& ar) { pView->Serialize(ar); });
}

// The tests pick a record by its kind; the key is the same share each time. The six digits are
// copied without a terminator, so the rest of the code field and the other members keep what
// construction gave them.
StockInfoRecord RecordOfKind(long nKind)
{
    StockInfoRecord record;
    record.lValue = nKind;
    record.key.wMarketType = 0x1101;
    memcpy(record.key.szCode, "600000", 6);
    return record;
}

} // namespace

TEST_F(PageViews, SplitGivesTheSidePanel180PixelsAndTheRecord)
{
    CViewCutPage* pView = MakeView<CViewCutPage>();
    // The record has to be in place before the split, since the side panel's copy is compared with
    // it byte for byte below.
    pView->m_record = RecordOfKind(96);
    ASSERT_EQ(1, pView->Split(SPLIT_COLUMNS));
    EXPECT_EQ(0, pView->Split(SPLIT_COLUMNS)) << "already split";
    int cx = 0, cxMin = 0;
    pView->GetSplitter()->GetColumnInfo(1, cx, cxMin);
    EXPECT_EQ(SIDE_PANEL_WIDTH, cx);
    EXPECT_EQ(0, cxMin);
    CRect rc;
    pView->GetSecondPane()->GetClientRect(&rc);
    // The client width equals the column width, so none of the 180 pixels may go to a border or
    // scroll bar of the pane.
    EXPECT_EQ(SIDE_PANEL_WIDTH, rc.Width());
    EXPECT_EQ(0, memcmp(&pView->GetSecondPane()->m_record, &pView->m_record, sizeof(StockInfoRecord)));
    // Any other kind splits nothing.
    CViewCutPage* pOther = MakeView<CViewCutPage>(AFX_IDW_PANE_FIRST + 1);
    EXPECT_EQ(0, pOther->Split(5));
    EXPECT_FALSE(pOther->HasSplitPanes());
}

TEST_F(PageViews, ClosingAPaneLeavesTheOtherAndRenumbers)
{
    CViewCutPage* pTop = MakeView<CViewCutPage>();
    ReadTwoUnits(pTop);
    CKqSplitViewBase* pLeft = (CKqSplitViewBase*)pTop->GetFirstPane();
    ReadTwoUnits(pLeft);   // the left unit is split again: three units
    CPtrArray views;
    // The list takes the units that are not split further: the two halves of the left unit and the
    // right unit. That makes 3, not 4 with pLeft itself, and the right unit is numbered last.
    pTop->RebuildViewList(&views);
    ASSERT_EQ(3, views.GetSize());
    CKqSplitViewBase* pRight = (CKqSplitViewBase*)pTop->GetSecondPane();
    EXPECT_EQ(3, pRight->m_wUnitNumber);

    // Closing the left unit's first pane: its second pane takes the left
    // unit's place in the top splitter.
    CViewCutPage* pKept = pLeft->GetSecondPane();
    // After this call pLeft no longer is the top view's first pane, so the view to be kept had to
    // be fetched through it beforehand, and the test does not use pLeft again.
    ASSERT_EQ(1, pLeft->GetFirstPane()->ClosePane());
    EXPECT_EQ(pKept, pTop->GetFirstPane());
    // The move shows in three places that have to agree: the top view's pane pointer, the kept
    // view's parent window and cell 0, 0 of the top splitter.
    EXPECT_EQ(pTop->GetSplitter(), (ST_SplitterWnd*)pKept->GetParent());
    EXPECT_EQ(pKept, pTop->GetSplitter()->GetPane(0, 0));
    // Emptied first, so that the three earlier pointers cannot be counted with those of the new
    // list.
    views.RemoveAll();
    pTop->RebuildViewList(&views);
    ASSERT_EQ(2, views.GetSize());
    EXPECT_EQ(1, ((CKqSplitViewBase*)views[0])->m_wUnitNumber);
    EXPECT_EQ(2, ((CKqSplitViewBase*)views[1])->m_wUnitNumber);
    // A view that is no pane closes nothing.
    EXPECT_EQ(0, pTop->ClosePane());
}

TEST_F(PageViews, TablesKeepTheirSlots)
{
    CViewCutPage* pView = MakeView<CViewCutPage>();
    // Kind 130 belongs to slot 1 and kind 97 to slot 3, so opening the second table must leave the
    // first in its slot.
    StockInfoRecord board = RecordOfKind(130), detail = RecordOfKind(97);
    CTableBaseWnd* pBoard = pView->ShowTable(&board);
    ASSERT_NE(pBoard, nullptr);
    EXPECT_EQ(pBoard, pView->GetTableSlot(1));
    CTableBaseWnd* pDetail = pView->ShowTable(&detail);
    ASSERT_NE(pDetail, nullptr);
    EXPECT_TRUE(pDetail->IsKindOf(RUNTIME_CLASS(CTableBaseWndDetail)));
    EXPECT_EQ(pDetail, pView->GetTableSlot(3));
    EXPECT_EQ(pBoard, pView->GetTableSlot(1));
    EXPECT_EQ(pBoard, pView->ShowTable(&board)) << "the first table is reused";
    EXPECT_EQ(pBoard, pView->GetTableBaseWnd());
    EXPECT_TRUE(pBoard->IsWindowVisible());
    EXPECT_FALSE(pDetail->IsWindowVisible());
    EXPECT_EQ(130, pView->GetStockInfo()->lValue);
    EXPECT_EQ(130, pBoard->m_record.lValue) << "the board keeps the report it opened";
    // A kind without a table shows none.
    StockInfoRecord trend = RecordOfKind(96);
    EXPECT_EQ(nullptr, pView->ShowTable(&trend));

    // The table is part of the page file and comes back.
    std::string bytes = Store([&](CArchive& ar) { pView->Serialize(ar); });
    CViewCutPage* pRead = MakeView<CViewCutPage>(AFX_IDW_PANE_FIRST + 1);
    StockInfoRecord empty = RecordOfKind(130);
    pRead->ShowTable(&empty);
    pRead->GetTableBaseWnd()->m_record.lKindWord = 0;
    // Load returns the number of bytes left over, so 0 means that reading takes exactly as many
    // bytes as storing wrote. A field added to one direction of Serialize alone would show up
    // here.
    EXPECT_EQ(0, Load(bytes, [&](CArchive& ar) { pRead->Serialize(ar); }));
    EXPECT_EQ(0, memcmp(&pRead->GetTableBaseWnd()->m_record, &pBoard->m_record, sizeof(StockInfoRecord)));
}

TEST_F(PageViews, ATableThatCannotBeMadeIsLogged)
{
    std::string strLog = std::string((LPCSTR)GetSysPath(SYSPATH_SETTING)) + "runlog.dat";
    // An entry left by an earlier run would satisfy the searches below, so the log has to start
    // empty.
    DeleteFileA(strLog.c_str());
    CViewCutPage view;   // no window: the table has no parent to live in
    StockInfoRecord board = RecordOfKind(130);
    EXPECT_EQ(nullptr, view.ShowTable(&board));
    std::string text = testsupport::ReadWholeFile(strLog);
    EXPECT_NE(std::string::npos, text.find("创建TabBaseWnd失败！ -CViewCutPage-")) << text;
    // The place in the log entry is compared as literal text, number included; whoever changes the
    // message in the program has to change it here as well.
    EXPECT_NE(std::string::npos, text.find("文件：ViewCutPageReport 行：301")) << text;
    EXPECT_NE(std::string::npos, text.find("模块：Velmoran")) << text;
}

TEST_F(PageViews, AnswersReachThePageViewsAndTheLinkedView)
{
    CViewCutPage* pTop = MakeView<CViewCutPage>();
    ReadTwoUnits(pTop);
    CViewCutPage* pPanel = MakeView<CViewCutPage>(AFX_IDW_PANE_FIRST + 1, 200, 200);
    CViewCutPage::LinkView(pTop->GetFirstPane(), pPanel);
    EXPECT_EQ(pTop->GetFirstPane(), pPanel->GetLinkedView());
    StockInfoRecord board = RecordOfKind(130);
    // The panel is a separate child of the frame and not a pane of pTop, so it can get the answer
    // through its link to the first pane but not through the split.
    CViewCutPage* apViews[] = { pTop->GetFirstPane(), pTop->GetSecondPane(), pPanel };
    for (CViewCutPage* p : apViews)
        ASSERT_NE(nullptr, p->ShowTable(&board));

    CommEventRecord event = {};
    event.lSize = sizeof(event);
    event.lEvent = 32;
    event.lLinkId = 1;
    event.lValue = COMM_DATA_COMPLETE;
    // The event is sent to the first pane alone, yet each of the three tables must count it.
    // Exactly 1 is expected, so a view reached on two ways, such as the pane that is both receiver
    // and link source, must not count twice.
    EXPECT_EQ(-2, pTop->GetFirstPane()->SendMessage(g_nMsgCommData, 0, (LPARAM)&event));
    for (CViewCutPage* p : apViews)
        EXPECT_EQ(1, p->GetTableBaseWnd()->m_nAnswers);

    // An incomplete event of the information link changes nothing.
    event.lLinkId = 3;
    // The return value stays -2 for this event too, so it does not tell whether the answer was
    // used; the unchanged counts do.
    event.lValue = 1;
    EXPECT_EQ(-2, pTop->GetFirstPane()->SendMessage(g_nMsgCommData, 0, (LPARAM)&event));
    for (CViewCutPage* p : apViews)
        EXPECT_EQ(1, p->GetTableBaseWnd()->m_nAnswers);
}

TEST_F(PageViews, AutomaticPageTurnReadsItsInterval)
{
    // The static makes the default items load once per process, even when the test is repeated;
    // the stored result is still checked on each run.
    static bool s_bItems = GetDisplaySettings()->InitDefaultItems() != 0;
    ASSERT_TRUE(s_bItems);
    SysOptionItem* pOption = GetDisplaySettings()->GetSysOption(OPTION_AUTO_PAGE_TURN);
    ASSERT_NE(nullptr, pOption);
    CViewCutPage* pView = MakeView<CViewCutPage>();
    EXPECT_EQ(0, pView->SetRefreshTimer(1)) << "no chart page";
    CCutBase page;
    // The page lives on the stack while the view lives until the frame is destroyed in TearDown,
    // so the pointer has to be set back to NULL before the test returns.
    pView->m_pCurrentPage = &page;
    struct Case
    {
        const char* pszText;
        UINT nInterval;
        const char* pszAfter;
    };
    // The option holds seconds and the timer takes milliseconds: "0.5" gives 500 and "3" gives
    // 3000. Zero and an empty text fall back to one second, and that "1" is also written back into
    // the option.
    const Case cases[] = { { "0.5", 500, "0.5" }, { "0", 1000, "1" }, { "", 1000, "1" }, { "3", 3000, "3" } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszText);
        pOption->m_strText = c.pszText;
        EXPECT_EQ(1, pView->SetRefreshTimer(1));
        EXPECT_EQ(c.nInterval, pView->GetRefreshInterval());
        EXPECT_EQ(CString(c.pszAfter), pOption->m_strText);
        EXPECT_EQ(1, pView->m_cAutoTurn);
    }
    // It ticks: each tick turns the page once and starts the timer again.
    pOption->m_strText = "0.05";
    pView->SetRefreshTimer(1);
    // One tick would only show that the timer was started; the second one shows that the tick
    // handler starts it again. The short interval set above keeps the wait small.
    EXPECT_TRUE(testsupport::PumpUntil([&] { return pView->m_nTicks >= 2; }, "two ticks of the page turn"));
    EXPECT_GE(pView->m_nTicks, 2);
    EXPECT_EQ(1, pView->SetRefreshTimer(0));
    EXPECT_EQ(0, pView->m_cAutoTurn);
    // The display settings are shared by the whole process, so the short interval must not stay
    // behind for later tests.
    pOption->m_strText = "1";
    pView->m_pCurrentPage = NULL;
}

TEST_F(PageViews, HundredLogicalUnitsAreAnInch)
{
    CViewCutPage* pView = MakeView<CViewCutPage>();
    HDC hdc = ::GetDC(NULL);
    const int nDpi = ::GetDeviceCaps(hdc, LOGPIXELSX);
    ::ReleaseDC(NULL, hdc);
    // On a screen of 96 dots per inch the point 100, 200 becomes 96, 192 and then returns to 100.
    // The horizontal resolution is used for both axes.
    POINT pt = { 100, 200 };
    pView->LogicalToDevicePoint(&pt);
    EXPECT_EQ(nDpi, pt.x);
    EXPECT_EQ(2 * nDpi, pt.y);
    pView->DeviceToLogicalPoint(&pt);
    EXPECT_EQ(100, pt.x);
}

namespace {
// RecordPrompt is given nothing but the text, so it has to leave its result in a global. A test
// that installs it empties this list first and puts the program's own prompt back afterwards.
std::vector<std::string> g_prompts;
void RecordPrompt(LPCSTR lpszText)
{
    g_prompts.push_back(lpszText);
}
} // namespace

TEST_F(PageViews, DrawingToolsAndTheirCursors)
{
    CViewCutPage* pView = MakeView<CViewCutPage>();
    ASSERT_EQ(1, pView->ChooseDrawingTool(30082));
    EXPECT_EQ(30082, pView->GetCurrentTool());
    EXPECT_EQ(0, pView->UpdateCursor(0, 0, 0));
    EXPECT_EQ(CURSOR_LINE_TOOL, pView->GetLastCursorId());
    struct Case
    {
        int nTool;
        int nCursor;
        BOOL bStops;
    };
    // Tools 30097, 30098 and 30099 are neighbours with three different results, which pins down
    // both edges of that range. Tools 1 and 4 have no cursor but set the stop flag, while 30099
    // and 0 have neither.
    const Case cases[] = { { 30084, 28552, FALSE }, { 30097, 28552, FALSE }, { 30098, 28557, FALSE },
                           { 3, 28558, FALSE },     { 1, 0, TRUE },          { 4, 0, TRUE },
                           { 30099, 0, FALSE },     { 0, 0, FALSE } };
    for (const Case& c : cases)
    {
        // Preset to the opposite of the expected value, so a case passes only if the function
        // really writes the flag: for 30084 it starts as TRUE and must come back FALSE.
        BOOL bStops = !c.bStops;
        EXPECT_EQ(c.nCursor, CKqBaseView::GetToolCursorId(c.nTool, &bStops)) << c.nTool;
        EXPECT_EQ(c.bStops, bStops) << c.nTool;
    }
    pView->SetCurrentTool(3);
    pView->UpdateCursor(0, 0, 0);
    EXPECT_EQ(0, pView->m_nClickFlag);

    // In pan mode a line tool is refused and the old tool stays.
    g_prompts.clear();
    g_pfnViewPrompt = RecordPrompt;
    CCutBase page;
    page.AddStyle(CHART_STYLE_PAN);
    pView->m_pCurrentPage = &page;
    // SetCurrentTool stores the tool even in pan mode; the refusal with its prompt belongs to
    // ChooseDrawingTool.
    pView->SetCurrentTool(30082);
    EXPECT_EQ(0, pView->ChooseDrawingTool(30090));
    EXPECT_EQ(30082, pView->GetCurrentTool());
    ASSERT_EQ(1u, g_prompts.size());
    EXPECT_EQ("在平移状态下不能画线!", g_prompts[0]);
    pView->m_pCurrentPage = NULL;
    g_pfnViewPrompt = s_pfnProgramViewPrompt;
}

TEST_F(PageViews, SaveAsBitmapWritesTheContentSize)
{
    CViewCutPage* pView = MakeView<CViewCutPage>(AFX_IDW_PANE_FIRST, 320, 240);
    std::string strPath = std::string((LPCSTR)GetSysPath(SYSPATH_SELFDIR)) + "view.bmp";
    // A picture left by an earlier run could pass the checks below, so it is removed before
    // saving.
    DeleteFileA(strPath.c_str());
    ASSERT_EQ(1, pView->SaveAsBitmap(strPath.c_str()));
    std::string bytes = testsupport::ReadWholeFile(strPath);
    // A bitmap file starts with a 14-byte file header and a 40-byte info header, so more than 54
    // bytes means that something follows them. The info header is therefore copied from offset 14.
    ASSERT_GT(bytes.size(), 54u);
    EXPECT_EQ("BM", bytes.substr(0, 2));
    BITMAPINFOHEADER header;
    memcpy(&header, bytes.data() + 14, sizeof(header));
    CRect rc;
    pView->GetClientRect(&rc);
    EXPECT_EQ(rc.Width(), header.biWidth);
    // A bitmap stored from the top row down has a negative height, so the sign is dropped before
    // comparing.
    EXPECT_EQ(rc.Height(), abs(header.biHeight));
}

namespace {

// Two drawn objects in logical units (1/100 inch) and their device points.
struct DrawnObjects
{
    CKqDrawObj first{ CRect(100, 100, 200, 200) };
    CKqDrawObj second{ CRect(300, 100, 400, 200) };
    CKqBaseView* pView;
    explicit DrawnObjects(CKqBaseView* p) : pView(p)
    {
        first.Show(1, NULL);
        second.Show(1, NULL);
        p->m_figures.AddTail(&first);
        p->m_figures.AddTail(&second);
    }
    // The view's lists hold pointers to the two members, and the view outlives this struct. Both
    // lists are emptied here, before the members are destroyed.
    ~DrawnObjects()
    {
        pView->m_figures.RemoveAll();
        pView->m_figures2.RemoveAll();
    }
    // Gives the position as a mouse message carries it, in device pixels with x in the low word
    // and y in the high word. At 96 dots per inch, 150, 150 becomes 144, 144, the middle of the
    // first object.
    LPARAM At(int x, int y)
    {
        POINT pt = { x, y };
        pView->LogicalToDevicePoint(&pt);
        return MAKELPARAM(pt.x, pt.y);
    }
};

} // namespace

TEST_F(PageViews, DrawnObjectsFollowTheMouseOnlyInAnActiveView)
{
    CViewCutPage* pView = MakeView<CViewCutPage>();
    DrawnObjects objects(pView);
    // Inactive: a click selects nothing.
    pView->SetObjectInteraction(0);
    pView->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, objects.At(150, 150));
    pView->SendMessage(WM_LBUTTONUP, 0, objects.At(150, 150));
    EXPECT_TRUE(pView->GetSelection()->IsEmpty());
    // The inactive view still notes the last mouse message; it just does nothing to the objects.
    EXPECT_EQ(WM_LBUTTONUP, pView->m_nMouseMessage);

    // Active: hovering selects the object under the mouse.
    pView->SetObjectInteraction(1);
    pView->SendMessage(WM_MOUSEMOVE, 0, objects.At(350, 150));
    ASSERT_EQ(1, (int)pView->GetSelection()->GetCount());
    EXPECT_TRUE(pView->IsSelected(&objects.second));

    // A click on empty ground starts a new selection; a rubber band with
    // Shift keeps the earlier one.
    pView->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, objects.At(150, 400));
    EXPECT_TRUE(pView->GetSelection()->IsEmpty());
    EXPECT_EQ(1, pView->GetDragState());
    pView->SendMessage(WM_LBUTTONUP, 0, objects.At(250, 450));
    pView->m_figures2.AddTail(&objects.second);
    // The band from 50, 50 to 160, 160 covers only part of the first object, which reaches to 200,
    // and ends well before the second at 300. Touching is therefore enough to select, and the
    // second object counts because it was selected earlier.
    pView->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, objects.At(50, 50));
    pView->SendMessage(WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, objects.At(160, 160));
    pView->SendMessage(WM_LBUTTONUP, MK_SHIFT, objects.At(160, 160));
    EXPECT_EQ(2, (int)pView->GetSelection()->GetCount());
    EXPECT_TRUE(pView->IsSelected(&objects.first));
    EXPECT_TRUE(pView->IsSelected(&objects.second));

    // Dragging a selected object moves it.
    pView->m_figures2.RemoveAll();
    // The selection was just emptied, so this one press both selects the first object and starts
    // the move, drag state 2 instead of the rubber band's 1.
    pView->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, objects.At(150, 150));
    EXPECT_EQ(2, pView->GetDragState());
    pView->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, objects.At(250, 150));
    pView->SendMessage(WM_LBUTTONUP, 0, objects.At(250, 150));
    CRect rc;
    objects.first.GetRect(&rc);
    // The mouse went 100 units to the right, so the left edge goes from 100 to 200. Mouse
    // positions are whole pixels, about 1.04 units each at 96 dots per inch, hence the tolerance
    // of 2; the height did not change, so top is exact.
    EXPECT_NEAR(200, rc.left, 2);
    EXPECT_EQ(100, rc.top);
}

TEST_F(PageViews, PrintingWithoutAPrinterSaysSo)
{
    CViewCutPage* pView = MakeView<CViewCutPage>();
    g_prompts.clear();
    g_pfnViewPrompt = RecordPrompt;
    // SendMessage returns after the command has been handled, so the prompt is already recorded
    // when the hook is put back. The test expects a machine on which no printer can be opened.
    pView->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    g_pfnViewPrompt = s_pfnProgramViewPrompt;
    ASSERT_EQ(1u, g_prompts.size());
    EXPECT_EQ("指定的打印机不能打开，请检查打印机安装是否正确！", g_prompts[0]);
}

TEST(PageViewRecords, ChangeRecordKindFollowsTheCurrentKind)
{
    StockKey share = {}, index = {};
    share.wMarketType = 0x1101;
    memcpy(share.szCode, "600000", 6);
    index.wMarketType = 0x1100;
    memcpy(index.szCode, "000001", 6);
    // The rows that expect nIndexKind depend on this market type counting as an exchange index, so
    // that is checked first.
    ASSERT_TRUE(IsExchangeIndex(index.wMarketType));
    const long nIndexKind = GetIndexKindOfStock(&index);
    struct Case
    {
        long nKind;
        int nHigh;
        bool bIndex;
        BOOL bChanged;
        long nNewKind;
        long nNewFlags;
    };
    // In these rows the flags become 48 when the kind is replaced and keep the 7 set below
    // otherwise. The result can be TRUE with the kind unchanged, as for 96/0 with a share. Kind
    // 130 turns into 96 even for an index key.
    const Case cases[] = {
        { 96, 1, true, FALSE, 96, 7 },          { 96, 1, false, TRUE, 96, 7 },
        { 96, 0, true, TRUE, nIndexKind, 48 },  { 96, 0, false, TRUE, 96, 7 },
        { 40, 0, false, TRUE, 96, 48 },         { 40, 0, true, TRUE, nIndexKind, 48 },
        { 40, 1, false, FALSE, 40, 7 },         { 20, 1, true, TRUE, nIndexKind, 48 },
        { 105, 0, true, TRUE, 105, 7 },         { 36, 3, false, TRUE, 36, 7 },
        { 161, 0, false, TRUE, 161, 7 },        { 161, 2, false, FALSE, 161, 7 },
        { -3, 1, false, FALSE, -3, 7 },         { 0, 0, true, TRUE, nIndexKind, 48 },
        { 130, 0, true, TRUE, 96, 48 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.nKind << "/" << c.nHigh << "/" << c.bIndex);
        StockInfoRecord record;
        record.lValue = c.nKind;
        record.lKindWord = 7;
        EXPECT_EQ(c.bChanged, CViewCutPage::ChangeRecordKind(record, c.bIndex ? index : share, c.nHigh));
        EXPECT_EQ(c.nNewKind, record.lValue);
        EXPECT_EQ(c.nNewFlags, record.lKindWord);
    }
}

TEST_F(PageViews, ChangeStockTakesTheKeyUnlessATableShows)
{
    CViewCutPage* pView = MakeView<CViewCutPage>();
    pView->m_record.lValue = 40;
    StockEntry entry;
    entry.m_key.wMarketType = 0x1101;
    memcpy(entry.m_key.szCode, "600000", 6);
    EXPECT_EQ(0, pView->ChangeStock(NULL, 0, 0, NULL));
    // Kind 40 with a share and a third argument of 0 becomes 96, the same step as the 40/0/false
    // row of the kind table above.
    EXPECT_EQ(1, pView->ChangeStock(&entry, 0, 0, NULL));
    EXPECT_EQ(96, pView->m_record.lValue);
    EXPECT_EQ(0, memcmp(&pView->m_record.key, &entry.m_key, sizeof(StockKey)));
    StockInfoRecord board = pView->m_record;
    board.lValue = 130;
    ASSERT_NE(nullptr, pView->ShowTable(&board));
    EXPECT_EQ(0, pView->ChangeStock(&entry, 0, 0, NULL));
}

TEST_F(PageViews, ALeftPressClosesTheFloatingIndicatorWindowAndATablesPressIsItsGrids)
{
    CViewCutPage* pView = MakeView<CViewCutPage>();
    // The view must be able to start a selection, or the drag state of 0 at the end would prove
    // nothing about the table page.
    pView->SetObjectInteraction(1);
    const LPARAM at = MAKELPARAM(300, 300);
    // The floating indicator window goes with the press, and the view's
    // option 1 with it; a pinned one stays.
    const struct
    {
        const char* pszCase;
        // The third case sets several bits and still expects the window to close, so having flags
        // does not by itself keep it open.
        DWORD dwFlags;
        bool bClosed;
    } cases[] = {
        {"unpinned", 0, true},
        {"pinned", FLOATING_INDICATOR_PINNED, false},
        {"other flags", 0x10200083, true},
    };
    for (const auto& c : cases)
    {
        // The system's STATIC class needs no registration. The frame owns the popup, so a window
        // left over by a failed check goes when the frame is destroyed.
        HWND hFloating = ::CreateWindowExA(WS_EX_TOOLWINDOW, "STATIC", "指标", WS_POPUP | WS_VISIBLE, 100, 100, 120, 200,
                                           m_pFrame->m_hWnd, NULL, NULL, NULL);
        ASSERT_NE((HWND)NULL, hFloating) << c.pszCase;
        CFloatingIndicatorSlot::Set(hFloating, c.dwFlags);
        // Set again in each round, because a press that closes the window clears the option.
        pView->AddOptions(1, 0);
        pView->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
        pView->SendMessage(WM_LBUTTONUP, 0, at);
        EXPECT_EQ(c.bClosed, !::IsWindow(hFloating)) << c.pszCase;
        EXPECT_EQ(c.bClosed ? (HWND)NULL : hFloating, CFloatingIndicatorSlot::Get()) << c.pszCase;
        EXPECT_EQ(c.bClosed ? 0 : 1, pView->TestOptions(1) ? 1 : 0) << c.pszCase;
        // The next window replaces it.
        CFloatingIndicatorSlot::Set(NULL, 0);
        EXPECT_FALSE(::IsWindow(hFloating)) << c.pszCase;
    }
    // Without a window the option stays.
    pView->AddOptions(1, 0);
    pView->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    pView->SendMessage(WM_LBUTTONUP, 0, at);
    // The same press leaves the option alone here, so it is the closing of the window that clears
    // it and not the click.
    EXPECT_NE(0, pView->TestOptions(1));

    // A table page: the press goes to its grid, which takes the keyboard;
    // the base view starts no selection of its own.
    StockInfoRecord board = RecordOfKind(130);
    CTableBaseWnd* pTable = pView->ShowTable(&board);
    ASSERT_NE(nullptr, pTable);
    CKqGridTable* pGrid = pTable->GetGridTable();
    ASSERT_NE(nullptr, pGrid);
    ::SetFocus(pView->m_hWnd);
    // The focus starts on the view, so finding it on the grid afterwards can only come from the
    // press.
    ASSERT_EQ(pView->m_hWnd, ::GetFocus());
    pView->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    EXPECT_EQ(pGrid->m_hWnd, ::GetFocus());
    EXPECT_EQ(0, pView->GetDragState());
    // The release goes to the grid, which took the press; afterwards no window of the thread may
    // still hold the mouse capture.
    pGrid->SendMessage(WM_LBUTTONUP, 0, at);
    EXPECT_EQ(NULL, ::GetCapture());
}
