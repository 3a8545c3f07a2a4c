// The report grid's column commands: the field chooser (27442) with its
// stored column sets, the column format dialog (27443), the fitting of a
// column to its texts and printing the grid (27470) into a metafile.
#include "tests/grid/GridTestTable.h"
#include "grid/ColumnSetFile.h"
#include "grid/ColumnCatalogue.h"
#include "base/SysPath.h"
#include "grid/DlgColumnFormat.h"
#include "grid/DlgDisplayField.h"
#include "grid/GridDialogsRes.h"
#include "grid/KqGridTable.h"
#include "grid/LinkedPagesSource.h"
#include "grid/reports/RankingMenuItem.h"
#include "controls/PrintMargins.h"
#include "fw/DC.h"
#include "fw/PrintInfo.h"
#include <functional>
#include <string>
#include <vector>

// Stands in for the program's application object, so that the dialogs and grid commands under test
// can raise message boxes without stopping the run. Prompts are recorded in m_prompts, where the
// tests compare them, and yes/no questions get the answer set in m_nAnswer. Some dialogs are
// created modeless and driven by direct calls; those a grid command opens modally are driven from
// a timer. Both fields are shared by the tests, so a fixture or test clears the prompts before it
// counts them, and a test that changes the answer puts it back.
class CColumnCmdsApp : public CWinApp
{
public:
    CColumnCmdsApp() : CWinApp("ColumnCmdsTest") {}
    int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT) override
    {
        m_prompts.push_back(lpszPrompt);
        return (nType & MB_YESNO) ? m_nAnswer : IDOK;
    }
    std::vector<CString> m_prompts;
    int m_nAnswer = IDYES;
};

// Constructed during static initialisation, so it exists before AfxWinInit runs in the
// environment's SetUp.
CColumnCmdsApp theApp;

namespace {

class ColumnCmdsEnvironment : public testing::Environment
{
public:
    // Runs once before the first test. The profile is redirected to an empty test file before the
    // display settings and the catalogue are set up, so their initial values do not come from a
    // user's own settings.
    void SetUp() override
    {
        // Static, so that the buffer outlives this function should the framework keep the pointer.
        static char szCmdLine[] = "";
        ASSERT_TRUE(AfxWinInit(::GetModuleHandle(NULL), NULL, szCmdLine, SW_SHOWNORMAL));
        InitAppDir();
        CString strProfile = GridTestProfilePath();
        ::DeleteFileA(strProfile);
        ::CloseHandle(::CreateFileA(strProfile, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL));
        // The profile name is a heap string that the application object frees itself, so the old
        // one is released with free and the new one comes from _strdup.
        free((void*)theApp.m_pszProfileName);
        theApp.m_pszProfileName = _strdup(strProfile);
        OptionFilePath = strProfile;
        GetDisplaySettings()->InitDefaultItems();
        BuildColumnCatalogue();
    }
};
// Google Test takes ownership of the environment. The static initialiser registers it before the
// tests are run.
testing::Environment* const s_pEnv = testing::AddGlobalTestEnvironment(new ColumnCmdsEnvironment);

// Gives the tests two known sets: 股票, a system set of four columns, and 自选, a user set of two. The
// file is deleted first so that sets saved by an earlier test, such as 新组, do not turn up in the
// name lists.
void WriteSets()
{
    ::DeleteFileA(GetColumnSetFilePath());
    CWordArray ids;
    for (WORD w : {10073, 10058, 10047, 10049})
        ids.Add(w);
    WriteColumnSet("股票", ids);
    ids.RemoveAll();
    for (WORD w : {10047, 10049})
        ids.Add(w);
    WriteColumnSet("自选", ids);
}

// Reads the set back from the file, so a comparison with it proves what was stored and not just
// what a dialog shows.
std::vector<int> SetIds(LPCSTR lpszName)
{
    CWordArray ids;
    ReadColumnSet(lpszName, ids);
    return std::vector<int>(ids.GetData(), ids.GetData() + ids.GetSize());
}

std::vector<CString> Texts(const CListBox& list)
{
    std::vector<CString> texts;
    for (int i = 0; i < list.GetCount(); i++)
    {
        CString str;
        list.GetText(i, str);
        texts.push_back(str);
    }
    return texts;
}

// The search covers the whole list from the top and compares complete texts, so 现价 does not match
// the marked 现价*. A missing text gives a negative index.
int Find(const CListBox& list, LPCSTR lpszText)
{
    return list.FindStringExact(-1, lpszText);
}

// A chooser made modeless, so that the test can drive it.
class CTestChooser : public CDlgDisplayField
{
public:
    explicit CTestChooser(UINT nTemplate = IDD_DISPLAY_FIELD) : CDlgDisplayField(NULL, nTemplate) {}
    ~CTestChooser() override
    {
        // The window may be gone already, as after a successful 确认, or may never have been
        // created.
        if (m_hWnd != NULL)
            DestroyWindow();
    }
    // Replaces the question for a set name, so that OnSaveAs can run without a second dialog.
    CString AskSetName() override { return m_strAnswer; }
    void Ok() { OnOK(); }
    using CDlgDisplayField::OnAdd;
    using CDlgDisplayField::OnRemove;
    using CDlgDisplayField::OnSaveAs;
    using CDlgDisplayField::OnDeleteSet;
    using CDlgDisplayField::OnRemoveAll;
    using CDlgDisplayField::OnDeleteField;
    using CDlgDisplayField::OnAddAll;
    CString m_strAnswer;
};

class DisplayFields : public testing::Test
{
protected:
    // The sets and the initial name must be in place before Create, because the dialog fills its
    // lists while it is being created.
    void SetUp() override
    {
        WriteSets();
        theApp.m_prompts.clear();
        m_chooser.SetInitialSet("自选");
        ASSERT_TRUE(m_chooser.Create(IDD_DISPLAY_FIELD, NULL));
    }
    CTestChooser m_chooser;
};

TEST_F(DisplayFields, OpensOnTheGridsSetWithItsFieldsMarked)
{
    EXPECT_EQ(IDD_DISPLAY_FIELD, (int)CDlgDisplayField::GetCurrentTemplate());
    EXPECT_EQ((std::vector<CString>{"名称", "现价"}), Texts(m_chooser.m_listShown));
    // A trailing star marks an available field that is already in the shown list. 代码 is in the
    // group but not in this set, so it has none.
    EXPECT_GE(Find(m_chooser.m_listAvailable, "名称*"), 0);
    EXPECT_GE(Find(m_chooser.m_listAvailable, "现价*"), 0);
    EXPECT_GE(Find(m_chooser.m_listAvailable, "代码"), 0);
    CString strSet;
    m_chooser.m_comboSet.GetLBText(m_chooser.m_comboSet.GetCurSel(), strSet);
    EXPECT_EQ(CString("自选"), strSet);
    // 明细表 is not offered.
    EXPECT_LT(m_chooser.m_comboGroup.FindStringExact(-1, "明细表"), 0);
}

TEST_F(DisplayFields, MovingFieldsMarksOnceAndUnmarks)
{
    CListBox& available = m_chooser.m_listAvailable;
    CListBox& shown = m_chooser.m_listShown;
    // A field already shown is marked again but not doubled.
    available.SetCurSel(Find(available, "现价*"));
    m_chooser.OnAdd();
    EXPECT_EQ(2, shown.GetCount());
    EXPECT_GE(Find(available, "现价*"), 0);
    // A new one is appended and marked.
    available.SetCurSel(Find(available, "代码"));
    m_chooser.OnAdd();
    EXPECT_EQ((std::vector<CString>{"名称", "现价", "代码"}), Texts(shown));
    EXPECT_GE(Find(available, "代码*"), 0);
    EXPECT_EQ(10058, (int)shown.GetItemData(2));
    // Removing it clears the mark; the entry keeps its id.
    shown.SetCurSel(2);
    m_chooser.OnRemove();
    EXPECT_EQ(2, shown.GetCount());
    const int n = Find(available, "代码");
    ASSERT_GE(n, 0);
    EXPECT_EQ(10058, (int)available.GetItemData(n));
    // A double click on an available entry moves it.
    available.SetCurSel(n);
    // Sends the list's own notification: the event in the low word, the control id in the high
    // word and the item's index as lParam.
    m_chooser.SendMessage(WM_KQDRAGLIST, MAKEWPARAM(KQDRAGLIST_DBLCLK, IDC_DF_AVAILABLE), n);
    EXPECT_EQ(3, shown.GetCount());
    // 确认 saves the set.
    m_chooser.Ok();
    // 代码 was removed and added again, so its id 10058 stands at the end; the stored order is that
    // of the shown list.
    EXPECT_EQ((std::vector<int>{10047, 10049, 10058}), SetIds("自选"));
}

TEST_F(DisplayFields, SaveAsPutsNumberCodeAndNameFirst)
{
    CListBox& shown = m_chooser.m_listShown;
    CListBox& available = m_chooser.m_listAvailable;
    // A list without 代码 and 名称 gets both after 序.
    shown.ResetContent();
    for (LPCSTR psz : {"现价", "序", "开盘"})
    {
        // Clearing the shown list directly leaves the stars in the available list, so a field may
        // be found with or without its mark. Both spellings are tried.
        available.SetCurSel(Find(available, psz) >= 0 ? Find(available, psz) : Find(available, CString(psz) + "*"));
        m_chooser.OnAdd();
    }
    m_chooser.m_strAnswer = "新组";
    m_chooser.OnSaveAs();
    // Shown were 现价, 序 and 开盘, that is 10049, 10073 and 10048. 序 moves to the front, 代码 and 名称 are
    // inserted after it, and the others follow in their old order.
    EXPECT_EQ((std::vector<int>{10073, 10058, 10047, 10049, 10048}), SetIds("新组"));
    // A list holding 名称 only keeps it, moved up after 序.
    shown.ResetContent();
    for (LPCSTR psz : {"现价", "名称", "序"})
    {
        const int n = Find(available, psz) >= 0 ? Find(available, psz) : Find(available, CString(psz) + "*");
        available.SetCurSel(n);
        m_chooser.OnAdd();
    }
    m_chooser.m_strAnswer = "新组";
    m_chooser.OnSaveAs();
    // Here 名称 was present, so 代码 is not added: 10049, 10047, 10073 becomes 10073, 10047, 10049.
    // Saving under the same name replaced the earlier five columns.
    EXPECT_EQ((std::vector<int>{10073, 10047, 10049}), SetIds("新组"));
    CStringArray names;
    ReadColumnSetNames(names);
    // 股票, 自选 and one 新组, although that name was saved twice.
    EXPECT_EQ(3, (int)names.GetSize());
}

TEST_F(DisplayFields, SystemSetsStayAndCannotCloseEmpty)
{
    CComboBox& sets = m_chooser.m_comboSet;
    sets.SetCurSel(sets.FindStringExact(-1, "股票"));
    // Selecting by SetCurSel sends no notification to the parent, so the test sends CBN_SELCHANGE
    // itself to make the chooser load the set.
    m_chooser.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_DF_SET, CBN_SELCHANGE), (LPARAM)sets.m_hWnd);
    EXPECT_EQ(4, m_chooser.m_listShown.GetCount());
    EXPECT_FALSE(m_chooser.GetDlgItem(IDC_DF_DELETE_SET)->IsWindowEnabled());
    // Calls the handler directly, past the disabled button, to show that the handler itself
    // refuses system sets.
    m_chooser.OnDeleteSet();
    EXPECT_EQ(4u, SetIds("股票").size());
    // Emptied, it is neither written nor closed.
    m_chooser.OnRemoveAll();
    m_chooser.Ok();
    ASSERT_EQ(1u, theApp.m_prompts.size());
    EXPECT_EQ(CString("系统字段分组不允许为空！"), theApp.m_prompts[0]);
    EXPECT_TRUE(::IsWindow(m_chooser.m_hWnd));
    EXPECT_EQ(4u, SetIds("股票").size());
    // A user set is deleted after the question, the one before it selected.
    sets.SetCurSel(sets.FindStringExact(-1, "自选"));
    m_chooser.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_DF_SET, CBN_SELCHANGE), (LPARAM)sets.m_hWnd);
    m_chooser.OnDeleteSet();
    EXPECT_EQ(CString("您确定删除命名为:\"自选\"的字段分组吗？"), theApp.m_prompts.back());
    CStringArray names;
    ReadColumnSetNames(names);
    // Only 股票 is left in the file, and the combo box has to agree with it.
    EXPECT_EQ(1, (int)names.GetSize());
    EXPECT_LT(sets.FindStringExact(-1, "自选"), 0);
    CString strSelected;
    sets.GetLBText(sets.GetCurSel(), strSelected);
    EXPECT_EQ(CString("股票"), strSelected);
}

