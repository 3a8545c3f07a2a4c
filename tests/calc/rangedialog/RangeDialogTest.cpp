// The range dialog driven through its window: the list of sub-markets and
// blocks, the parent's entries checked by kind and text prefix, OK with and
// without a checked item, the common-block mode and its section, and the
// date-time dialog as the parent that keeps the range between two openings.
#include "controls/ControlsTest.h"
#include "base/blocks/BlockTestSupport.h"
#include "calc/CalcFrame.h"
#include "calc/DlgSelectRange.h"
#include "calc/SelectRangeRes.h"
#include "controls/ControlsRes.h"
#include "controls/DlgSelDatetime.h"
#include "base/BlockDefConversion.h"
#include "base/KeyedPairs.h"
#include "base/RegisteredMessages.h"

#include <set>
#include <vector>

// The fixture builds small market tables and block files, and the tests open the range dialog over
// them with a parent window that speaks its message protocol. On opening, the dialog asks the
// parent for its current entries and checks the matching items; on OK it rebuilds the range in the
// calculation library and then hands the checked entries to the parent. ModalScript steps record
// the list and click in it while DoModal blocks, and the results are compared afterwards. The
// library's range, the market tables and the block folder are shared by all tests, so they are
// reset around each one.
CONTROLS_TEST_APP()

