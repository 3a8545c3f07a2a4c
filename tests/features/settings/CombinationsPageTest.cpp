// The page "指标组合设置": "缺省" made in an empty profile and kept as it is,
// a combination saved under a new name and grown with the formula library's
// chooser, entries with sub-items left out, and the name once under
// 我的收藏夹 of a tree however often it is saved.
#include "SheetScript.h"
#include "base/Expression.h"
#include "base/FormulaTable.h"
#include "base/ZizeDavDll.h"
#include "controls/ControlsRes.h"
#include "features/settings/SettingsRes.h"
#include "features/settings/SystemSettingsCommands.h"
#include "features/settings/TechUnionDlg.h"
#include "formula/ExpValue.h"
#include "fw/afxcmn.h"
#include <memory>

namespace {

// Reaches an inherited member of the settings object that the tests must replace. Slot returns a
// reference, so one call serves both to read the table pointer and to put another in its place.
struct SettingsTables : CPublicData
{
    // The member is named through the derived class, yet the member pointer belongs to the base
    // that declares it, so it applies to a settings object that is no SettingsTables.
    static CFormulaTable*& Slot(CPublicData* pData, int n) { return (pData->*(&SettingsTables::m_apFormulaTables))[n]; }
};

std::vector<std::string> ListTexts(HWND hList)
{
    std::vector<std::string> texts;
    // The count is asked anew on each pass. For a missing control SendMessage gets a NULL window
    // and returns 0, so the result is simply empty.
    for (int i = 0; i < (int)::SendMessage(hList, LB_GETCOUNT, 0, 0); i++)
    {
        char sz[128] = "";
        ::SendMessage(hList, LB_GETTEXT, i, (LPARAM)sz);
        texts.push_back(sz);
    }
    return texts;
}

std::string Saved(const char* pszName)
{
    // The marker tells a key that was never written from one written with an empty value.
    return (LPCSTR)AfxGetApp()->GetProfileString("我的收藏夹", pszName, "<none>");
}

class CombinationsPage : public testing::Test
{
protected:
    void SetUp() override
    {
        Settings();
        CFormulaTable*& pSlot = SettingsTables::Slot(GetDisplaySettings(), 0);
        // The table in use is kept and the fixture's own put in its slot. TearDown must undo this,
        // because m_all dies with the fixture.
        m_pSaved = pSlot;
        pSlot = &m_all;
        for (const char* psz : {"MA", "VOL", "MACD", "KDJ"})
            Add(psz);
        // Index 0 is MA, since Add appends in the order of the loop. Only MA gets a full name,
        // which is why the page shows "MA-均线" but plain "VOL" and "MACD".
        m_values[0]->GetFormula()->SetFullName("均线");
        // the program's profile: a full path, as the program has it
        CWinApp* pApp = AfxGetApp();
        m_pszProfile = pApp->m_pszProfileName;
        // The path is a temporary string, so a heap copy is stored; TearDown releases it with
        // free, the counterpart of _strdup. The swap comes before the section is cleared, so that
        // the clearing hits this file, and before the assertions, so that TearDown has a copy to
        // free even when one of them fails.
        pApp->m_pszProfileName = _strdup(GetSysPath(SYSPATH_SETTING) + "Torquelin.ini");
        // A NULL entry removes the whole section, so a test starts without any saved combination.
        AfxGetApp()->WriteProfileString("我的收藏夹", NULL, NULL);
        CreateZizeDavDll();
        ASSERT_TRUE(GetZizeDavDll()->Load());
        // GetModuleHandleA finds only modules already loaded, so Load has to succeed first.
        m_pfnScript = (ScriptFn)(void*)::GetProcAddress(::GetModuleHandleA("ZizeDav.dll"), "ZizeDavScriptFormula");
        ASSERT_NE(m_pfnScript, nullptr);
    }
    void TearDown() override
    {
        // Cleared while the test's file name is still set; after the next lines the call would go
        // to the program's own profile.
        AfxGetApp()->WriteProfileString("我的收藏夹", NULL, NULL);
        free((void*)AfxGetApp()->m_pszProfileName);
        AfxGetApp()->m_pszProfileName = m_pszProfile;
        SettingsTables::Slot(GetDisplaySettings(), 0) = m_pSaved;
        EXPECT_TRUE(PumpThrough());
    }
    // The value takes the formula, m_values owns the value and the table only points to it. The
    // position in m_values follows the order of the calls, and tests rely on it.
    void Add(const char* pszName)
    {
        CExpression* pFormula = new CExpression;
        pFormula->SetName(pszName);
        pFormula->SetKind(FORMULA_KIND_TECH);
        m_values.emplace_back(new CExpValue);
        m_values.back()->SetValuePtr(pFormula);
        m_all.SetAt(pFormula->GetKeyName(), m_values.back().get());
    }
    // The application's own profile name, held while the test's copy stands in for it.
    LPCSTR m_pszProfile = nullptr;
    typedef void(WINAPI* ScriptFn)(void*);
    ScriptFn m_pfnScript = nullptr;
    CFormulaTable m_all;
    CFormulaTable* m_pSaved = nullptr;
    std::vector<std::unique_ptr<CExpValue>> m_values;
};

} // namespace