TEST_F(DisplayFields, ACustomColumnIsDeletedAfterTheQuestion)
{
    CComboBox& groups = m_chooser.m_comboGroup;
    CListBox& available = m_chooser.m_listAvailable;
    // Outside 自定义 the button stays off and deletes nothing.
    EXPECT_FALSE(m_chooser.GetDlgItem(IDC_DF_DELETE_FIELD)->IsWindowEnabled());
    const int nQuote = available.GetCount();
    // The button state is not the only guard: the handler called directly leaves the list as it
    // was.
    m_chooser.OnDeleteField();
    EXPECT_EQ(nQuote, available.GetCount());
    groups.SetCurSel(groups.FindStringExact(-1, "自定义"));
    m_chooser.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_DF_GROUP, CBN_SELCHANGE), (LPARAM)groups.m_hWnd);
    ASSERT_GT(available.GetCount(), 0);
    available.SetCurSel(0);
    m_chooser.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_DF_AVAILABLE, LBN_SELCHANGE), (LPARAM)available.m_hWnd);
    EXPECT_TRUE(m_chooser.GetDlgItem(IDC_DF_DELETE_FIELD)->IsWindowEnabled());
    // Taken before the deletion, because afterwards the item at index 0 is another column.
    const WORD wId = (WORD)available.GetItemData(0);
    const int nCount = available.GetCount();
    // Answering no must leave both the list and the catalogue entry in place. The answer is set
    // back to yes afterwards, which this test needs next and which is also the default the other
    // tests expect.
    theApp.m_nAnswer = IDNO;
    m_chooser.OnDeleteField();
    EXPECT_EQ(nCount, available.GetCount());
    EXPECT_NE(GetColProperty(wId), nullptr);
    theApp.m_nAnswer = IDYES;
    m_chooser.OnDeleteField();
    EXPECT_EQ(CString(" 您确定要删除该列吗？ "), theApp.m_prompts.back());
    EXPECT_EQ(nCount - 1, available.GetCount());
    EXPECT_EQ(nullptr, GetColProperty(wId));
}

