// The block index dialog driven for real over a small local data tree: the
// next free code, the members it takes, the definition written and read
// back, the day file with its weighted bars (a day that no member traded
// is left out) and its copy as the index's own day data, the refusals, the
// batch buttons with their 100 ms ticks and 全部完成！, and 财务引入.
#include "BlocksTestSupport.h"
#include "datastore/DataTestFolder.h"
#include "features/blocks/BlockIndexSetting.h"
#include "base/SysPath.h"
#include "datastore/BarFile.h"
#include "datastore/DataPaths.h"
#include "datastore/ExRightsMap.h"
#include "datastore/FinanceMap.h"
#include "datastore/SecurityDataKey.h"
#include "fw/Menu.h"
#include "support/PngWriter.h"

using namespace blockstest;

namespace {

// Both member histories start on this day, which makes 20240103, the second record, their base
// day.
const long BASE_DATE = 20240102;
const char DONE[] = "生成完成！";
const char ALL_DONE[] = "全部完成！";

// All four prices are equal, so an index bar made from these is flat as well. The fixed volume and
// amount let a sum tell how many members went into it.
KLineRecord Bar(DWORD dwDate, long lClose)
{
    KLineRecord r;
    memset(&r, 0, sizeof(r));
    r.dwTime = dwDate;
    r.lOpen = r.lHigh = r.lLow = r.lClose = lClose;
    r.dwVolume = 10;
    r.lAmount = 20;
    return r;
}

// Asks the program's own path function, so the histories laid out here are found by the dialog,
// and the copy of the index's day data is looked for where the program keeps it.
std::string DayPath(WORD wType, LPCSTR lpszCode)
{
    StockKey key = Key(wType, lpszCode);
    CString strPath;
    GetLocalDataFilePath(strPath, &key, DATA_KIND_DAY_BARS, DATA_PATH_ORDINARY, "", NULL);
    return (LPCSTR)strPath;
}

// A failed ASSERT leaves just this helper; the calling test goes on and fails later for want of
// data.
void WriteDays(WORD wType, LPCSTR lpszCode, const std::vector<KLineRecord>& bars)
{
    ASSERT_TRUE(CBarFile::Write(DayPath(wType, lpszCode).c_str(), bars.data(), (int)bars.size())) << lpszCode;
}

std::vector<KLineRecord> ReadDays(const std::string& strPath)
{
    const std::string strBytes = testsupport::ReadWholeFile(strPath);
    // The record count comes from the file size, and the integer division drops an incomplete
    // record at the end.
    std::vector<KLineRecord> bars(strBytes.size() / sizeof(KLineRecord));
    // An empty vector may have a null data pointer, which memcpy must not be given.
    if (!bars.empty())
        memcpy(bars.data(), strBytes.data(), bars.size() * sizeof(KLineRecord));
    return bars;
}

// Tradable shares are column 11157 (element 9) times 100.
void InstallShares(const std::vector<std::pair<const char*, float>>& shares)
{
    FinanceMap parsed(17);
    for (const auto& s : shares)
    {
        float values[39] = {};
        // The table holds hundreds of shares: a wanted 100 is stored as 1.0 and read back as 100.
        values[8] = s.second / 100;
        // Each code goes into the slot of 0x1101, so this serves Shanghai shares; others would not
        // be found under their own market.
        ASSERT_TRUE(parsed.Add(SecurityMarketSlot(0x1101), s.first, values));
    }
    InstallFinanceTable(parsed);
}

// Gives every test the same small world: an empty index folder, a calendar, two members with
// histories and their shares. Weights and closes are chosen so that the base value is 100 x 10000
// + 300 x 20000 = 7,000,000, the divisor of the index values expected below.
class BlockIndexSettingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterProgramMessages();
        AddBlockMarkets();
        FreshBlockFolder();
        // The folder is asked from the dialog class, so files the tests write land where the
        // dialog looks. Names are appended directly, so the path has to end in a separator.
        m_strFolder = (LPCSTR)CBlockIndexSetting::GetIndexFolder();
        testsupport::EmptyFolder(m_strFolder);
        // The calendar (the Shanghai index) runs a day past the members.
        WriteDays(0x1100, "1A0001", {Bar(20240102, 1), Bar(20240103, 1), Bar(20240104, 1), Bar(20240105, 1)});
        // The first closes, 9000 and 19000, differ from the base closes 10000 and 20000, so a base
        // taken from the wrong record shows in the results.
        WriteDays(0x1101, "600000", {Bar(20240102, 9000), Bar(20240103, 10000), Bar(20240104, 11000)});
        WriteDays(0x1101, "600036", {Bar(20240102, 19000), Bar(20240103, 20000), Bar(20240104, 20000)});
        // 000001 and 000002 get no finance record; tests use that for members without shares.
        InstallShares({{"600000", 100}, {"600036", 300}});
    }
    void TearDown() override
    {
        // A test that failed before or in Open has no window to destroy.
        if (m_dialog.m_hWnd != NULL)
            m_dialog.DestroyWindow();
        // The finance table is shared by the whole program. Putting an empty one in its place
        // keeps these shares out of later tests.
        FinanceMap none(17);
        InstallFinanceTable(none);
        EXPECT_TRUE(PumpThrough());
    }

    void Open()
    {
        ASSERT_TRUE(m_dialog.Create(IDD_BLOCK_INDEX, NULL));
        m_dialog.ShowWindow(SW_SHOW);
        m_hDlg = m_dialog.m_hWnd;
        m_hList = m_dialog.m_memberList.m_hWnd;
        // Set on each opening, so no expected value depends on the date the dialog starts with.
        m_dialog.SetBaseDate(BASE_DATE);
    }
    // The keyboard wizard's choice of a security.
    void Choose(WORD wType, LPCSTR lpszCode)
    {
        // The choice lives on the stack. SendMessage returns after the dialog has handled it, so
        // the pointer stays valid; a posted message would outlive it.
        DragDataParam choice;
        choice.key = Key(wType, lpszCode);
        ::SendMessage(m_hDlg, g_nMsgCompileDragData, 4096, (LPARAM)&choice);
    }
    // Presses the button and answers the message boxes it shows; their texts.
    std::vector<std::string> PressAnswering(int nId, int nBoxes)
    {
        // The steps below write into this by reference, so it has to stay alive until the script
        // is done.
        std::vector<std::string> texts;
        ModalScript script;
        // All answers are queued before the press, because a message box runs its own loop inside
        // the handler and Press does not return until it is closed.
        for (int i = 0; i < nBoxes; i++)
        {
            script.Then("提示", [&texts](HWND hBox) {
                // The text is read first, then IDOK is posted and not sent, so this step can
                // return before the box goes away.
                texts.push_back(ModalScript::MessageBoxText(hBox));
                ::PostMessage(hBox, WM_COMMAND, IDOK, 0);
            });
        }
        Press(m_hDlg, nId);
        // For the batch buttons the box comes after Press has returned, on a later timer tick.
        // Messages have to be pumped until it has been answered.
        EXPECT_TRUE(PumpUntil([&] { return script.Done(); })) << "a message box of button " << nId;
        return texts;
    }
    // A definition of the two members under the name, saved with its file.
    void SaveIndex(const char* pszName)
    {
        // The new index takes the next free code, so calls in a row make 888001, 888002, 888003.
        Press(m_hDlg, IDC_BX_NEW);
        ::SetDlgItemTextA(m_hDlg, IDC_BX_NAME, pszName);
        Choose(0x1101, "600000");
        Choose(0x1101, "600036");
        // Called directly and not through the button: no script stands ready here to answer a
        // message box.
        ASSERT_TRUE(m_dialog.SaveDefinition(TRUE, FALSE)) << pszName;
    }
    std::string Definition(const std::string& strCode) { return testsupport::ReadWholeFile(m_strFolder + strCode); }
    // Day files lie in the day subfolder, apart from the definitions, which have no extension.
    std::string IndexDayFile(const std::string& strCode) { return m_strFolder + "day\\" + strCode + ".day"; }

    CBlockIndexSetting m_dialog;
    HWND m_hDlg = NULL;
    HWND m_hList = NULL;
    std::string m_strFolder;
};