TEST_F(CombinationsPage, AnEmptyProfileGetsTheDefaultWhichStaysAsItIs)
{
    std::vector<std::string> shown;
    std::string strName;
    // Each flag starts as the opposite of what is expected, so a step that never ran fails the
    // checks below.
    bool bSave = true, bDelete = true, bAdd = true, bSaveAs = false;
    SheetScript script("系统设置", {
        [&](HWND hSheet) {
            HWND hPage = ActivePageOf(hSheet);
            shown = ListTexts(::GetDlgItem(hPage, IDC_SET_CMB_LIST));
            strName = TextOf(::GetDlgItem(hPage, IDC_SET_CMB_NAMES));
            bSave = ::IsWindowEnabled(::GetDlgItem(hPage, IDC_SET_CMB_SAVE)) != FALSE;
            bDelete = ::IsWindowEnabled(::GetDlgItem(hPage, IDC_SET_CMB_DELETE)) != FALSE;
            bAdd = ::IsWindowEnabled(::GetDlgItem(hPage, IDC_SET_CMB_ADD)) != FALSE;
            bSaveAs = ::IsWindowEnabled(::GetDlgItem(hPage, IDC_SET_CMB_SAVE_AS)) != FALSE;
            return true;
        },
        ClickItem(IDOK),
    });
    // The call returns only when the sheet has closed, so the script must exist before it, and the
    // variables its steps fill must outlive both.
    EXPECT_EQ(IDOK, RunSystemSettings(NULL, 10091));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(strName, "缺省");
    EXPECT_EQ(shown, (std::vector<std::string>{"VOL", "MACD"}));
    EXPECT_FALSE(bSave);
    EXPECT_FALSE(bDelete);
    EXPECT_FALSE(bAdd);
    EXPECT_TRUE(bSaveAs);
    EXPECT_EQ(Saved("缺省"), "VOL;MACD") << "OK saves the shown default unchanged";
}

TEST_F(CombinationsPage, ANewNameIsSavedAndGrowsWithTheChooser)
{
    std::vector<std::string> shown;
    // The steps are joined with +, and a bare braced list cannot be an operand, hence the
    // spelled-out vector types.
    SheetScript script("系统设置", std::vector<SheetScript::Step>{ClickItem(IDC_SET_CMB_SAVE_AS, true)} +
                                       TypeIn("指标组合另存为...", IDC_INPUT_TEXT, "k") +
                                       std::vector<SheetScript::Step>{
                                           ClickIn("指标组合另存为...", IDOK),
                                           [&](HWND hSheet) {
                                               // Returning false has the step tried again, so the
                                               // script goes on only after the name dialog has
                                               // closed.
                                               if (FindShownWindow("指标组合另存为...") != NULL)
                                                   return false;
                                               // the library's chooser answers MA
                                               m_pfnScript(m_values[0]->GetFormula());
                                               return true;
                                           },
                                           ClickItem(IDC_SET_CMB_ADD, true),
                                           [&](HWND hSheet) {
                                               // The list is read again on each try, so shown ends
                                               // with the three entries that let the step pass.
                                               shown = ListTexts(::GetDlgItem(ActivePageOf(hSheet), IDC_SET_CMB_LIST));
                                               return shown.size() == 3;
                                           },
                                           ClickItem(IDCANCEL),
                                       });
    EXPECT_EQ(IDCANCEL, RunSystemSettings(NULL, 10091));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(shown, (std::vector<std::string>{"VOL", "MACD", "MA-均线"}));
    // The new name starts from the default that was shown, "VOL;MACD", and gains ";MA". The
    // profile keeps the short name although the list shows "MA-均线".
    EXPECT_EQ(Saved("k"), "VOL;MACD;MA") << "written by 添加 itself";
    EXPECT_EQ(Saved("缺省"), "VOL;MACD");
}

TEST_F(CombinationsPage, EntriesWithSubItemsAndUnknownNamesAreLeftOut)
{
    // Entries are parted by semicolons. "MA,5" carries a sub-item after its comma and XYZ is not
    // in the fixture's table, so only VOL is left to show.
    AfxGetApp()->WriteProfileString("我的收藏夹", "缺省", "MA,5;VOL;XYZ");
    std::vector<std::string> shown;
    SheetScript script("系统设置", {
        [&](HWND hSheet) {
            shown = ListTexts(::GetDlgItem(ActivePageOf(hSheet), IDC_SET_CMB_LIST));
            return true;
        },
        ClickItem(IDCANCEL),
    });
    EXPECT_EQ(IDCANCEL, RunSystemSettings(NULL, 10091));
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(shown, std::vector<std::string>{"VOL"});
    EXPECT_EQ(Saved("缺省"), "MA,5;VOL;XYZ") << "an existing default is not rewritten; Cancel writes nothing";
}

TEST(CombinationsTree, ASavedNameAppearsOnceUnderTheFavourites)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "树", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, NULL, NULL));
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASLINES, CRect(0, 0, 180, 180), &parent, 1));
    // A root entry of another name comes first, so the favourites have to be found or made beside
    // it, as its next sibling.
    tree.InsertItem("功能");
    for (int i = 0; i < 2; i++)
        CTechUnionDlg::AddToFavouritesTree(&tree, "k");
    CTechUnionDlg::AddToFavouritesTree(&tree, "K");   // the same, in another case
    CTechUnionDlg::AddToFavouritesTree(&tree, "m");
    HTREEITEM hRoot = tree.GetNextSiblingItem(tree.GetRootItem());
    ASSERT_NE(hRoot, (HTREEITEM)NULL);
    EXPECT_EQ(tree.GetItemText(hRoot), CString("我的收藏夹"));
    std::vector<std::string> children;
    // Four calls with k, k, K and m must leave two children; the first spelling, "k", stays.
    for (HTREEITEM h = tree.GetChildItem(hRoot); h != NULL; h = tree.GetNextSiblingItem(h))
        children.push_back((LPCSTR)tree.GetItemText(h));
    EXPECT_EQ(children, (std::vector<std::string>{"k", "m"}));
    // Destroying the parent takes the tree's window along, before either object leaves scope.
    parent.DestroyWindow();
}