// --- Column format ------------------------------------------------------------

class CTestFormat : public CDlgColumnFormat
{
public:
    ~CTestFormat() override
    {
        if (m_hWnd != NULL)
            DestroyWindow();
    }
    void Ok() { OnOK(); }
};

// Keeps a catalogue entry's settings for the length of a test and puts them back in the
// destructor, which also runs when an ASSERT leaves the test early. The id must have an entry,
// since the constructor reads through the pointer at once. The pointer is kept, so the catalogue
// must not be freed or the column removed while this object lives.
struct SavedProperty
{
    explicit SavedProperty(WORD wId) : wId(wId), p(GetColProperty(wId))
    {
        strTitle = p->m_strTitle;
        dwMask = p->m_dwColumnMask;
        dwCell = p->m_dwCellFormat;
        nFormat = p->m_nColumnFormat;
        nColor = p->m_nColorId;
        cWidth = p->m_cWidth;
    }
    ~SavedProperty()
    {
        p->m_strTitle = strTitle;
        p->m_dwColumnMask = dwMask;
        p->m_dwCellFormat = dwCell;
        p->m_nColumnFormat = nFormat;
        p->m_nColorId = nColor;
        p->m_cWidth = cWidth;
        // The dialogs also save to the column file, so restoring the entry in memory is not
        // enough.
        WriteColProperty(wId, p);
    }
    WORD wId;
    ColProperty* p;
    CString strTitle;
    DWORD dwMask, dwCell;
    long nFormat, nColor;
    signed char cWidth;
};

RankingMenuItem RankingItem(long lId, LPCSTR lpszFirst, LPCSTR lpszSecond)
{
    RankingMenuItem item;
    // Clearing the whole record zeroes the fields not set here. It also ends both texts, since the
    // copies below leave the last byte of each array untouched.
    memset(&item, 0, sizeof(item));
    item.columnId = lId;
    strncpy(item.text1, lpszFirst, sizeof(item.text1) - 1);
    strncpy(item.text2, lpszSecond, sizeof(item.text2) - 1);
    return item;
}

// Template 30842: the ranking menu items of the profile with the texts of
// their two entries; 确认 drops the identity columns and numbers the
// entries' commands from 27221.
TEST(RankingFields, EditsTheItemsAndNumbersTheirCommands)
{
    // The items live in the shared test profile, so they are removed before the test and again at
    // its end.
    DeleteRankingMenuItems();
    // One ordinary ranking column, one identity column that 确认 drops, and one id outside the
    // catalogue that is skipped while loading.
    WriteRankingMenuItem(RankingItem(10057, "涨幅降序", "涨幅升序"));
    WriteRankingMenuItem(RankingItem(10047, "名称", ""));
    WriteRankingMenuItem(RankingItem(9999, "无此列", ""));
    CTestChooser chooser(IDD_RANKING_FIELDS);
    ASSERT_TRUE(chooser.Create(IDD_RANKING_FIELDS, NULL));
    EXPECT_EQ((std::vector<CString>{"涨幅%", "名称"}), Texts(chooser.m_listShown)) << "an unknown column is skipped";
    CString strText;
    chooser.GetDlgItemText(IDC_DF_FIRST_TEXT, strText);
    // The first item is selected on opening, so its texts are already in the edit fields.
    EXPECT_EQ(CString("涨幅降序"), strText);
    EXPECT_GE(Find(chooser.m_listAvailable, "涨幅%*"), 0);
    // 现价 is added; the second text of 涨幅% is cleared on the way.
    chooser.SetDlgItemText(IDC_DF_SECOND_TEXT, "");
    chooser.m_listAvailable.SetCurSel(Find(chooser.m_listAvailable, "现价"));
    chooser.OnAdd();
    // Tells the chooser that the selection is now on the added item, so that the text typed next
    // belongs to 现价.
    chooser.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_DF_SHOWN, LBN_SELCHANGE), (LPARAM)chooser.m_listShown.m_hWnd);
    chooser.SetDlgItemText(IDC_DF_SECOND_TEXT, "现价升序");
    chooser.Ok();
    CStringArray keys;
    ReadRankingMenuKeys(keys);
    EXPECT_EQ(2, (int)keys.GetSize()) << "名称 dropped";
    RankingMenuItem item;
    ASSERT_TRUE(ReadRankingMenuItem("10057", item));
    // The numbers run on from item to item. 10057 has a first text and takes 27221, and 27222 is
    // used up for its empty second one. 10049 has just a second text, so it takes a single number,
    // 27223.
    EXPECT_EQ(27221, item.command1);
    EXPECT_EQ(0, item.command2) << "no second text: its number is used up all the same";
    EXPECT_STREQ("涨幅降序", item.text1);
    ASSERT_TRUE(ReadRankingMenuItem("10049", item));
    EXPECT_EQ(0, item.command1);
    EXPECT_EQ(27223, item.command2) << "only a second text: one number";
    EXPECT_STREQ("现价升序", item.text2);
    DeleteRankingMenuItems();
}

// Template 10138: the star field's X and Y fields, at most 20 each.
TEST(StarFieldOptions, KeepsTwentyFieldsPerAxis)
{
    // A NULL key deletes the whole section, so neither axis holds fields from an earlier run. One
    // X field is then stored.
    theApp.WriteProfileString("星空图X", NULL, NULL);
    theApp.WriteProfileString("星空图Y", NULL, NULL);
    theApp.WriteProfileInt("星空图X", "29190", 10049);
    theApp.m_prompts.clear();
    CTestChooser chooser(IDD_STAR_FIELD_OPTIONS);
    ASSERT_TRUE(chooser.Create(IDD_STAR_FIELD_OPTIONS, NULL));
    EXPECT_EQ((std::vector<CString>{"现价"}), Texts(chooser.m_listShown));
    EXPECT_LT(Find(chooser.m_listAvailable, "名称"), 0) << "never offered";
    EXPECT_GE(Find(chooser.m_listAvailable, "现价*"), 0);
    for (int i = 0; i < chooser.m_comboGroup.GetCount(); i++)
    {
        CString strGroup;
        chooser.m_comboGroup.GetLBText(i, strGroup);
        EXPECT_TRUE(strGroup == "股票行情字段" || strGroup == "股票扩展行情" || strGroup == "股本数据" ||
                    strGroup == "财务数据")
            << (LPCSTR)strGroup;
    }
    chooser.CheckRadioButton(IDC_DF_X_AXIS, IDC_DF_Y_AXIS, IDC_DF_Y_AXIS);
    // CheckRadioButton changes the buttons without notifying the dialog; this message makes it
    // switch from the X list to the Y list, which is still empty.
    chooser.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_DF_Y_AXIS, BN_CLICKED), 0);
    EXPECT_EQ(0, chooser.m_listShown.GetCount());
    chooser.OnAddAll();
    // The group must offer more than 20 fields, otherwise adding them would not reach the limit
    // and the checks below would prove nothing.
    ASSERT_GT(chooser.m_listAvailable.GetCount(), 20);
    EXPECT_EQ(20, chooser.m_listShown.GetCount());
    ASSERT_FALSE(theApp.m_prompts.empty());
    EXPECT_EQ(CString("已超过可设置选项的最大数目，建议您删除一些不常用的选项"), theApp.m_prompts.back());
    chooser.Ok();
    long x[STAR_AXIS_FIELDS], y[STAR_AXIS_FIELDS];
    CDlgDisplayField::ReadStarAxis(0, x);
    CDlgDisplayField::ReadStarAxis(1, y);
    // X was not on display when 确认 was pressed, yet its field is stored, so the chooser keeps both
    // axes while switching. Unused places read back as 0.
    EXPECT_EQ(10049, x[0]);
    EXPECT_EQ(0, x[1]);
    // Index 19 is the twentieth and last place. It matches the last shown item, so the order was
    // kept and nothing was cut off early.
    EXPECT_EQ((long)(WORD)chooser.m_listShown.GetItemData(19), y[19]);
    EXPECT_NE(0, y[0]);
}

