// The index strip dialog "指数条设置" run as the status bar runs it, over a
// strip object of the test: the lists filled from the object (securities
// the market tables lost emptied at once), the keyboard wizard's choices
// into the list that last took the focus (a seventh replaces the selected
// or last entry, a duplicate is only selected, block market types are
// refused), the interval and show flags, what OK writes and that Cancel
// writes nothing.
#include "features/blocks/BlocksTestSupport.h"
#include "base/IndexStripSettings.h"
#include "features/settings/DlgIndexUserDef.h"
#include "features/settings/SettingsRes.h"
#include "SheetScript.h"
#include <memory>
#include <string>
#include <vector>

using namespace blockstest;

namespace {

const char DIALOG[] = "指数条设置";

std::vector<std::string> Entries(HWND hDlg, int nId)
{
    HWND hList = ::GetDlgItem(hDlg, nId);
    std::vector<std::string> texts;
    const int nCount = (int)::SendMessage(hList, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < nCount; i++)
    {
        char sz[64] = "";
        ::SendMessage(hList, LB_GETTEXT, i, (LPARAM)sz);
        texts.push_back(sz);
    }
    return texts;
}

int Selected(HWND hDlg, int nId)
{
    return (int)::SendDlgItemMessage(hDlg, nId, LB_GETCURSEL, 0, 0);
}

bool Checked(HWND hDlg, int nId)
{
    return ::SendDlgItemMessage(hDlg, nId, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// The keyboard wizard's choice of a security, as the wizard hands it back.
void Choose(HWND hDlg, WORD wType, LPCSTR lpszCode)
{
    DragDataParam choice;
    choice.key = Key(wType, lpszCode);
    ::SendMessage(hDlg, g_nMsgCompileDragData, 4096, (LPARAM)&choice);
}

// Waits until the control has the focus (after a real click on it).
SheetScript::Step FocusOn(int nID)
{
    return [nID](HWND hDlg) { return ::GetFocus() == ::GetDlgItem(hDlg, nID); };
}

std::string CodeOf(IndexStripSettings& strip, int nTicker, int nRow)
{
    IndexStripEntry* pEntry = strip.GetEntry(nTicker, nRow);
    return pEntry->IsEmpty() ? std::string() : std::string((LPCSTR)pEntry->stock.GetCode());
}

// A block index: a market type that no strip may show.
void AddBlockIndexMarket()
{
    static bool s_bDone = false;
    if (s_bDone)
        return;
    s_bDone = true;
    AddTable("bk", 0x1400, {markettest::MakeSub("板块指数", 0x1400, 0, 1)},
             {markettest::MakeStock("银行板块", 0x1400, "880001")});
}

class IndexStripDialog : public testing::Test
{
protected:
    void SetUp() override
    {
        AddBlockMarkets();
        AddBlockIndexMarket();
        m_pFrames.reset(new FrameFixture);
        m_strip.rotateMs = 5000;
    }
    void TearDown() override
    {
        m_pFrames.reset();
    }

    void Put(int nTicker, int nRow, WORD wType, LPCSTR lpszCode)
    {
        StockEntry* pStock = Stock(wType, lpszCode);
        ASSERT_NE(nullptr, pStock) << lpszCode;
        m_strip.GetEntry(nTicker, nRow)->stock.CopyFrom(pStock);
    }

    int Run(std::vector<SheetScript::Step> steps)
    {
        SheetScript script(DIALOG, steps);
        const int nResult = RunIndexStripSettings(m_pFrames->m_pMain, &m_strip);
        EXPECT_TRUE(script.Done());
        return nResult;
    }

    std::unique_ptr<FrameFixture> m_pFrames;
    IndexStripSettings m_strip;
};

} // namespace

TEST_F(IndexStripDialog, OpensWithTheStripsEntriesAndCancelChangesNothing)
{
    Put(0, 0, 0x1101, "600000");
    // A security the market tables no longer hold.
    Put(0, 1, 0x1101, "600001");
    m_strip.GetEntry(0, 1)->stock.m_key = Key(0x1101, "999999");
    Put(0, 2, 0x1100, "1A0001");
    Put(1, 0, 0x1201, "000001");
    m_strip.showIndex[1] = 1;
    const int nResult = Run({
        [](HWND hDlg) {
            EXPECT_EQ((std::vector<std::string>{"浦发银行", "上证指数"}), Entries(hDlg, IDC_INDEX_LIST1));
            EXPECT_EQ((std::vector<std::string>{"平安银行"}), Entries(hDlg, IDC_INDEX_LIST2));
            EXPECT_TRUE(Entries(hDlg, IDC_INDEX_LIST3).empty());
            EXPECT_TRUE(Checked(hDlg, IDC_INDEX_SHOW2));
            EXPECT_FALSE(Checked(hDlg, IDC_INDEX_SHOW3));
            EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(hDlg, IDC_INDEX_SHOW1)));
            EXPECT_EQ("5", TextOf(::GetDlgItem(hDlg, IDC_INDEX_INTERVAL)));
            return true;
        },
        ClickItem(IDC_INDEX_LIST3),
        FocusOn(IDC_INDEX_LIST3),
        [](HWND hDlg) {
            Choose(hDlg, 0x1101, "600036");
            EXPECT_EQ((std::vector<std::string>{"招商银行"}), Entries(hDlg, IDC_INDEX_LIST3));
            return true;
        },
        ClickItem(IDC_INDEX_SHOW3),
        ClickItem(IDCANCEL),
    });
    EXPECT_EQ(IDCANCEL, nResult);
    // The lost security's slot was emptied on opening; nothing else moved.
    EXPECT_TRUE(m_strip.GetEntry(0, 1)->IsEmpty());
    EXPECT_EQ("600000", CodeOf(m_strip, 0, 0));
    EXPECT_EQ("1A0001", CodeOf(m_strip, 0, 2));
    EXPECT_EQ("000001", CodeOf(m_strip, 1, 0));
    EXPECT_TRUE(m_strip.GetEntry(2, 0)->IsEmpty());
    EXPECT_EQ(5000, m_strip.rotateMs);
    EXPECT_EQ(0, m_strip.showIndex[2]);
}