TEST_F(BlockIndexSettingTest, NewIndexTakesTheNextFreeCode)
{
    Open();
    const std::string strNote = "板块指数生成需要按照以下方法执行：\r\n1、如果本地日线数据不完整，请下载日线数据，保证完整性；";
    // Position 0 means that the note begins with this text; what follows is left open.
    EXPECT_EQ(0u, Text(m_hDlg, IDC_BX_NOTE).find(strNote));
    ::SetDlgItemTextA(m_hDlg, IDC_BX_NAME, "旧名");
    // The name and this member are there to be cleared: a new index must start without either.
    Choose(0x1101, "600000");
    Press(m_hDlg, IDC_BX_NEW);
    EXPECT_EQ("888001", Text(m_hDlg, IDC_BX_CODE));
    EXPECT_EQ("", Text(m_hDlg, IDC_BX_NAME));
    EXPECT_EQ(0, (int)ListTexts(m_hList).size());

    // The higher code is written first and 888004 to 888006 stay free; neither the order nor the
    // gap changes the result 888008.
    testsupport::WriteWholeFile(m_strFolder + "888007", "七,20240102\r\n");
    testsupport::WriteWholeFile(m_strFolder + "888003", "三,20240102\r\n");
    Press(m_hDlg, IDC_BX_NEW);
    EXPECT_EQ("888008", Text(m_hDlg, IDC_BX_CODE));
}