class CTestPages : public CLinkedPagesSource
{
public:
    CString GetOwnerName() override { return "分析单元"; }
    // Names and numbers run in parallel. The numbers 3, 5 and 7 differ from the positions 1 to 3
    // on purpose, so that mixing up the two shows in the results.
    void GetPages(CStringArray& names, CDWordArray& numbers) override
    {
        for (const char* psz : {"甲", "乙", "丙"})
            names.Add(psz);
        for (DWORD n : {3u, 5u, 7u})
            numbers.Add(n);
    }
    void GetLinks(CDWordArray& numbers) override { numbers.Add(5); }
    void SetLinks(const CDWordArray& numbers) override
    {
        // Copies the numbers, because the array belongs to the caller.
        m_links.assign(numbers.GetData(), numbers.GetData() + numbers.GetSize());
    }
    std::vector<DWORD> m_links;
};

// Template 30850: the pages a split view links.
TEST(LinkedPages, ListsThePagesAndStoresTheLinks)
{
    CTestPages pages;
    CTestChooser chooser(IDD_LINKED_PAGES);
    // The source is given before Create, which fills the lists from it. It is declared before the
    // chooser and therefore outlives it.
    chooser.SetLinkedPagesSource(&pages);
    ASSERT_TRUE(chooser.Create(IDD_LINKED_PAGES, NULL));
    CString strCaption;
    chooser.GetWindowText(strCaption);
    EXPECT_EQ(CString("分析单元的关联设置"), strCaption);
    // The leading figure is the position from 1, not the page number: the link to page 5 marks the
    // second entry, 乙.
    EXPECT_EQ((std::vector<CString>{"1、甲", "2、乙*", "3、丙"}), Texts(chooser.m_listAvailable));
    EXPECT_EQ((std::vector<CString>{"2、乙"}), Texts(chooser.m_listShown));
    chooser.m_listAvailable.SetCurSel(2);
    chooser.OnAdd();
    chooser.Ok();
    // Index 2 is 丙 with page number 7, which joins the existing 5. What is stored are page
    // numbers, not positions.
    EXPECT_EQ((std::vector<DWORD>{5, 7}), pages.m_links);
}

TEST(ColumnFormat, TypeAndDecorationTables)
{
    struct Case
    {
        DWORD dwFlags;
        int nType;
        int nDecoration;
    };
    // Decorations have to be compared as one field and not bit by bit: 0x600 is decoration 4
    // although it contains 0x200 and 0x400, which alone mean 1 and 2. The last two rows show that
    // 0x8000000 gives decoration 5 with or without decoration bits, and that 0x4000000 next to it
    // decides for type 6 instead of 7.
    const Case cases[] = {{0x10000 | 0x100, 0, 0},   {0x20000 | 0x200, 1, 1},   {0x40000 | 0x400, 2, 2},
                          {0x80000 | 0x800, 3, 3},   {0x100000 | 0x600, 4, 4},  {0x2000000 | 0xC00, 5, 5},
                          {0x4000000 | 0x8000000, 6, 5}, {0x8000000 | 0xA00, 7, 5}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.nType, CDlgColumnFormat::TypeIndexOf(c.dwFlags)) << std::hex << c.dwFlags;
        EXPECT_EQ(c.nDecoration, CDlgColumnFormat::DecorationIndexOf(c.dwFlags)) << std::hex << c.dwFlags;
    }
    // Type 5 is written with two bits, although reading it back needs just 0x2000000.
    EXPECT_EQ(0x2000000u | 0x8000000u, CDlgColumnFormat::TypeBitsOf(5));
    EXPECT_EQ(0xC00u, CDlgColumnFormat::DecorationBitsOf(5));
}

TEST(ColumnFormat, FromAGridListsItsColumnsAndSavesTheEdits)
{
    // Both entries are saved before the first change, so the destructors restore them whatever the
    // test does to them.
    SavedProperty keepPrice(10049), keepOpen(10048);
    ColumnRecord price(10049), open(10048);
    // All bits set is the value of a word that was never assigned.
    keepPrice.p->m_dwColumnMask = (DWORD)-1;
    CPtrArray columns;
    columns.Add(&price);
    columns.Add(&open);
    CTestFormat dialog;
    // The dialog gets a pointer to the array, which in turn points to the records, so all three
    // are declared before the dialog and outlive it.
    dialog.m_pGridColumns = &columns;
    dialog.m_strField = price.text;
    ASSERT_TRUE(dialog.Create(IDD_COLUMN_FORMAT, NULL));
    EXPECT_EQ(2, dialog.m_listFields.GetCount());
    EXPECT_FALSE(dialog.m_comboGroup.IsWindowEnabled());
    // A never-set flags word shows no type and decoration 自动.
    EXPECT_EQ(-1, dialog.m_comboType.GetCurSel());
    EXPECT_EQ(0, dialog.m_nDecoration);

    dialog.SetDlgItemText(IDC_CF_TITLE, "最新价");
    dialog.m_comboType.SetCurSel(2);
    dialog.CheckDlgButton(IDC_CF_FIXED, BST_CHECKED);
    dialog.CheckRadioButton(IDC_CF_TEXT_LEFT, IDC_CF_TEXT_RIGHT, IDC_CF_TEXT_CENTER);
    dialog.CheckRadioButton(IDC_CF_WIDTH_CHARS, IDC_CF_WIDTH_BEST, IDC_CF_WIDTH_CHARS);
    dialog.SetDlgItemText(IDC_CF_WIDTH, "11");
    dialog.Ok();
    ColProperty* p = keepPrice.p;
    EXPECT_EQ(CString("最新价"), p->m_strTitle);
    // The item-mask bits stay in the word.
    EXPECT_EQ(0x75u | 0x40000u | 0x100u | COLFMT_FIXED, p->m_dwColumnMask);
    // Centre must be the only alignment bit left of the two.
    EXPECT_EQ(DT_CENTER, p->m_dwCellFormat & (DT_CENTER | DT_RIGHT));
    EXPECT_EQ(11, p->m_cWidth);
    EXPECT_EQ(11, p->m_cSavedWidth);
    char szValue[256] = "";
    ::GetPrivateProfileStringA("股票行情字段", "10049", "", szValue, sizeof(szValue), GetColPropertyFilePath());
    // Compares the beginning of the line, which is enough to show that the new title reached the
    // file.
    EXPECT_EQ(0, strncmp(szValue, "最新价;", strlen("最新价;"))) << szValue;
}