TEST_F(IndexStripDialog, ChoicesGoIntoTheFocusedListByItsRulesAndOkWritesTheStrips)
{
    static DragDataParam s_block;
    s_block.key = Key(0x1400, "880001");
    Put(0, 0, 0x1100, "1A0001");
    const std::vector<std::string> full = {"浦发银行", "招商银行", "上证指数", "平安银行", "深证成指", "腾讯控股"};
    const int nResult = Run({
        ClickItem(IDC_INDEX_LIST2),
        FocusOn(IDC_INDEX_LIST2),
        [](HWND hDlg) {
            for (LPCSTR psz : {"600000", "600001", "600036"})
                Choose(hDlg, 0x1101, psz);
            Choose(hDlg, 0x1100, "1A0001");
            Choose(hDlg, 0x1201, "000001");
            Choose(hDlg, 0x1201, "000002");
            EXPECT_EQ(6u, Entries(hDlg, IDC_INDEX_LIST2).size());
            // A seventh without a selection replaces the last entry ...
            Choose(hDlg, 0x1200, "2A01");
            EXPECT_EQ((std::vector<std::string>{"浦发银行", "白云国际机场", "招商银行", "上证指数", "平安银行", "深证成指"}),
                      Entries(hDlg, IDC_INDEX_LIST2));
            // ... and with one the selected entry.
            ::SendDlgItemMessage(hDlg, IDC_INDEX_LIST2, LB_SETCURSEL, 1, 0);
            Choose(hDlg, 0x2001, "000700");
            EXPECT_EQ((std::vector<std::string>{"浦发银行", "招商银行", "上证指数", "平安银行", "深证成指", "腾讯控股"}),
                      Entries(hDlg, IDC_INDEX_LIST2));
            // A security already there is only selected.
            Choose(hDlg, 0x1101, "600036");
            EXPECT_EQ(6u, Entries(hDlg, IDC_INDEX_LIST2).size());
            EXPECT_EQ(1, Selected(hDlg, IDC_INDEX_LIST2));
            // A block index is refused with a message.
            ::PostMessage(hDlg, g_nMsgCompileDragData, 4096, (LPARAM)&s_block);
            return true;
        },
        [](HWND) {
            HWND hBox = FindShownWindow("提示");
            if (hBox == NULL)
                return false;
            EXPECT_EQ("不是有效的代码，请重新选择！", ModalScript::MessageBoxText(hBox));
            return true;
        },
        ClickIn("提示", IDOK),
        [full](HWND hDlg) {
            if (FindShownWindow("提示") != NULL)
                return false;
            EXPECT_EQ(full, Entries(hDlg, IDC_INDEX_LIST2));
            return true;
        },
        // With the focus in the interval no list takes a choice.
        ClickItem(IDC_INDEX_INTERVAL),
        FocusOn(IDC_INDEX_INTERVAL),
        [full](HWND hDlg) {
            Choose(hDlg, 0x1201, "000002");
            EXPECT_EQ(full, Entries(hDlg, IDC_INDEX_LIST2));
            EXPECT_EQ((std::vector<std::string>{"上证指数"}), Entries(hDlg, IDC_INDEX_LIST1));
            return true;
        },
        // 删除 takes the selected entry of the list that had the focus last.
        ClickItem(IDC_INDEX_LIST1),
        FocusOn(IDC_INDEX_LIST1),
        [](HWND hDlg) {
            ::SendDlgItemMessage(hDlg, IDC_INDEX_LIST1, LB_SETCURSEL, 0, 0);
            return true;
        },
        ClickItem(IDC_INDEX_DELETE),
        [](HWND hDlg) { return Entries(hDlg, IDC_INDEX_LIST1).empty(); },
        ClickItem(IDC_INDEX_SHOW2),
        ClickItem(IDC_INDEX_SHOW4),
        [](HWND hDlg) { return Checked(hDlg, IDC_INDEX_SHOW2) && Checked(hDlg, IDC_INDEX_SHOW4); },
        ClickItem(IDC_INDEX_INTERVAL),
        FocusOn(IDC_INDEX_INTERVAL),
        [](HWND) {
            PressKey(VK_END);
            PressKey(VK_BACK);
            PressKey('0');
            return true;
        },
        [](HWND hDlg) { return TextOf(::GetDlgItem(hDlg, IDC_INDEX_INTERVAL)) == "0"; },
        ClickItem(IDOK),
    });
    EXPECT_EQ(IDOK, nResult);
    EXPECT_EQ(0, m_strip.rotateMs);
    EXPECT_EQ(1, m_strip.showIndex[0]);   // its box is hidden and keeps the preset flag
    EXPECT_EQ(1, m_strip.showIndex[1]);
    EXPECT_EQ(0, m_strip.showIndex[2]);
    EXPECT_EQ(1, m_strip.showIndex[3]);
    const char* const codes[] = {"600000", "600036", "1A0001", "000001", "2A01", "000700"};
    for (int nRow = 0; nRow < INDEX_STRIP_ROWS; nRow++)
    {
        EXPECT_EQ(codes[nRow], CodeOf(m_strip, 1, nRow)) << nRow;
        EXPECT_TRUE(m_strip.GetEntry(0, nRow)->IsEmpty()) << nRow;
        const BYTE* pValues = m_strip.GetEntry(1, nRow)->values;
        EXPECT_EQ(std::string(INDEX_STRIP_VALUES_SIZE, '\0'), std::string((const char*)pValues, INDEX_STRIP_VALUES_SIZE));
    }
    EXPECT_EQ("招商银行", std::string((LPCSTR)m_strip.GetEntry(1, 1)->stock.GetName()));
}

TEST_F(IndexStripDialog, WithoutAnActivePageFrameTheListsOpenEmpty)
{
    Put(0, 0, 0x1101, "600000");
    m_pFrames.reset();
    SheetScript script(DIALOG, {
        [](HWND hDlg) {
            EXPECT_TRUE(Entries(hDlg, IDC_INDEX_LIST1).empty());
            return true;
        },
        ClickItem(IDCANCEL),
    });
    EXPECT_EQ(IDCANCEL, RunIndexStripSettings(NULL, &m_strip));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ("600000", CodeOf(m_strip, 0, 0));
}