TEST_F(BlockIndexSettingTest, OnlySharesOfShanghaiAndShenzhenBecomeMembers)
{
    Open();
    // None of these three may leave a row. The types are refused by the same rule that
    // IsBlockIndexMemberType is tested for.
    Choose(0x1100, "1A0001");   // an index
    Choose(0x1200, "2A01");     // an index
    Choose(0x2001, "000700");   // Hong Kong
    EXPECT_TRUE(ListTexts(m_hList).empty());
    Choose(0x1101, "600000");
    Choose(0x1201, "000001");
    Choose(0x1101, "600000");   // already there: only selected
    EXPECT_EQ((std::vector<std::string>{"浦发银行", "平安银行"}), ListTexts(m_hList));
    EXPECT_EQ("600000", ItemText(m_hList, 0, BLOCKINDEX_COL_CODE));
    // Searching from -1 returns the first selected row. Choosing 600000 again moved the selection
    // to its row 0 and added no third row.
    EXPECT_EQ(0, (int)::SendMessage(m_hList, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED));

    // 删除代码 removes the selected rows.
    Press(m_hDlg, IDC_BX_DELETE_CODE);
    // 平安银行 is still there, so its row was no longer selected when the delete came.
    EXPECT_EQ((std::vector<std::string>{"平安银行"}), ListTexts(m_hList));
}