namespace {

struct Item
{
    std::string text;
    // The market type of a sub-market, or -1 for a block.
    long kind;
    bool checked;
    // Lets whole lists be compared with one EXPECT_EQ and searched with std::find.
    bool operator==(const Item& o) const { return text == o.text && kind == o.kind && checked == o.checked; }
};

// GoogleTest uses this to print items when a comparison fails, for example {甲块, -1, checked}.
std::ostream& operator<<(std::ostream& os, const Item& item)
{
    return os << "{" << item.text << ", " << item.kind << (item.checked ? ", checked}" : "}");
}

// The items of the dialog's list as it shows them.
std::vector<Item> ListItems(HWND hDlg)
{
    std::vector<Item> items;
    // FromHandlePermanent returns just the object MFC already holds for the handle and never makes
    // a temporary one, so the cast cannot land on a plain CWnd wrapper. Without such an object the
    // result is an empty list.
    CPimListCtrlBase* pList = (CPimListCtrlBase*)CWnd::FromHandlePermanent(::GetDlgItem(hDlg, IDC_RANGE_LIST));
    if (pList == NULL)
        return items;
    // The kind is in the low 16 bits of the item data and is sign-extended: 0xFFFF gives -1 and
    // 0x1101 gives 4353.
    for (int i = 0; i < pList->GetItemCount(); i++)
        items.push_back(Item{(LPCSTR)pList->GetItemText(i, 0), (long)(short)(WORD)pList->GetItemData(i),
                             pList->IsItemChecked(i) != FALSE});
    return items;
}

// A click on the middle of the item showing the text.
void ClickItem(HWND hDlg, const char* pszText)
{
    HWND hList = ::GetDlgItem(hDlg, IDC_RANGE_LIST);
    LVFINDINFOA find = {};
    find.flags = LVFI_STRING;
    find.psz = pszText;
    // A start of -1 searches from the first item. LVFI_STRING without LVFI_PARTIAL asks for the
    // whole text, so 上证A股 is not found by its beginning.
    const int nItem = (int)::SendMessageA(hList, LVM_FINDITEMA, (WPARAM)-1, (LPARAM)&find);
    // A failed ASSERT leaves this helper only; the calling step goes on without the click.
    ASSERT_GE(nItem, 0) << pszText;
    RECT rc = {};
    rc.left = LVIR_LABEL;
    ::SendMessageA(hList, LVM_GETITEMRECT, nItem, (LPARAM)&rc);
    ClickAt(hList, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
}

// Posted, so the step ends before the dialog handles the button. A sent OK would keep the step
// waiting while the dialog shows its message box.
void Press(HWND hDlg, int nId)
{
    ::PostMessage(hDlg, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), (LPARAM)::GetDlgItem(hDlg, nId));
}

// The caller owns the entry, in most cases by adding it to a list that RangeParent::Free later
// deletes.
TextIdPair* NewEntry(const char* pszText, long nKind)
{
    TextIdPair* p = new TextIdPair;
    p->strText = pszText;
    p->nId = nKind;
    return p;
}

// Copies the entries into plain values, which compare by content instead of by pointer.
std::vector<std::pair<std::string, long>> Entries(const CPtrArray& arr)
{
    std::vector<std::pair<std::string, long>> v;
    for (INT_PTR i = 0; i < arr.GetSize(); i++)
        v.push_back({(LPCSTR)((TextIdPair*)arr[i])->strText, ((TextIdPair*)arr[i])->nId});
    return v;
}

// A report as the range dialog's parent: answers code 3 with its entries
// and keeps copies of what code 1 hands over.
class RangeParent : public CWnd
{
public:
    // The window exists as soon as the object does, so it can be given to a dialog as its parent
    // at once. It is never shown.
    RangeParent() { CreateEx(0, AfxRegisterWndClass(0), "range parent", WS_POPUP, 0, 0, 10, 10, NULL, NULL); }
    // The window goes first, so no message can reach the lists while they are being freed.
    ~RangeParent() override
    {
        DestroyWindow();
        Free(m_current);
        Free(m_chosen);
    }
    static void Free(CPtrArray& arr)
    {
        // The cast is needed: the array holds void pointers, and the CString in an entry is
        // destroyed only through the real type.
        for (INT_PTR i = 0; i < arr.GetSize(); i++)
            delete (TextIdPair*)arr[i];
        arr.RemoveAll();
    }
    // The entries reported as the current range; owned by this object and filled by the test
    // before the dialog opens.
    CPtrArray m_current;
    CPtrArray m_chosen;
    // Stays 0 when the dialog is cancelled, refuses OK or runs in common-block mode.
    int m_nChosenCalls = 0;
    // The library's range at the moment of the choice, each security written as code/type, such as
    // 600000/4353 for type 0x1101.
    std::vector<std::string> m_rangeAtChoice;

protected:
    afx_msg LRESULT OnCompileData(WPARAM wParam, LPARAM lParam)
    {
        // An empty list is answered with 0, otherwise with the address of the list, which stays
        // with the parent.
        if (wParam == RANGE_MSG_CURRENT)
            return m_current.GetSize() > 0 ? (LRESULT)&m_current : 0;
        if (wParam == RANGE_MSG_CHOSEN)
        {
            m_nChosenCalls++;
            // The last choice replaces the earlier one. The entries are copied, so the checks do
            // not depend on how long the dialog keeps its own.
            Free(m_chosen);
            const CPtrArray* pArr = (const CPtrArray*)lParam;
            for (INT_PTR i = 0; i < pArr->GetSize(); i++)
                m_chosen.Add(NewEntry(((TextIdPair*)pArr->GetAt(i))->strText, ((TextIdPair*)pArr->GetAt(i))->nId));
            // Reading the range here, inside the message, proves that it was rebuilt before the
            // parent was told. The code is taken with a fixed length of 6 and needs no terminator.
            const CArray<StockEntry*, StockEntry*>& range = GetCalcLibrary().range;
            for (INT_PTR i = 0; i < range.GetSize(); i++)
                m_rangeAtChoice.push_back(std::string(range[i]->m_key.szCode, 6) + "/" +
                                          std::to_string(range[i]->m_key.wMarketType));
        }
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(RangeParent, CWnd)
    ON_REGISTERED_MESSAGE(g_nMsgCompileData, OnCompileData)
END_MESSAGE_MAP()

// Every test executable has a client folder of its own: the Block folder
// is emptied before each test.
class RangeDialog : public testing::Test
{
protected:
    void SetUp() override
    {
        testsupport::EmptyFolder(blocktest::FolderPath());
        // Shanghai: the index 000001, A shares, an empty sub-market and one
        // without a name; Shenzhen: A shares, its own 000001 among them.
        std::vector<SubMarketInfo> subs = {
            markettest::MakeSub("上证指数", 0x1100, 0, 1), markettest::MakeSub("上证A股", 0x1101, 1, 2),
            markettest::MakeSub("上证B股", 0x1102, 3, 0), markettest::MakeSub("   ", 0x1103, 3, 1)};
        // The stocks stand in the order of the sub-markets, which name a first position and a
        // count: 0x1101 starts at 1 and takes 2, so it covers 600000 and 600004.
        std::vector<MarketStockRecord> stocks = {
            markettest::MakeStock("上证指数", 0x1100, "000001"), markettest::MakeStock("浦发银行", 0x1101, "600000"),
            markettest::MakeStock("白云机场", 0x1101, "600004"), markettest::MakeStock("无名", 0x1103, "900901")};
        Build(0x1100, subs, stocks);
        // The code 000001 now exists under two types, so a security can be told apart only by code
        // and market together.
        Build(0x1200, {markettest::MakeSub("深证A股", 0x1201, 0, 2)},
              {markettest::MakeStock("平安银行", 0x1201, "000001"), markettest::MakeStock("万科A", 0x1201, "000002")});
        // The blocks shown as securities have a table of their own, with a
        // sub-market that holds securities: not a range of the dialog.
        Build(0x1400, {markettest::MakeSub("板块指数", 0x1401, 0, 1)},
              {markettest::MakeStock("模拟板块", 0x1401, "880001")});
        // One security from each market, both also in an A-share sub-market: choosing the block
        // together with those gives duplicates to be dropped.
        blocktest::WriteBytes("甲块.blk", blocktest::BlockImage({blocktest::Key(0x1101, "600004"),
                                                                 blocktest::Key(0x1201, "000001")}));
        blocktest::WriteBytes("条件选股.blk", blocktest::BlockImage({blocktest::Key(0x1101, "600000")}));
        GetCalcLibrary().range.RemoveAll();
    }
    void TearDown() override
    {
        // The range holds bare StockEntry pointers and is emptied before the tables are removed.
        GetCalcLibrary().range.RemoveAll();
        RemoveMarketTable(0x1100);
        RemoveMarketTable(0x1200);
        RemoveMarketTable(0x1400);
    }
    static void Build(WORD wType, const std::vector<SubMarketInfo>& subs, const std::vector<MarketStockRecord>& stocks)
    {
        const std::string strBlock = markettest::MakeMarketBlock("mkt", wType, 20240102, 1, subs, stocks);
        MarketTable* pTable = NULL;
        // The table is expected to hold as many securities as the vector. A failed ASSERT leaves
        // just this helper, not the test.
        ASSERT_EQ(BuildMarketTable(strBlock.data(), (int)strBlock.size(), (int)stocks.size(), &pTable, NULL, NULL,
                                   FALSE), 1);
    }
    // The block names the dialog lists after the sub-markets.
    static std::vector<std::string> BlockNames()
    {
        // The order of the blocks is asked for at run time, so the expected lists follow it
        // instead of fixing it here.
        CStringArray names;
        GetDisplaySettings()->GetBlockList(BLOCKLIST_FILES, &names, NULL);
        return blocktest::Names(names);
    }
};

} // namespace

TEST_F(RangeDialog, ListsSubMarketsThenBlocksAndChecksTheParentsEntries)
{
    RangeParent parent;
    parent.m_current.Add(NewEntry("上证A股", 0x1101));
    parent.m_current.Add(NewEntry("上证指数 (全部)", 0x1100));   // begins with the item's text
    parent.m_current.Add(NewEntry("深证A", 0x1201));             // shorter than the item's text
    parent.m_current.Add(NewEntry("甲块", -1));
    parent.m_current.Add(NewEntry("条件选股", 0x1101));           // a block's name under a market's kind

    std::vector<Item> shown;
    ModalScript script;
    script.Then("选择范围", [&](HWND hDlg) {
        // The list is read before the clicks, so it shows what the parent's entries alone have
        // checked.
        shown = ListItems(hDlg);
        ClickItem(hDlg, "上证指数");   // unchecks
        ClickItem(hDlg, "深证A股");    // checks
        Press(hDlg, IDOK);
    });
    CDlgSelectRange dialog(&parent);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(script.Done());

    // The sub-market without securities, the one with a blank name and the one of table 0x1400 are
    // missing. An entry matches when it has the same kind and begins with the item's text: 上证指数
    // (全部) checks 上证指数, while 深证A is too short for 深证A股.
    std::vector<Item> expected = {
        {"上证指数", 0x1100, true}, {"上证A股", 0x1101, true}, {"深证A股", 0x1201, false}};
    for (const std::string& name : BlockNames())
        expected.push_back(Item{name, -1, name == "甲块"});
    EXPECT_EQ(shown, expected);
    // The expected blocks come from BlockNames, so the comparison above would also pass if 甲块 were
    // in neither list.
    EXPECT_NE(std::find(shown.begin(), shown.end(), Item{"甲块", -1, true}), shown.end());

    // the checked items in list order went to the parent after the range
    // was rebuilt from them: each security once, Shenzhen 000001 included
    EXPECT_EQ(parent.m_nChosenCalls, 1);
    // 上证指数 was unchecked and 深证A股 added, and the order is that of the list, not of the clicks.
    EXPECT_EQ(Entries(parent.m_chosen),
              (std::vector<std::pair<std::string, long>>{{"上证A股", 0x1101}, {"深证A股", 0x1201}, {"甲块", -1}}));
    // A multiset ignores the order but still counts repeats. 600004 and 000001 are each chosen
    // twice, through a sub-market and through 甲块, and must appear once.
    const std::multiset<std::string> range(parent.m_rangeAtChoice.begin(), parent.m_rangeAtChoice.end());
    EXPECT_EQ(range, (std::multiset<std::string>{"600000/4353", "600004/4353", "000001/4609", "000002/4609"}));
}

TEST_F(RangeDialog, NothingCheckedIsRefusedAndTheDialogStays)
{
    RangeParent parent;
    parent.m_current.Add(NewEntry("甲块", -1));
    std::string strMessage;
    bool bStayed = false;
    ModalScript script;
    script.Then("选择范围", [&](HWND hDlg) {
        // Unchecks the only checked item, so OK finds nothing.
        ClickItem(hDlg, "甲块");
        Press(hDlg, IDOK);
    });
    script.Then("提示", [&](HWND hBox) {
        strMessage = ModalScript::MessageBoxText(hBox);
        ::PostMessage(hBox, WM_COMMAND, IDOK, 0);
    });
    // The same dialog, back after the message box. Cancelling here gives DoModal a result that an
    // accepted OK could not have given.
    script.Then("选择范围", [&](HWND hDlg) {
        bStayed = true;
        Press(hDlg, IDCANCEL);
    });
    CDlgSelectRange dialog(&parent);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(strMessage, "对不起，您还没有选取分类，请重新选择！");
    EXPECT_TRUE(bStayed);
    EXPECT_EQ(parent.m_nChosenCalls, 0);
    // The refusal comes before the range is touched, so it is still empty from SetUp.
    EXPECT_EQ(GetCalcLibrary().range.GetSize(), 0);
}

TEST_F(RangeDialog, CommonBlockModeEditsTheSectionInListOrder)
{
    blocktest::WriteBytes("乙块.blk", blocktest::BlockImage({blocktest::Key(0x1101, "600000")}));
    blocktest::WriteBytes("abc.blk", blocktest::BlockImage({blocktest::Key(0x1101, "600000")}));
    const std::string strDef = blocktest::FolderPath() + BLOCKDEF_USER_FILE;
    // The keys test the matching of names: 甲块 has spaces around it and ABC differs in case from
    // abc.blk, yet both must show as checked. 乙块 stands in another section and must not.
    testsupport::WriteWholeFile(strDef, "[常用板块]\r\n 甲块 =\r\nABC=\r\n[其它]\r\n乙块=\r\n");

    RangeParent parent;
    std::vector<Item> shown;
    ModalScript script;
    script.Then("选择范围", [&](HWND hDlg) {
        shown = ListItems(hDlg);
        ClickItem(hDlg, "甲块");   // unchecks
        ClickItem(hDlg, "乙块");   // checks
        Press(hDlg, IDOK);
    });
    CDlgSelectRange dialog(&parent);
    // The mode has to be set before DoModal, which fills the list.
    dialog.SetMode(RANGE_MODE_COMMON_BLOCKS);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(script.Done());

    std::vector<Item> expected;
    std::vector<std::string> listed;
    // This mode lists blocks only, without the sub-markets, and leaves out 条件选股.
    for (const std::string& name : BlockNames())
        if (name != "条件选股")
        {
            expected.push_back(Item{name, -1, name == "甲块" || name == "abc"});
            listed.push_back(name);
        }
    EXPECT_EQ(shown, expected);
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed.front(), "自选板块");

