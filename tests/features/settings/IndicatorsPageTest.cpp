// The page "定义常用指标" with the formula-management stand-in: the list of
// all technical indicators with the chosen ones marked "*", real clicks and
// double-clicks that move them, and OK making the chosen order the frequent
// list while the library hears of every formula and then the end.
#include "SheetScript.h"
#include "base/Expression.h"
#include "base/FormulaLookups.h"
#include "base/FormulaTable.h"
#include "base/ZizeDavDll.h"
#include "features/settings/CommonTechSetDlg.h"
#include "features/settings/SettingsRes.h"
#include "features/settings/SystemSettingsCommands.h"
#include "formula/ExpValue.h"
#include <memory>

namespace {

// Lets the fixture exchange the table of all formulas, which is an inherited member, through a
// reference to its slot.
struct SettingsTables : CPublicData
{
    static CFormulaTable*& Slot(CPublicData* pData, int n) { return (pData->*(&SettingsTables::m_apFormulaTables))[n]; }
};

std::vector<std::string> ListTexts(HWND hList)
{
    std::vector<std::string> texts;
    for (int i = 0; i < (int)::SendMessage(hList, LB_GETCOUNT, 0, 0); i++)
    {
        char sz[128] = "";
        ::SendMessage(hList, LB_GETTEXT, i, (LPARAM)sz);
        texts.push_back(sz);
    }
    return texts;
}

// A real click (or double-click) on the entry of a list of the active page.
SheetScript::Step ClickEntry(int nList, const std::string& strText, bool bDouble = false)
{
    // The arguments are captured by value, because the step runs long after ClickEntry has
    // returned.
    return [nList, strText, bDouble](HWND hSheet) {
        HWND hList = ::GetDlgItem(ActivePageOf(hSheet), nList);
        // Starting at -1 searches the whole list, and the entire text must match: "MA" finds
        // neither "MACD" nor "MA*". A marked entry therefore has to be named with its star.
        const int n = (int)::SendMessage(hList, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)strText.c_str());
        EXPECT_NE(n, LB_ERR) << strText;
        // The point is worked out by a callback from the entry's current rectangle, which is in
        // client coordinates and has to be turned into screen ones.
        EXPECT_TRUE(testsupport::ClickWhenReady(hList, [hList, n](POINT& pt) {
            RECT rc;
            if (::SendMessage(hList, LB_GETITEMRECT, n, (LPARAM)&rc) == LB_ERR)
                return false;
            pt = {rc.left + 8, (rc.top + rc.bottom) / 2};
            ::ClientToScreen(hList, &pt);
            return true;
        }, strText, bDouble));
        // Done after one attempt, so a click is not repeated; waiting for its effect is left to
        // WaitFor.
        return true;
    };
}

SheetScript::Step WaitFor(std::function<bool(HWND)> condition)
{
    // The input check stands first, so the condition, which may also store results, does not run
    // until the clicks have been taken. It receives the active page, not the sheet.
    return [condition](HWND hSheet) { return testsupport::InputTaken() && condition(ActivePageOf(hSheet)); };
}