TEST(ColumnFormat, AllFieldsModeKeepsColoursAndSetsBestFit)
{
    SavedProperty keepPrice(10049), keepOpen(10048);
    // The two entries get different colours, so that a single value applied to every field would
    // be noticed.
    keepPrice.p->m_nColorId = 9;
    keepOpen.p->m_nColorId = -1;
    keepOpen.p->m_dwColumnMask = 0x20000 | 0x200 | COLFMT_FIXED;
    ColumnRecord price(10049), open(10048);
    CPtrArray columns;
    columns.Add(&price);
    columns.Add(&open);
    CTestFormat dialog;
    dialog.m_pGridColumns = &columns;
    ASSERT_TRUE(dialog.Create(IDD_COLUMN_FORMAT, NULL));
    dialog.CheckDlgButton(IDC_CF_ALL_FIELDS, BST_CHECKED);
    // CheckDlgButton sends no click, so the test sends it to make the dialog switch its mode.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CF_ALL_FIELDS, BN_CLICKED), 0);
    CString strOk;
    dialog.GetDlgItem(IDOK)->GetWindowText(strOk);
    EXPECT_EQ(CString("保存"), strOk);
    dialog.Ok();
    EXPECT_TRUE(::IsWindow(dialog.m_hWnd));   // 保存 keeps it open
    EXPECT_EQ(9, keepPrice.p->m_nColorId);
    EXPECT_EQ(-1, keepOpen.p->m_nColorId);
    // No width choice: best fit everywhere; unchecked boxes clear the bits;
    // the type and decoration stay.
    EXPECT_EQ(0x20000u | 0x200u | COLFMT_BEST_FIT, keepOpen.p->m_dwColumnMask);
    EXPECT_TRUE(keepPrice.p->m_dwColumnMask & COLFMT_BEST_FIT);
}

TEST(ColumnFormat, ClickingAnotherFieldStoresTheEditsThatCancelKeeps)
{
    SavedProperty keepPrice(10049), keepOpen(10048);
    CTestFormat dialog;
    // Without grid columns the dialog works on a catalogue group, which is why the group box is
    // enabled here and disabled in the test with a grid.
    dialog.m_strGroup = "股票行情字段";
    dialog.m_strField = keepPrice.strTitle;
    ASSERT_TRUE(dialog.Create(IDD_COLUMN_FORMAT, NULL));
    EXPECT_TRUE(dialog.m_comboGroup.IsWindowEnabled());
    CListBox& fields = dialog.m_listFields;
    const int nPrice = fields.GetCurSel();
    ASSERT_EQ(10049, (int)fields.GetItemData(nPrice));
    const int nOpen = Find(fields, keepOpen.strTitle);
    ASSERT_GE(nOpen, 0);
    // Scrolls the upper of the two items to the top, so that the item rectangles used for the
    // clicks lie in the visible part of the list.
    fields.SetTopIndex(nOpen < nPrice ? nOpen : nPrice);
    // Sends real mouse messages instead of setting the selection, so that the list selects the
    // item and notifies the dialog as it does for a user. The point is three pixels inside the
    // item's left edge, at half its height.
    auto click = [&](int nItem) {
        RECT rc;
        fields.GetItemRect(nItem, &rc);
        fields.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(rc.left + 3, (rc.top + rc.bottom) / 2));
        fields.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(rc.left + 3, (rc.top + rc.bottom) / 2));
    };
    // Clicking the field already selected stores nothing.
    dialog.SetDlgItemText(IDC_CF_TITLE, "改一");
    click(nPrice);
    EXPECT_EQ(keepPrice.strTitle, keepPrice.p->m_strTitle);
    // Clicking another one stores the edits of the one before.
    dialog.SetDlgItemText(IDC_CF_TITLE, "改二");
    click(nOpen);
    EXPECT_EQ(CString("改二"), keepPrice.p->m_strTitle);
    EXPECT_EQ(keepOpen.strTitle, keepOpen.p->m_strTitle);
    // Cancel drops only what was not stored yet.
    dialog.SetDlgItemText(IDC_CF_TITLE, "改三");
    dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(CString("改二"), keepPrice.p->m_strTitle);
    EXPECT_EQ(keepOpen.strTitle, keepOpen.p->m_strTitle);
}

// --- The grid's commands ------------------------------------------------------------

class CSetGrid : public CKqGridTable
{
public:
    // Fills the grid from the stored set. The old columns are removed first, so that applying a
    // set again does not double them, and the base class is called last, when the new columns
    // exist. The counter lets a test see how often a set was applied.
    int InitColumns(LPCSTR lpszColumnSet) override
    {
        RemoveColumns();
        CWordArray ids;
        ReadColumnSet(lpszColumnSet, ids);
        for (INT_PTR i = 0; i < ids.GetSize(); i++)
            AddColumn(ids[i]);
        m_strLastSetName = lpszColumnSet;
        m_nInitColumns++;
        return CKqGridTable::InitColumns(lpszColumnSet);
    }
    int m_nInitColumns = 0;
};

// Runs fnDialog on the first window of the thread captioned lpszCaption
// while a modal loop runs.
std::function<void(HWND)> g_fnDialog;
// The caption, the function and the counter are globals because the window and timer callbacks
// have no object of the test; one dialog can be awaited at a time.
CString g_strCaption;
int g_nDialogsSeen = 0;

// Stops at the first visible window with the wanted caption by returning FALSE. The caller's
// handle stays NULL if there is none.
BOOL CALLBACK FindDialog(HWND hWnd, LPARAM lParam)
{
    char szText[64] = "";
    ::GetWindowTextA(hWnd, szText, sizeof(szText));
    if (::IsWindowVisible(hWnd) && g_strCaption == szText)
    {
        *(HWND*)lParam = hWnd;
        return FALSE;
    }
    return TRUE;
}

// Called from the message loop that the modal dialog runs. While the dialog is not there yet, the
// timer stays on and tries again. It is stopped before the function is run, so that messages
// handled in there cannot start a second pass.
void CALLBACK DriveDialog(HWND, UINT, UINT_PTR nId, DWORD)
{
    HWND hDialog = NULL;
    ::EnumThreadWindows(::GetCurrentThreadId(), FindDialog, (LPARAM)&hDialog);
    if (hDialog == NULL)
        return;
    ::KillTimer(NULL, nId);
    g_nDialogsSeen++;
    g_fnDialog(hDialog);
}

// Must be called before the command that opens the dialog, since that command returns only after
// the dialog has closed. With no window the timer gets its id from the system, and the callback
// receives that id to stop it.
void WhenDialogShows(LPCSTR lpszCaption, std::function<void(HWND)> fn)
{
    g_strCaption = lpszCaption;
    g_fnDialog = fn;
    g_nDialogsSeen = 0;
    ::SetTimer(NULL, 0, 50, DriveDialog);
}