    // the section holds the checked blocks in list order; other sections stay
    std::vector<std::string> wanted;
    // 甲块 was unchecked, 乙块 added and abc kept. The key ABC is expected back as abc, the spelling
    // of the list.
    for (const std::string& name : listed)
        if (name == "abc" || name == "乙块")
            wanted.push_back(name);
    CStringArray keys;
    CPublicData::ReadSectionEntries("常用板块", keys, strDef.c_str());
    EXPECT_EQ(blocktest::Names(keys), wanted);
    CStringArray other;
    CPublicData::ReadSectionEntries("其它", other, strDef.c_str());
    EXPECT_EQ(blocktest::Names(other), std::vector<std::string>{"乙块"});
    // The choice goes to the file alone; the parent is not told.
    EXPECT_EQ(parent.m_nChosenCalls, 0);

    // nothing checked leaves no section
    ModalScript clear;
    clear.Then("选择范围", [&](HWND hDlg) {
        // ListItems returns a copy, so the clicks do not disturb the loop.
        for (const Item& item : ListItems(hDlg))
            if (item.checked)
                ClickItem(hDlg, item.text.c_str());
        Press(hDlg, IDOK);
    });
    CDlgSelectRange again(&parent);
    again.SetMode(RANGE_MODE_COMMON_BLOCKS);
    // In this mode OK with nothing checked is accepted, where the range mode refuses it.
    EXPECT_EQ(again.DoModal(), IDOK);
    EXPECT_TRUE(clear.Done());
    CStringArray sections;
    // With NULL for the section, the names of the sections are read instead of keys.
    CPublicData::ReadSectionEntries(NULL, sections, strDef.c_str());
    EXPECT_EQ(blocktest::Names(sections), std::vector<std::string>{"其它"});
}

TEST_F(RangeDialog, TheDateTimeDialogKeepsTheRangeBetweenOpenings)
{
    BYTE settings[SELDATE_RECORD_MIN_SIZE] = {};
    const long lEnd = 20240315, lStart = 20240301;
    // The record holds the dates as 4-byte numbers at fixed offsets; long has that size on
    // Windows.
    memcpy(settings + SELDATE_END_OFFSET, &lEnd, 4);
    memcpy(settings + SELDATE_START_OFFSET, &lStart, 4);
    CPtrArray range;
    range.Add(NewEntry("甲块", -1));

    std::vector<Item> firstShown, secondShown;
    std::string strStatic;
    ModalScript script;
    // The steps nest: this one opens both range dialogs itself, and the two steps below run inside
    // its DoModal calls, in the order they were queued.
    script.Then("设置更改", [&](HWND hDate) {
        // the page frame runs the range dialog with the date-time dialog as its parent
        CDlgSelectRange first(CWnd::FromHandle(hDate));
        first.DoModal();
        char sz[256] = "";
        ::GetDlgItemTextA(hDate, IDC_STOCK_LIST, sz, sizeof(sz));
        strStatic = sz;
        // A new object, so whatever it shows as checked must have come from the date-time dialog.
        CDlgSelectRange second(CWnd::FromHandle(hDate));
        second.DoModal();
        Press(hDate, IDCANCEL);
    });
    script.Then("选择范围", [&](HWND hDlg) {
        firstShown = ListItems(hDlg);
        ClickItem(hDlg, "上证A股");
        ClickItem(hDlg, "深证A股");
        Press(hDlg, IDOK);
    });
    script.Then("选择范围", [&](HWND hDlg) {
        secondShown = ListItems(hDlg);
        Press(hDlg, IDCANCEL);
    });
    CDlgSelDatetime dialog(NULL, settings, &range);
    dialog.DoModal();
    EXPECT_TRUE(script.Done());

    // Keeps the texts of the checked items, in list order.
    auto checked = [](const std::vector<Item>& items) {
        std::vector<std::string> v;
        for (const Item& item : items)
            if (item.checked)
                v.push_back(item.text);
        return v;
    };
    EXPECT_EQ(checked(firstShown), std::vector<std::string>{"甲块"});
    // The chosen entries in list order, joined by commas: the two clicked sub-markets come before
    // the block that was already checked.
    EXPECT_EQ(strStatic, "上证A股,深证A股,甲块");
    EXPECT_EQ(checked(secondShown), (std::vector<std::string>{"上证A股", "深证A股", "甲块"}));
    // cancelled: the opener's range is as it was
    EXPECT_EQ(Entries(range), (std::vector<std::pair<std::string, long>>{{"甲块", -1}}));
    // The test made this entry and still owns it, as the dialog left the list unchanged.
    RangeParent::Free(range);
}