// Keeps two tables apart: the fixture's m_all, listing every formula the page may offer, and the
// program's frequent list, which the page edits. Both only point to values owned by m_values, so
// TearDown has to detach them before the fixture goes.
class IndicatorsPage : public testing::Test
{
protected:
    void SetUp() override
    {
        Settings();
        CFormulaTable*& pSlot = SettingsTables::Slot(GetDisplaySettings(), 0);
        m_pSaved = pSlot;
        pSlot = &m_all;
        for (const char* psz : {"MA", "EXPMA", "MACD", "VOL", "KDJ"})
            Add(psz, FORMULA_KIND_TECH);
        // A formula of another kind, which must not turn up among the indicators; the expected
        // lists hold only the five names above.
        Add("选股", FORMULA_KIND_EXPLORER);
        CPublicData::GetFormulaTable()->RemoveAll();
        // Index 4 is KDJ, the last of the loop, so each test opens with it as the sole chosen
        // indicator.
        UpdateBottomIndicatorList(m_values[4].get(), 0, 0, BOTTOM_LIST_ADD);   // KDJ
        CreateZizeDavDll();
        ASSERT_TRUE(GetZizeDavDll()->Load());
        HMODULE hModule = ::GetModuleHandleA("ZizeDav.dll");
        m_pfnTakeNotices = (TakeNoticesFn)(void*)::GetProcAddress(hModule, "ZizeDavTakeNotices");
        ASSERT_NE(m_pfnTakeNotices, nullptr);
        // Called once with the result dropped, so that what a test compares later does not begin
        // with notices from the setup.
        m_pfnTakeNotices();
    }
    void TearDown() override
    {
        // The frequent list is shared by the whole program and holds pointers to this fixture's
        // values, so it is emptied while they still exist.
        CPublicData::GetFormulaTable()->RemoveAll();
        SettingsTables::Slot(GetDisplaySettings(), 0) = m_pSaved;
        EXPECT_TRUE(PumpThrough());
    }
    void Add(const char* pszName, int nKind)
    {
        CExpression* pFormula = new CExpression;
        pFormula->SetName(pszName);
        pFormula->SetKind(nKind);
        m_values.emplace_back(new CExpValue);
        m_values.back()->SetValuePtr(pFormula);
        m_all.SetAt(pFormula->GetKeyName(), m_values.back().get());
    }
    std::string Order()
    {
        std::string str;
        // Without an ordered array the result is an empty string; otherwise each name is followed
        // by a semicolon, as in "MA;KDJ;VOL;".
        const CPtrArray* pOrder = CPublicData::GetFormulaTable()->GetOrdered();
        for (INT_PTR i = 0; pOrder != NULL && i < pOrder->GetSize(); i++)
            str += std::string((LPCSTR)((CExpValue*)pOrder->GetAt(i))->GetFormula()->GetName()) + ";";
        return str;
    }
    typedef const char*(WINAPI* TakeNoticesFn)();
    TakeNoticesFn m_pfnTakeNotices = nullptr;
    CFormulaTable m_all;
    CFormulaTable* m_pSaved = nullptr;
    std::vector<std::unique_ptr<CExpValue>> m_values;
};

} // namespace

TEST_F(IndicatorsPage, ChosenIndicatorsAreMarkedNeverTwiceAndOkKeepsTheirOrder)
{
    std::vector<std::string> allAtStart, chosenAtStart, allAfter, chosenAfter;
    bool bAddOnMarked = true;
    // Each action is followed by a wait for its visible effect, because the next click depends on
    // it: once MA is chosen, its entry has to be looked up as "MA*".
    SheetScript script("系统设置", {
        [&](HWND hSheet) {
            allAtStart = ListTexts(::GetDlgItem(ActivePageOf(hSheet), IDC_SET_IND_ALL));
            chosenAtStart = ListTexts(::GetDlgItem(ActivePageOf(hSheet), IDC_SET_IND_CHOSEN));
            return true;
        },
        ClickEntry(IDC_SET_IND_ALL, "MA", true),
        WaitFor([](HWND hPage) { return ::SendDlgItemMessage(hPage, IDC_SET_IND_CHOSEN, LB_GETCOUNT, 0, 0) == 2; }),
        ClickEntry(IDC_SET_IND_ALL, "KDJ*"),
        WaitFor([&](HWND hPage) {
            bAddOnMarked = ::IsWindowEnabled(::GetDlgItem(hPage, IDC_SET_IND_ADD)) != FALSE;
            return true;
        }),
        ClickEntry(IDC_SET_IND_ALL, "MA*", true),   // chosen already: not again
        ClickEntry(IDC_SET_IND_ALL, "VOL"),
        ClickItem(IDC_SET_IND_ADD, true),
        WaitFor([](HWND hPage) { return ::SendDlgItemMessage(hPage, IDC_SET_IND_CHOSEN, LB_GETCOUNT, 0, 0) == 3; }),
        ClickEntry(IDC_SET_IND_CHOSEN, "MA"),
        ClickItem(IDC_SET_IND_UP, true),
        WaitFor([&](HWND hPage) {
            allAfter = ListTexts(::GetDlgItem(hPage, IDC_SET_IND_ALL));
            chosenAfter = ListTexts(::GetDlgItem(hPage, IDC_SET_IND_CHOSEN));
            // The double-click and 添加 leave KDJ, MA, VOL; moving MA up one place gives MA, KDJ,
            // VOL. The step repeats until that order is seen.
            return chosenAfter.size() == 3 && chosenAfter[0] == "MA";
        }),
        ClickItem(IDOK),
    });
    EXPECT_EQ(IDOK, RunSystemSettings(NULL, 30849));
    EXPECT_TRUE(script.Done());
    // The list is sorted by name, unlike the order in which the fixture added the formulas.
    EXPECT_EQ(allAtStart, (std::vector<std::string>{"EXPMA", "KDJ*", "MA", "MACD", "VOL"}));
    EXPECT_EQ(chosenAtStart, std::vector<std::string>{"KDJ"});
    EXPECT_FALSE(bAddOnMarked) << "添加 is grey on a marked indicator";
    EXPECT_EQ(allAfter, (std::vector<std::string>{"EXPMA", "KDJ*", "MA*", "MACD", "VOL*"}));
    EXPECT_EQ(chosenAfter, (std::vector<std::string>{"MA", "KDJ", "VOL"}));
    EXPECT_EQ(Order(), "MA;KDJ;VOL;");
    // Only the five indicators are checked; the formula at index 5 is of the other kind. The style
    // flag must agree with the frequent list for each of them.
    for (int i = 0; i < 5; i++)
    {
        CExpression* p = m_values[i]->GetFormula();
        const bool bChosen = p->GetName() == "MA" || p->GetName() == "KDJ" || p->GetName() == "VOL";
        EXPECT_EQ((p->GetStyle() & FORMULA_STYLE_FREQUENT) != 0, bChosen) << (LPCSTR)p->GetName();
    }
    // The first line matches the old list, which held just KDJ. The next three follow the new
    // order MA, KDJ, VOL, and the closing line carries no name.
    EXPECT_STREQ(m_pfnTakeNotices(), "4106 KDJ\n4106 MA\n4106 KDJ\n4106 VOL\n8192\n");
}