TEST_F(BlockIndexSettingTest, AddCodeAndImportBlockChooseThroughTheStockSelection)
{
    // The stock selection is used with a main frame in place in this test.
    FrameFixture frames;
    WriteDef("block.def", "[行业板块]\r\n银行=\r\n地产=\r\n");
    WriteBlock("银行", BlockBytes({KeyBytes(0x1101, "600036"), KeyBytes(0x1201, "000001")}));
    Open();
    {
        // A script of its own for each dialog; the block ends it before the next one is set up.
        ModalScript script;
        script.Then("选择股票", [](HWND hSelect) {
            SelectText(::GetDlgItem(hSelect, IDC_SS_CATEGORIES), "上证A股");
            HWND hStocks = ::GetDlgItem(hSelect, IDC_SS_STOCKS);
            SelectText(hStocks, "浦发银行");
            // The false keeps the first choice, so both stocks are selected when OK arrives.
            SelectText(hStocks, "招商银行", false);
            ::PostMessage(hSelect, WM_COMMAND, IDOK, 0);
        });
        Press(m_hDlg, IDC_BX_ADD_CODE);
        // The selection dialog is modal and Press returns after it has closed, so no pumping is
        // needed here.
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ((std::vector<std::string>{"浦发银行", "招商银行"}), ListTexts(m_hList));

    // 导入板块: the chosen system block replaces the members under a new code.
    testsupport::WriteWholeFile(m_strFolder + "888004", "四,20240102\r\n");
    // Filled while the dialog is open and checked after it has closed.
    std::vector<std::string> blocks;
    {
        ModalScript script;
        // The same selection dialog now offers system blocks as its categories; the market
        // category 上证A股 used above is not among them.
        script.Then("选择股票", [&blocks](HWND hSelect) {
            HWND hCategories = ::GetDlgItem(hSelect, IDC_SS_CATEGORIES);
            blocks = ListTexts(hCategories);
            SelectText(hCategories, "银行");
            ::PostMessage(hSelect, WM_COMMAND, IDOK, 0);
        });
        Press(m_hDlg, IDC_BX_IMPORT_BLOCK);
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ((std::vector<std::string>{"银行", "地产"}), blocks);
    // 888004 is taken by the file just written, so the import moves on to 888005.
    EXPECT_EQ("888005", Text(m_hDlg, IDC_BX_CODE));
    EXPECT_EQ("银行", Text(m_hDlg, IDC_BX_NAME));
    // The order is that of the block file, and 浦发银行 from the former list is gone: the import
    // replaces and does not add.
    EXPECT_EQ((std::vector<std::string>{"招商银行", "平安银行"}), ListTexts(m_hList));
}

TEST_F(BlockIndexSettingTest, TheDefinitionIsWrittenAndReadsBackWithTheSameMembers)
{
    Open();
    Press(m_hDlg, IDC_BX_NEW);
    ::SetDlgItemTextA(m_hDlg, IDC_BX_NAME, "银行指数");
    Choose(0x1101, "600000");
    Choose(0x1101, "600036");
    // Such a member stays in the definition with zeros, so the list comes back whole, but it adds
    // nothing to the index.
    Choose(0x1201, "000002");   // no day data and no finance record
    EXPECT_EQ(std::vector<std::string>{DONE}, PressAnswering(IDC_BX_WRITE_FILE, 1));
    EXPECT_EQ("银行指数,20240102\r\n600000,10000,100.000000,4353\r\n600036,20000,300.000000,4353\r\n"
              "000002,0,0.000000,4609\r\n",
              Definition("888001"));
    // The base close is the second record on or after the base date.
    EXPECT_EQ("10000", ItemText(m_hList, 0, BLOCKINDEX_COL_BASE_CLOSE));
    EXPECT_EQ("100.000000", ItemText(m_hList, 0, BLOCKINDEX_COL_SHARES));
    EXPECT_EQ("20240103", ItemText(m_hList, 0, BLOCKINDEX_COL_DATE));
    // Missing values show as empty cells, while the file holds 0 and 0.000000 for them.
    EXPECT_EQ("", ItemText(m_hList, 2, BLOCKINDEX_COL_BASE_CLOSE));
    EXPECT_EQ("", ItemText(m_hList, 2, BLOCKINDEX_COL_SHARES));
    EXPECT_EQ(2, m_dialog.GetMemberRecordCount()) << "only members with a base close and shares";
    // The dialog as it looks now, for people to see.
    ::RedrawWindow(m_hDlg, NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    RECT rc;
    ::GetWindowRect(m_hDlg, &rc);
    ::OffsetRect(&rc, -rc.left, -rc.top);
    HDC hdc = ::GetWindowDC(m_hDlg);
    // The DC of a whole window has its origin at the window's top left corner, so the rectangle
    // was moved there from screen coordinates.
    testsupport::SaveDCAreaAsPng(hdc, rc, "block-index-dialog.png");
    ::ReleaseDC(m_hDlg, hdc);

    // 修改指数 lists the definition, checked while it is the current code.
    CMenu menu;
    // FALSE asks for the list to modify; with TRUE the same function builds the delete menu, which
    // has two more entries.
    m_dialog.BuildDefinitionMenu(menu, FALSE);
    ASSERT_EQ(1u, menu.GetMenuItemCount());
    char szLabel[64] = "";
    menu.GetMenuString(0, szLabel, sizeof(szLabel), MF_BYPOSITION);
    // The label is the file name, a dot and the head line of the definition.
    EXPECT_STREQ("888001.银行指数,20240102", szLabel);
    EXPECT_TRUE(menu.GetMenuState(0, MF_BYPOSITION) & MF_CHECKED);
    menu.DestroyMenu();

    Press(m_hDlg, IDC_BX_NEW);
    // New code and date differ from the saved ones, so the checks after the load prove that the
    // definition brought its own back.
    m_dialog.SetBaseDate(20230505);
    CMenu again;
    m_dialog.BuildDefinitionMenu(again, FALSE);
    EXPECT_FALSE(again.GetMenuState(0, MF_BYPOSITION) & MF_CHECKED);
    // Definitions are numbered from BLOCKINDEX_MENU_FIRST on, so this picks the first and here
    // sole one.
    m_dialog.OnDefinitionMenuCommand(BLOCKINDEX_MENU_FIRST, FALSE);
    again.DestroyMenu();
    EXPECT_EQ("888001", Text(m_hDlg, IDC_BX_CODE));
    EXPECT_EQ("银行指数", Text(m_hDlg, IDC_BX_NAME));
    EXPECT_EQ(BASE_DATE, m_dialog.GetBaseDate());
    // The member without data is loaded too: no member is dropped for its zeros.
    EXPECT_EQ((std::vector<std::string>{"浦发银行", "招商银行", "万科A"}), ListTexts(m_hList));
    EXPECT_EQ("20000", ItemText(m_hList, 1, BLOCKINDEX_COL_BASE_CLOSE));
    EXPECT_EQ("300.000000", ItemText(m_hList, 1, BLOCKINDEX_COL_SHARES));
}

// A name holding commas comes back whole; the new text a save cut short
// left beside a definition is no definition of 修改指数.
TEST_F(BlockIndexSettingTest, ANameWithCommasReadsBackAndALeftSaveIsNoDefinition)
{
    Open();
    SaveIndex("银行,保险,券商");
    // Its title is 888001, six digits like a real code, so looking at the title alone would list
    // the index twice.
    testsupport::WriteWholeFile(m_strFolder + "888001.new~", "银行,20240102\r\n");
    CStringArray labels, paths;
    m_dialog.ListDefinitions(labels, paths);
    ASSERT_EQ(1, labels.GetSize());
    // The date is what follows the last comma; the commas before it belong to the name.
    EXPECT_EQ("888001.银行,保险,券商,20240102", std::string((LPCSTR)labels[0]));
    Press(m_hDlg, IDC_BX_NEW);
    // paths runs parallel to labels, so paths[0] is the file behind the label just checked.
    ASSERT_TRUE(m_dialog.LoadDefinition(paths[0], FALSE));
    EXPECT_EQ("888001", Text(m_hDlg, IDC_BX_CODE));
    EXPECT_EQ("银行,保险,券商", Text(m_hDlg, IDC_BX_NAME));
    EXPECT_EQ(BASE_DATE, m_dialog.GetBaseDate());
    EXPECT_EQ((std::vector<std::string>{"浦发银行", "招商银行"}), ListTexts(m_hList));
}

TEST_F(BlockIndexSettingTest, TheDayFileWeighsTheMembersByTheirShares)
{
    Open();
    SaveIndex("银行指数");
    EXPECT_EQ(std::vector<std::string>{DONE}, PressAnswering(IDC_BX_GENERATE, 1));
    const std::vector<KLineRecord> bars = ReadDays(IndexDayFile("888001"));
    // 20240105: no member traded, no record.
    ASSERT_EQ(3u, bars.size());
    EXPECT_EQ(20240102u, bars[0].dwTime);
    // (100 x 9000 + 300 x 19000) / 7,000,000 x 100000 = 94285.7, cut to 94285. Days before the
    // base day get a bar too.
    EXPECT_EQ(94285, bars[0].lClose);
    EXPECT_EQ(100000, bars[1].lClose) << "the base day";
    EXPECT_EQ(20240104u, bars[2].dwTime);
    EXPECT_EQ(101428, bars[2].lClose) << "(100 x 11000 + 300 x 20000) / (100 x 10000 + 300 x 20000)";
    EXPECT_EQ(101428, bars[2].lOpen);
    // Volume and amount are plain sums over the members, 10 + 10 and 20 + 20, and are not weighted
    // by shares.
    EXPECT_EQ(10u * 2, bars[2].dwVolume);
    EXPECT_EQ(20 * 2, bars[2].lAmount);
    // The index's own day data is the same file.
    EXPECT_EQ(testsupport::ReadWholeFile(IndexDayFile("888001")),
              testsupport::ReadWholeFile(DayPath(0x120E, "888001")));
}

// An ex-rights event adjusts the member's history forward before the bars
// are made; the base close stays the one of the unadjusted history.
TEST_F(BlockIndexSettingTest, MembersWithExRightsEventsAreAdjustedForward)
{
    ExRightsMap events(17);
    StockKey key = Key(0x1101, "600000");
    ExRightsEventArray* pEvents = events.FindOrAdd(key);
    ASSERT_NE(nullptr, pEvents);
    ExRightsRecord* pEvent = new ExRightsRecord;
    memset(pEvent, 0, sizeof(*pEvent));
    pEvent->bKind = 1;
    pEvent->lDate = 20240104;
    // The factor 2 halves the closes before 20240104: the 10000 of 20240103 becomes 5000, while
    // the 11000 of the event day stays.
    pEvent->fBonus = 1;        // ten for ten: M = 2
    pEvent->fMultiplier = 2;
    pEvents->Add(pEvent);
    InstallExRightsTable(events);

    Open();
    SaveIndex("银行指数");
    EXPECT_EQ(std::vector<std::string>{DONE}, PressAnswering(IDC_BX_GENERATE, 1));
    // Taken out again before the checks, since a failing ASSERT would leave the test here and the
    // events would reach the tests after it.
    ExRightsMap none(17);
    InstallExRightsTable(none);
    const std::vector<KLineRecord> bars = ReadDays(IndexDayFile("888001"));
    ASSERT_EQ(3u, bars.size());
    // 6,500,000 / 7,000,000 = 0.92857. The base day is no longer 100000, because the divisor keeps
    // the unadjusted base close.
    EXPECT_EQ(92857, bars[1].lClose) << "(100 x 5000 + 300 x 20000) / (100 x 10000 + 300 x 20000)";
    EXPECT_EQ(101428, bars[2].lClose) << "the day of the event is not adjusted";
}

TEST_F(BlockIndexSettingTest, SavingRefusesWhatCannotNameOrMakeAnIndex)
{
    Open();
    Press(m_hDlg, IDC_BX_NEW);
    // The index has a code by now but no members; that is what this message refuses.
    EXPECT_EQ(std::vector<std::string>{"板块指数代码不能为空，请添加代码！"}, PressAnswering(IDC_BX_WRITE_FILE, 1));
    Choose(0x1101, "600000");
    EXPECT_EQ(std::vector<std::string>{"名称不能为空！"}, PressAnswering(IDC_BX_WRITE_FILE, 1));
    // The focus is put on the field that has to be filled in.
    EXPECT_EQ(::GetDlgItem(m_hDlg, IDC_BX_NAME), ::GetFocus());
    // Each name holds at least one character that Windows forbids in file names.
    for (const char* pszName : {"银/行", "a:b", "问?", "x|y", "<>", "\"引\"", "*"})
    {
        ::SetDlgItemTextA(m_hDlg, IDC_BX_NAME, pszName);
        EXPECT_EQ(std::vector<std::string>{"不能包含一下字符之一:\r\n \\/:*?\"<>|"},
                  PressAnswering(IDC_BX_WRITE_FILE, 1))
            << pszName;
    }
    // A code that is no six digits names no file.
    ::SetDlgItemTextA(m_hDlg, IDC_BX_NAME, "银行");
    // The first has the right length but a letter, the second is a path out of the folder, the
    // third is too short. They get the same message as an index without members.
    for (const char* pszCode : {"88A001", "..\\x", "8801"})
    {
        ::SetDlgItemTextA(m_hDlg, IDC_BX_CODE, pszCode);
        EXPECT_EQ(std::vector<std::string>{"板块指数代码不能为空，请添加代码！"}, PressAnswering(IDC_BX_WRITE_FILE, 1))
            << pszCode;
    }
    CStringArray labels, paths;
    m_dialog.ListDefinitions(labels, paths);
    // Not one of the refused saves has left a definition behind.
    EXPECT_EQ(0, labels.GetSize());
    // An empty code takes the next free one. The second bytes of 癨 and 亅
    // are those of "\" and "|": a double-byte character is no bad one.
    ::SetDlgItemTextA(m_hDlg, IDC_BX_NAME, "癨亅银行");
    ::SetDlgItemTextA(m_hDlg, IDC_BX_CODE, "");
    EXPECT_EQ(std::vector<std::string>{DONE}, PressAnswering(IDC_BX_WRITE_FILE, 1));
    EXPECT_EQ("888001", Text(m_hDlg, IDC_BX_CODE));
    EXPECT_EQ("癨亅银行,20240102\r\n600000,10000,100.000000,4353\r\n", Definition("888001"));
}

TEST_F(BlockIndexSettingTest, GenerateAllMakesEveryDayFileOnePerTickThenTellsAllDone)
{
    Open();
    // Three definitions with the same members under the codes 888001 to 888003, so all day files
    // must agree.
    SaveIndex("一");
    SaveIndex("二");
    SaveIndex("三");
    // A single box for the whole batch: no index reports its own 生成完成. The box comes after the
    // last tick, which PressAnswering waits for.
    EXPECT_EQ(std::vector<std::string>{ALL_DONE}, PressAnswering(IDC_BX_GENERATE_ALL, 1));
    for (const char* pszCode : {"888001", "888002", "888003"})
    {
        const std::vector<KLineRecord> bars = ReadDays(IndexDayFile(pszCode));
        ASSERT_EQ(3u, bars.size()) << pszCode;
        EXPECT_EQ(101428, bars[2].lClose) << pszCode;
    }
    // The batch has to end itself; one that went on ticking would work on in a dialog that thinks
    // it is done.
    EXPECT_FALSE(m_dialog.IsBatchRunning());

    // 删除指数 → 删除所有.
    CMenu menu;
    // TRUE makes the menu for deleting: 1 + 1 + 3 = 5 entries.
    m_dialog.BuildDefinitionMenu(menu, TRUE);
    EXPECT_EQ(5u, menu.GetMenuItemCount()) << "删除所有, a separator and three definitions";
    menu.DestroyMenu();
    // No script is set up, so this call is expected to delete without asking.
    m_dialog.OnDefinitionMenuCommand(BLOCKINDEX_MENU_DELETE_ALL, TRUE);
    CStringArray labels, paths;
    m_dialog.ListDefinitions(labels, paths);
    EXPECT_EQ(0, labels.GetSize());
}

TEST_F(BlockIndexSettingTest, ImportAllBlocksMakesADefinitionPerSystemBlock)
{
    WriteDef("block.def", "[行业板块]\r\n银行=\r\n地产=\r\n");
    WriteBlock("银行", BlockBytes({KeyBytes(0x1101, "600000"), KeyBytes(0x1101, "600036")}));
    // 1A0001 is an index and not a share; it is left out of the definition expected below.
    WriteBlock("地产", BlockBytes({KeyBytes(0x1201, "000002"), KeyBytes(0x1100, "1A0001")}));
    Open();
    EXPECT_EQ(std::vector<std::string>{ALL_DONE}, PressAnswering(IDC_BX_IMPORT_ALL, 1));
    // Codes are given in the order of block.def: 银行 comes first and gets 888001.
    EXPECT_EQ("银行,20240102\r\n600000,10000,100.000000,4353\r\n600036,20000,300.000000,4353\r\n",
              Definition("888001"));
    // 000002 has neither history nor shares, yet its block still gets a definition, with zeros.
    EXPECT_EQ("地产,20240102\r\n000002,0,0.000000,4609\r\n", Definition("888002"));
}

TEST_F(BlockIndexSettingTest, FinanceImportTellsTheNumberOfRecords)
{
    FinanceMap parsed(17);
    float values[39] = {};
    // Element 8 counts hundreds, so 5 stands for 500 shares, the number checked at the end.
    values[8] = 5;
    parsed.Add(SecurityMarketSlot(0x1101), "600001", values);
    parsed.Add(SecurityMarketSlot(0x1201), "000001", values);
    std::vector<BYTE> bytes;
    // The bytes come from the table's own writer, so the import is fed a file in the format the
    // program makes.
    parsed.BuildFile(bytes);
    const std::string strFile = testsupport::MakeTempFolder("blockindex") + "new.FIN";
    testsupport::WriteWholeFile(strFile, std::string(bytes.begin(), bytes.end()));
    Open();
    int nCount = -1;
    {
        ModalScript script;
        std::string strText;
        script.Then("提示", [&strText](HWND hBox) {
            strText = ModalScript::MessageBoxText(hBox);
            ::PostMessage(hBox, WM_COMMAND, IDOK, 0);
        });
        // The box opens inside this call, so the answer must be scripted beforehand.
        nCount = m_dialog.ImportFinance(strFile.c_str());
        EXPECT_EQ("导入了 2 组财务数据!", strText);
    }
    EXPECT_EQ(2, nCount);
    // 600001 is not among the shares SetUp installs, so finding it shows that the import reached
    // the table in use.
    StockKey key = Key(0x1101, "600001");
    ASSERT_NE(nullptr, FindFinanceData(&key));
    EXPECT_EQ(500.0, FindFinanceData(&key)->GetTradableShares(&key));
}

} // namespace