class GridCommands : public testing::Test
{
protected:
    // Leaves a grid with one heading row and five rows of data. The set 自选 makes column 0 the name
    // and column 1 the price, which the tests rely on. The set file must be written before
    // SetColumnSet reads it.
    void SetUp() override
    {
        WriteSets();
        theApp.m_prompts.clear();
        m_grid.Create(CRect(0, 0, 600, 300), m_host.Wnd(), 0);
        m_grid.SetRowCount(6);
        m_grid.SetFixedRowCount(1);
        m_grid.SetTabName("测试");
        ASSERT_EQ(1, m_grid.SetColumnSet("自选"));
        for (int r = 1; r < 6; r++)
        {
            m_grid.SetItemText(r, 0, "浦发银行");
            m_grid.SetItemText(r, 1, "10.50");
        }
    }
    // Declared before the grid, so the parent window is destroyed after its child.
    GridHost m_host{700, 400};
    CSetGrid m_grid;
};

TEST_F(GridCommands, FieldChooserAppliesTheGridsSetAgain)
{
    const int nBefore = m_grid.m_nInitColumns;
    WhenDialogShows("显示字段", [](HWND hDialog) {
        // 开盘 joins the set, then 确认.
        HWND hAvailable = ::GetDlgItem(hDialog, IDC_DF_AVAILABLE);
        // 开盘 is not in the set, so it stands in the list without a star. The closing IDOK further
        // down is posted and not sent, so that the dialog ends after this function has returned.
        const int n = (int)::SendMessageA(hAvailable, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)"开盘");
        ::SendMessageA(hAvailable, LB_SETCURSEL, n, 0);
        ::SendMessageA(hDialog, WM_COMMAND, IDC_DF_ADD, 0);
        ::PostMessageA(hDialog, WM_COMMAND, IDOK, 0);
    });
    m_grid.OnGridCommand(27442);
    EXPECT_EQ(1, g_nDialogsSeen);
    EXPECT_EQ((std::vector<int>{10047, 10049, 10048}), SetIds("自选"));
    // One more call than before the command: the changed set is applied exactly once, and 10048
    // becomes the third column.
    EXPECT_EQ(nBefore + 1, m_grid.m_nInitColumns);
    EXPECT_EQ(3, m_grid.GetColumnCount());
    EXPECT_EQ(2, m_grid.GetColumnIndexById(10048));
}

TEST_F(GridCommands, ColumnFormatRetitlesAndResizesTheColumns)
{
    // The dialog changes the catalogue entry and its file line, so the entry is put back when the
    // test ends.
    SavedProperty keepPrice(10049);
    // Acts as if the menu had been opened over the price column; the dialog is expected to select
    // it.
    m_grid.m_nMenuColumn = 1;
    WhenDialogShows("设置列格式", [](HWND hDialog) {
        HWND hList = ::GetDlgItem(hDialog, IDC_DF_AVAILABLE);
        EXPECT_EQ(2, (int)::SendMessageA(hList, LB_GETCOUNT, 0, 0));
        EXPECT_EQ(1, (int)::SendMessageA(hList, LB_GETCURSEL, 0, 0));   // the clicked column
        ::SetDlgItemTextA(hDialog, IDC_CF_TITLE, "最新");
        ::SetDlgItemTextA(hDialog, IDC_CF_WIDTH, "20");
        ::CheckRadioButton(hDialog, IDC_CF_WIDTH_CHARS, IDC_CF_WIDTH_BEST, IDC_CF_WIDTH_CHARS);
        ::PostMessageA(hDialog, WM_COMMAND, IDOK, 0);
    });
    m_grid.OnGridCommand(27443);
    EXPECT_EQ(1, g_nDialogsSeen);
    ColumnRecord* pRecord = m_grid.GetColumnRecord(1);
    ASSERT_NE(pRecord, nullptr);
    EXPECT_EQ(CString("最新"), pRecord->text);
    // A width given in characters becomes pixels through the column's character width, plus one
    // pixel.
    EXPECT_EQ(20 * m_grid.GetCharWidth(1) + 1, m_grid.GetColumnWidth(1));
}

TEST_F(GridCommands, FitColumnToContent)
{
    CClientDC dc(&m_grid);
    // The expected width is measured in the cell's own font. The former font is selected again
    // before the device context goes away.
    CFont* pOld = dc.SelectObject(m_grid.GetCellFont(1, 0));
    const int nName = dc.GetTextExtent("浦发银行").cx + 4;
    dc.SelectObject(pOld);
    // By index.
    EXPECT_EQ(1, m_grid.FitColumnToContent(0, 0, 10, TRUE));
    // A lower bound and not an exact value, because the heading text also belongs to the column
    // and may be wider.
    EXPECT_GE(m_grid.GetColumnWidth(0), nName + 10);
    // By id: every column of the id; an id the grid lacks gives -2.
    EXPECT_EQ(1, m_grid.FitColumnToContent(10049, 0, 3, FALSE));
    CClientDC dc2(&m_grid);
    pOld = dc2.SelectObject(m_grid.GetCellFont(1, 1));
    const int nPrice = dc2.GetTextExtent("10.50").cx + 4;
    dc2.SelectObject(pOld);
    EXPECT_GE(m_grid.GetColumnWidth(1), nPrice + 3);
    EXPECT_EQ(-2, m_grid.FitColumnToContent(10058, 0, 3, FALSE));
    CSetGrid empty;
    EXPECT_EQ(0, empty.FitColumnToContent(0, 0, 3, TRUE));
}

// --- Printing -------------------------------------------------------------------------

// The texts a metafile draws.
int CALLBACK CollectText(HDC, HANDLETABLE*, const ENHMETARECORD* pRecord, int, LPARAM lParam)
{
    auto* pTexts = (std::vector<std::string>*)lParam;
    if (pRecord->iType == EMR_EXTTEXTOUTW)
    {
        const EMREXTTEXTOUTW* p = (const EMREXTTEXTOUTW*)pRecord;
        // offString counts from the beginning of the record, not from the text structure inside
        // it.
        const wchar_t* pText = (const wchar_t*)((const BYTE*)p + p->emrtext.offString);
        char szText[256] = "";
        ::WideCharToMultiByte(936, 0, pText, (int)p->emrtext.nChars, szText, sizeof(szText) - 1, NULL, NULL);
        pTexts->push_back(szText);
    }
    else if (pRecord->iType == EMR_EXTTEXTOUTA)
    {
        const EMREXTTEXTOUTA* p = (const EMREXTTEXTOUTA*)pRecord;
        // This record's text is taken with its length, without relying on a terminating zero.
        // Returning 1 below continues the enumeration.
        pTexts->push_back(std::string((const char*)p + p->emrtext.offString, p->emrtext.nChars));
    }
    return 1;
}

// Compares whole texts, so ROW1 is not found in ROW10. The check that the first row is absent from
// the last page depends on this.
bool HasText(const std::vector<std::string>& texts, const std::string& text)
{
    for (const std::string& s : texts)
        if (s == text)
            return true;
    return false;
}

// Texts in Chinese reach a metafile as glyph runs under Wine; the printed
// grid shows plain texts that can be read back.
class CPrintGrid : public CSetGrid
{
public:
    // Plain texts for the title and heading, so that a page can be recognised by searching its
    // records.
    CString GetTableTitle() override { return m_strTitle; }
    CString GetPrintHeaderText() override { return "HEADER"; }
    CString m_strTitle = "QUOTES";
};