TEST_F(IndicatorsPage, RemovingUnmarksAndSelectsTheNeighbour)
{
    std::vector<std::string> all, chosen;
    int nSel = 0;
    bool bRemoveEnabled = true;
    SheetScript script("系统设置", {
        ClickEntry(IDC_SET_IND_ALL, "EXPMA", true),
        WaitFor([](HWND hPage) { return ::SendDlgItemMessage(hPage, IDC_SET_IND_CHOSEN, LB_GETCOUNT, 0, 0) == 2; }),
        ClickEntry(IDC_SET_IND_CHOSEN, "EXPMA", true),   // the last entry goes back
        WaitFor([&](HWND hPage) {
            all = ListTexts(::GetDlgItem(hPage, IDC_SET_IND_ALL));
            chosen = ListTexts(::GetDlgItem(hPage, IDC_SET_IND_CHOSEN));
            // With EXPMA gone from place 1, the selection must fall back to KDJ at place 0. The
            // click on the remove button below relies on this, as no entry is clicked before it.
            nSel = (int)::SendDlgItemMessage(hPage, IDC_SET_IND_CHOSEN, LB_GETCURSEL, 0, 0);
            return chosen.size() == 1;
        }),
        ClickItem(IDC_SET_IND_REMOVE, true),
        WaitFor([&](HWND hPage) {
            // Waits for the list to be empty before reading the button, which would otherwise
            // still be seen in its earlier state.
            if (::SendDlgItemMessage(hPage, IDC_SET_IND_CHOSEN, LB_GETCOUNT, 0, 0) != 0)
                return false;
            bRemoveEnabled = ::IsWindowEnabled(::GetDlgItem(hPage, IDC_SET_IND_REMOVE)) != FALSE;
            return true;
        }),
        ClickItem(IDCANCEL),
    });
    EXPECT_EQ(IDCANCEL, RunSystemSettings(NULL, 30849));
    EXPECT_TRUE(script.Done());
    // EXPMA has lost its star again, while KDJ was still chosen when this was read.
    EXPECT_EQ(all, (std::vector<std::string>{"EXPMA", "KDJ*", "MA", "MACD", "VOL"}));
    EXPECT_EQ(chosen, std::vector<std::string>{"KDJ"});
    EXPECT_EQ(nSel, 0) << "the new last entry";
    EXPECT_FALSE(bRemoveEnabled);
    // The page's own list was already empty by then, so its edits reach the frequent list only
    // through OK.
    EXPECT_EQ(Order(), "KDJ;") << "Cancel writes nothing";
    EXPECT_STREQ(m_pfnTakeNotices(), "");
}