class Printing : public testing::Test
{
protected:
    // Prepares 40 numbered rows below one heading row, and a metafile that takes the place of the
    // printer. The device context is marked as printing by hand, and the drawing area is the size
    // of the device, as a print job would provide them.
    void SetUp() override
    {
        WriteSets();
        theApp.m_prompts.clear();
        m_grid.Create(CRect(0, 0, 600, 300), m_host.Wnd(), 0);
        m_grid.SetTabName("测试");
        ASSERT_EQ(1, m_grid.SetColumnSet("自选"));
        m_grid.SetRowCount(41);
        m_grid.SetFixedRowCount(1);
        for (int r = 1; r < 41; r++)
        {
            CString strRow;
            strRow.Format("ROW%d", r);
            m_grid.SetItemText(r, 0, strRow);
            m_grid.SetItemText(r, 1, "10.50");
        }
        // Wide columns, so that the page is as wide as the grid.
        m_grid.SetColumnWidth(0, 200);
        m_grid.SetColumnWidth(1, 200);
        HDC hScreen = ::GetDC(NULL);
        m_hMeta = ::CreateEnhMetaFileA(hScreen, NULL, NULL, NULL);
        ::ReleaseDC(NULL, hScreen);
        ASSERT_NE(m_hMeta, (HDC)NULL);
        m_dc.Attach(m_hMeta);
        m_dc.m_bPrinting = TRUE;
        m_info.m_rectDraw.SetRect(0, 0, m_dc.GetDeviceCaps(HORZRES), m_dc.GetDeviceCaps(VERTRES));
    }
    void TearDown() override
    {
        // The handle is detached first, because the CDC would otherwise delete it in its
        // destructor. A metafile's device context is ended by CloseEnhMetaFile, whose result must
        // be deleted as well.
        m_dc.Detach();
        if (m_hMeta != NULL)
            ::DeleteEnhMetaFile(::CloseEnhMetaFile(m_hMeta));
    }
    // Prints one page and returns the texts drawn on it. OnBeginPrinting must have run before. The
    // recording can be read only after it is closed, which uses up its device context, so a new
    // one is attached at once for the next page and for TearDown.
    std::vector<std::string> PrintPage(UINT nPage)
    {
        m_info.m_nCurPage = nPage;
        m_grid.OnPrint(&m_dc, &m_info);
        HENHMETAFILE hFile = ::CloseEnhMetaFile(m_hMeta);
        m_dc.Detach();
        HDC hScreen = ::GetDC(NULL);
        m_hMeta = ::CreateEnhMetaFileA(hScreen, NULL, NULL, NULL);
        ::ReleaseDC(NULL, hScreen);
        m_dc.Attach(m_hMeta);
        m_dc.m_bPrinting = TRUE;
        std::vector<std::string> texts;
        ::EnumEnhMetaFile(NULL, hFile, CollectText, &texts, NULL);
        ::DeleteEnhMetaFile(hFile);
        return texts;
    }
    GridHost m_host{700, 400};
    CPrintGrid m_grid;
    HDC m_hMeta = NULL;
    CDC m_dc;
    CPrintInfo m_info;
};

TEST_F(Printing, PagesFollowTheRowsArea)
{
    m_grid.OnBeginPrinting(&m_dc, &m_info);
    const CKqGridCtrl::PrintMetrics& m = CKqGridCtrl::GetPrintMetrics();
    ASSERT_GT(m.nRowsArea, 0);
    const int nRowHeight = m_grid.GetRowHeight(1);
    const int nPerPage = m.nRowsArea / nRowHeight;
    ASSERT_GT(nPerPage, 0) << m.nRowsArea << " " << nRowHeight << " " << m.nPageWidth << " " << m.nPageHeight << " "
                           << m.nCharHeight << " " << m.nDeviceWidth << "x" << m.nDeviceHeight << " "
                           << m_grid.GetFixedRowsHeight();
    // Rounds up: with 15 rows to a page, (40 + 14) / 15 gives 3 pages.
    const int nPages = (40 + nPerPage - 1) / nPerPage;
    EXPECT_EQ((UINT)nPages, m_info.GetMaxPage());
    EXPECT_EQ(1u, m_info.m_nCurPage);
    EXPECT_EQ(m.nPageHeight, ::MulDiv(m.nPageWidth, m.nDeviceHeight, m.nDeviceWidth));
    // Rows filling the area exactly make one page; one pixel more a second.
    m_grid.SetRowCount(1 + nPerPage);
    m_grid.SetRowHeights(m.nRowsArea / nPerPage, 1, 1 + nPerPage);
    // The last row takes what the division leaves over. For an area of 100 and three rows, the
    // first two are 33 high and the last is 100 - 66 = 34, so together they fill the area exactly.
    const int nExact = m.nRowsArea - (m.nRowsArea / nPerPage) * (nPerPage - 1);
    m_grid.SetRowHeight(nPerPage, nExact);
    // Argument 0 asks for the number of pages. A page number asks for that page's first row, and
    // -1 answers for a page past the end.
    EXPECT_EQ(1, m_grid.FindPageStartRow(0));
    m_grid.SetRowHeight(nPerPage, nExact + 1);
    EXPECT_EQ(2, m_grid.FindPageStartRow(0));
    // The one pixel too many moves only the last row, nPerPage, to page 2.
    EXPECT_EQ(nPerPage, m_grid.FindPageStartRow(2));
    EXPECT_EQ(-1, m_grid.FindPageStartRow(3));
}

TEST_F(Printing, PageShowsTitleRowsAndFooter)
{
    m_grid.OnBeginPrinting(&m_dc, &m_info);
    const UINT nPages = m_info.GetMaxPage();
    // With a single page, the first and the last page would be the same and the check for ROW1
    // would fail.
    ASSERT_GE(nPages, 2u);
    const int nFirstOfLast = m_grid.FindPageStartRow((int)nPages);
    std::vector<std::string> texts = PrintPage(nPages);
    EXPECT_TRUE(HasText(texts, "QUOTES"));
    EXPECT_TRUE(HasText(texts, "HEADER"));
    // The last page's rows, not the first page's.
    EXPECT_TRUE(HasText(texts, "ROW40"));
    EXPECT_TRUE(HasText(texts, std::string("ROW") + std::to_string(nFirstOfLast)));
    EXPECT_FALSE(HasText(texts, "ROW1"));
    // The footer's time of printing.
    bool bTime = false;
    for (const std::string& t : texts)
        bTime = bTime || (t.size() == 19 && t[4] == '/' && t[7] == '/' && t[10] == '-' && t[13] == ':');
    // The time is recognised by its shape, 19 characters with separators at positions 4, 7, 10 and
    // 13, because its value changes from run to run.
    EXPECT_TRUE(bTime);
    // The user's own title replaces the table's.
    GetPrintMargins()->strTitle = "MINE";
    texts = PrintPage(1);
    // The margins are shared by the whole program, so the title is emptied as soon as the page is
    // printed.
    GetPrintMargins()->strTitle.Empty();
    EXPECT_TRUE(HasText(texts, "MINE"));
    EXPECT_FALSE(HasText(texts, "QUOTES"));
    EXPECT_TRUE(HasText(texts, "ROW1"));
}

TEST_F(Printing, HeaderAndFooterEndAtThePagesRightEdgeWhateverTheLeftMargin)
{
    // A page drawn on a bitmap twice as wide as the device: what lands
    // right of the device's width runs past the paper.
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(NULL));
    const int nDeviceWidth = dc.GetDeviceCaps(HORZRES);
    const int nDeviceHeight = dc.GetDeviceCaps(VERTRES);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    // The double width gives room to catch what a real page would cut off.
    info.bmiHeader.biWidth = 2 * nDeviceWidth;
    // A negative height makes the bitmap run from top to bottom, so that pixel x, y is found at y
    // * 2 * nDeviceWidth + x.
    info.bmiHeader.biHeight = -nDeviceHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* pBits = NULL;
    HBITMAP hBitmap = ::CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &pBits, NULL, 0);
    ASSERT_TRUE(hBitmap != NULL);
    HGDIOBJ hOld = ::SelectObject(dc.GetSafeHdc(), hBitmap);
    dc.m_bPrinting = TRUE;
    CPrintInfo pageInfo;
    pageInfo.m_rectDraw.SetRect(0, 0, nDeviceWidth, nDeviceHeight);
    // The shared print metrics have to be computed for this device context before they are read or
    // a page is drawn.
    m_grid.OnBeginPrinting(&dc, &pageInfo);
    const CKqGridCtrl::PrintMetrics& m = CKqGridCtrl::GetPrintMetrics();
    const int nCharWidth = m.nCharWidth;
    // The header's band (the top margin is 0) and the footer's, in device
    // pixels, with a pixel to spare for the scaling.
    const int nBand = ::MulDiv(2 * m.nCharHeight, nDeviceHeight, m.nPageHeight) + 2;
    for (int nMargin : {0, 10 * nCharWidth, 20 * nCharWidth})
    {
        SCOPED_TRACE(nMargin);
        ::SetMapMode(dc.GetSafeHdc(), MM_TEXT);
        ::SetWindowOrgEx(dc.GetSafeHdc(), 0, 0, NULL);
        // Paints the bitmap white, four bytes a pixel, so that a page does not show what the
        // previous margin drew. The mapping mode and the window origin are reset just above for
        // the same reason.
        memset(pBits, 0xFF, (size_t)4 * 2 * nDeviceWidth * nDeviceHeight);
        GetPrintMargins()->nLeft = nMargin;
        pageInfo.m_nCurPage = 1;
        // Set again for each margin, since OnPrint receives the structure by pointer and may
        // change the rectangle.
        pageInfo.m_rectDraw.SetRect(0, 0, nDeviceWidth, nDeviceHeight);
        m_grid.OnPrint(&dc, &pageInfo);
        ::GdiFlush();
        // GDI may hold drawing calls back, so the flush above has to come before the pixels are
        // read directly from memory.
        const DWORD* pPixels = (const DWORD*)pBits;
        // -1 means that nothing was drawn; a blank page therefore fails the last check instead of
        // passing as one without overrun.
        int nPast = 0, nRightmost = -1;
        for (int y = 0; y < nDeviceHeight; y++)
            if (y <= nBand || y >= nDeviceHeight - nBand)
            for (int x = 0; x < 2 * nDeviceWidth; x++)
                if ((pPixels[(size_t)y * 2 * nDeviceWidth + x] & 0xFFFFFF) != 0xFFFFFF)
                {
                    // Valid columns run from 0 to nDeviceWidth - 1, so a pixel at nDeviceWidth is
                    // already past the edge. The comparison above ignores the top byte of each
                    // pixel, which carries no colour.
                    nPast += x >= nDeviceWidth ? 1 : 0;
                    nRightmost = std::max(nRightmost, x);
                }
        EXPECT_EQ(0, nPast) << "header or footer past the right edge, up to x " << nRightmost << " of "
                            << nDeviceWidth;
        // The header's rule still reaches the edge.
        EXPECT_GE(nRightmost, nDeviceWidth - 3);
    }
    // The margin is shared with the other printing tests and goes back to 0. The old bitmap is
    // selected again next, because a bitmap cannot be deleted while it is selected.
    GetPrintMargins()->nLeft = 0;
    ::SelectObject(dc.GetSafeHdc(), hOld);
    ::DeleteObject(hBitmap);
}

TEST_F(Printing, WithoutPrinterTheCommandSaysSo)
{
    // Expects a machine without a usable printer. The prompt is recorded by the application
    // object, so no box waits for an answer.
    m_grid.OnGridCommand(27470);
    ASSERT_EQ(1u, theApp.m_prompts.size());
    EXPECT_EQ(CString("装入打印机失败！"), theApp.m_prompts[0]);
}

} // namespace

// The column sets the build gives a client folder that has none (beside
// this test, as DefaultTableColGroup.cfg): every market's default set is
// there with columns the catalogue knows, and so are the system sets; the
// chooser opened on the quote board's default set lists its columns.
TEST(DefaultColumnSets, EveryDefaultSetIsGivenAndTheChooserListsItsColumns)
{
    // Has no effect if the catalogue is already there, so the test also works when run on its own.
    BuildColumnCatalogue();
    const CString strShipped = GetSysPath(SYSPATH_SETTING) + "..\\DefaultTableColGroup.cfg";
    // FALSE lets the copy overwrite the set file, which still holds the sets of earlier tests.
    ASSERT_TRUE(::CopyFileA(strShipped, GetColumnSetFilePath(), FALSE)) << (LPCSTR)strShipped;
    struct
    {
        WORD wMarket;
        const char* pszSet;
    } markets[] = {{0x1101, "股票"}, {0x1104, "基金"}, {0x1103, "债券"}, {0x2101, "港股"},
                   {0x4501, "期货"}, {0x8101, "外汇"}, {0x5101, "股票"}};
    for (const auto& m : markets)
    {
        ReportDataParam param;
        // Everything but the market type is zero, so the default set is chosen from that value
        // alone. 0x1101 and 0x5101 share the set 股票.
        memset(&param, 0, sizeof(param));
        param.key.wMarketType = m.wMarket;
        EXPECT_EQ(CString(m.pszSet), CKqGridTable::GetDefaultColumnSet(param)) << m.wMarket;
    }
    for (const char* pszSet : {"股票", "期货", "财务", "港股", "外汇", "基金", "债券"})
    {
        CWordArray ids;
        // A set that is missing from the file fails here, before its ids are looked up.
        EXPECT_GT(ReadColumnSet(pszSet, ids), 2) << pszSet;
        for (INT_PTR i = 0; i < ids.GetSize(); i++)
            EXPECT_NE(nullptr, GetColProperty(ids[i])) << pszSet << " " << ids[i];
    }
    // The board's default set is its 19 default columns.
    EXPECT_EQ((std::vector<int>{10075, 10058, 10047, 10076, 10048, 10049, 10050, 10051, 10052, 10053, 10054, 10055,
                                10056, 10057, 10067, 10122, 10070, 10059, 10060}),
              SetIds("股票"));

    CTestChooser chooser;
    chooser.SetInitialSet("股票");
    ASSERT_TRUE(chooser.Create(IDD_DISPLAY_FIELD, NULL));
    CString strSet;
    ASSERT_GE(chooser.m_comboSet.GetCurSel(), 0);
    chooser.m_comboSet.GetLBText(chooser.m_comboSet.GetCurSel(), strSet);
    EXPECT_EQ(CString("股票"), strSet);
    // The chooser has to list as many fields as the set has columns; a smaller number would mean
    // that some id was not taken over.
    EXPECT_EQ(19, chooser.m_listShown.GetCount());
    EXPECT_GE(Find(chooser.m_listShown, "现价"), 0);
    EXPECT_GE(Find(chooser.m_listShown, "涨幅%"), 0);
}
