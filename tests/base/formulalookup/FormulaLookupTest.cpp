// Formula tables and lookups: keys of kind and name, lookup in any case,
// the bottom indicator list, adjacency that wraps; the text helpers of the
// same source.
#include "base/DateTimeHelpers.h"
#include "base/FormulaLookups.h"
#include "base/GdiHelpers.h"
#include "base/PublicData.h"
#include "base/SysPath.h"
#include "base/common/ClientFolder.h"
#include "formula/ExpValue.h"
#include "base/Expression.h"
#include "base/FormulaLineMap.h"
#include "base/FormulaTable.h"
#include "fw/WinApp.h"
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// The formula tables of the settings that the shared-object registration
// fills; the tests put their own in.
struct SettingsTables : CPublicData
{
    // Naming the array through the derived struct gives access even where it is protected. The
    // pointer to member applies to any CPublicData, so no SettingsTables object is needed. The
    // slot comes back by reference, so a test can set it and must clear it again.
    static CFormulaTable*& Slot(CPublicData* pData, int n) { return (pData->*(&SettingsTables::m_apFormulaTables))[n]; }
};

// Formula values that own their formulas.
class Formulas
{
public:
    // The returned pointer stays good as long as this object lives: when the vector grows, it
    // moves the unique_ptrs and not the values they hold. A table filled with these pointers must
    // not be used after that.
    CExpValue* Add(const char* pszName, int nKind, int nStyle = FORMULA_STYLE_OWN_PANE)
    {
        CExpression* pFormula = new CExpression;
        pFormula->SetName(pszName);
        pFormula->SetKind(nKind);
        pFormula->SetStyle(nStyle);
        m_values.emplace_back(new CExpValue);
        m_values.back()->SetValuePtr(pFormula);
        return m_values.back().get();
    }
    static CExpression* Of(CExpValue* pValue) { return pValue->GetFormula(); }

private:
    std::vector<std::unique_ptr<CExpValue>> m_values;
};

// The program-wide formula table starts and ends empty.
class ProgramTable : public testing::Test
{
protected:
    // The table is shared by the whole process, so it is emptied on both sides of a test. TearDown
    // runs before m_formulas is destroyed, so the table lets go of the values while they still
    // exist.
    void SetUp() override { CPublicData::GetFormulaTable()->RemoveAll(); }
    void TearDown() override { CPublicData::GetFormulaTable()->RemoveAll(); }

    // Reads the order through the settings object, for example "<KDJ><RSI>". Places with an empty
    // name are skipped, so an entry without a formula does not show. Twenty places are more than
    // these tests fill.
    static std::string Order()
    {
        std::string str;
        for (int n = 0; n < 20; n++)
        {
            CString strName = GetDisplaySettings()->GetFormulaNameAt(n);
            if (!strName.IsEmpty())
                str += std::string("<") + (LPCSTR)strName + ">";
        }
        return str;
    }

    Formulas m_formulas;
};

} // namespace

TEST(FormulaTable, KindCharactersAndKeys)
{
    // The character is not the kind's number: kind 2 gives '3' and kind 4 gives '2', so keys have
    // to be built with MakeFormulaKey. Kind 17 has its own character instead of those of 16 and 1.
    // For 0x141 the result is that of its low byte, 0x41 or 'A'. Kind 0 gives NUL, which leaves
    // the key without a prefix.
    const struct
    {
        int nKind;
        char ch;
    } aCases[] = {{1, '1'}, {2, '3'}, {4, '2'}, {8, '4'}, {16, '6'}, {17, '5'}, {0, '\0'}, {'A', 'A'}, {0x141, 'A'}};
    for (const auto& c : aCases)
        EXPECT_EQ(c.ch, GetFormulaKindChar(c.nKind)) << c.nKind;
    EXPECT_EQ(CString("1MACD"), MakeFormulaKey("MACD", 1));
    EXPECT_EQ(CString("MACD"), MakeFormulaKey("MACD", 0));

    Formulas formulas;
    CExpression* pFormula = Formulas::Of(formulas.Add("KDJ", FORMULA_KIND_SYSTEM));
    EXPECT_EQ(CString("2KDJ"), pFormula->GetKeyName());
    // The key name follows the formula's present kind, so the prefix goes as soon as the kind is
    // 0.
    pFormula->SetKind(0);
    EXPECT_EQ(CString("KDJ"), pFormula->GetKeyName());
    EXPECT_EQ(CString("1KDJ"), formulas.Add("KDJ", 1)->GetKeyText());
}

TEST(FormulaTable, SettingAKeyAgainMovesItsEntryToTheEnd)
{
    Formulas formulas;
    CExpValue* pA = formulas.Add("A", 1);
    CExpValue* pB = formulas.Add("B", 1);
    CExpValue* pC = formulas.Add("C", 1);
    CFormulaTable table;
    // The order array does not exist until the first SetAt, and RemoveAll takes it away again, so
    // callers have to expect null.
    EXPECT_EQ(nullptr, table.GetOrdered());
    table.SetAt("1A", pA);
    table.SetAt("1B", pB);
    table.SetAt("1A", pC);  // replaces A under its key
    // The order goes A; A, B; B, C; and with this call C, B. Setting even the same value again
    // moves it to the end.
    table.SetAt("1B", pB);
    ASSERT_EQ(2, table.GetOrderedCount());
    EXPECT_EQ(pC, table.GetOrderedAt(0));
    EXPECT_EQ(pB, table.GetOrderedAt(1));
    EXPECT_EQ(nullptr, table.GetOrderedAt(2));
    EXPECT_EQ(2, table.GetCount());

    CValue* pFound = NULL;
    EXPECT_TRUE(table.LookupFormula("A", 1, pFound));
    EXPECT_EQ(pC, pFound);
    // Kind 4 turns into the prefix '2', so this looks for "2A", which was never set.
    EXPECT_FALSE(table.LookupFormula("A", 4, pFound));
    EXPECT_TRUE(table.LookupNameMap("1B", pFound));
    EXPECT_TRUE(table.RemoveFormula("B", 1));   // out of the map only
    EXPECT_FALSE(table.RemoveFormula("B", 1));
    EXPECT_EQ(2, table.GetOrderedCount());
    // RemoveFormula leaves the value in the order and RemoveValue takes it out there, so dropping
    // an entry completely needs both.
    table.RemoveValue(pB);
    EXPECT_EQ(1, table.GetOrderedCount());
    table.RemoveAll();
    EXPECT_EQ(0, table.GetCount());
    EXPECT_EQ(nullptr, table.GetOrdered());
}

TEST(FormulaTable, NameTablesOwnTheirObjects)
{
    FormulaLineMap* pTable = new FormulaLineMap;
    CExpValue* pFirst = new CExpValue;
    // The table takes over each value given to it, so the test deletes none of them, and pFirst
    // must not be used once X is set again.
    pTable->SetAt("X", pFirst);
    pTable->SetAt("X", new CExpValue);  // the first is deleted
    ASSERT_NE(nullptr, pTable->GetOrder());
    EXPECT_EQ(1, pTable->GetOrder()->GetSize());
    EXPECT_EQ(1, pTable->GetCount());
    CExpression formula;
    formula.SetKind(1);
    pTable->SetAt("1MA", new CExpValue);
    // The kind comes first here, the reverse of CFormulaTable::LookupFormula, which takes the name
    // first.
    EXPECT_NE(nullptr, pTable->LookupFormula(1, "MA"));
    // The formula has no name; it supplies kind 1, which with "MA" makes the key "1MA".
    EXPECT_TRUE(pTable->RemoveFormula("MA", &formula));
    EXPECT_EQ(nullptr, pTable->LookupNameMap("1MA"));
    EXPECT_EQ(2, pTable->GetOrder()->GetSize());  // still in the order
    EXPECT_EQ(nullptr, pTable->Clear(true));
}

TEST(FormulaLookup, ByNameAndKindInAnyCase)
{
    CPublicData* pData = GetDisplaySettings();
    EXPECT_EQ(nullptr, pData->FindExpression("MACD", 1));  // no tables yet
    EXPECT_EQ(nullptr, pData->FindExpressionVars("MACD", 1));

    Formulas formulas;
    CExpValue* pMacd = formulas.Add("MACD", FORMULA_KIND_TECH);
    CExpValue* pSystem = formulas.Add("MACD", FORMULA_KIND_SYSTEM);
    CExpValue* pEmpty = new CExpValue;  // holds no formula
    // The parameter goes in with blanks around it and in small letters, and has to be found below
    // as "SHORT".
    Formulas::Of(pMacd)->AddParameter(" short ", new CExpValue);
    CFormulaTable table;
    table.SetAt("1MACD", pMacd);
    table.SetAt("2MACD", pSystem);
    table.SetAt("1EMPTY", pEmpty);
    // The settings now point at a table on this function's stack, so the slot has to be cleared
    // before the function ends.
    SettingsTables::Slot(pData, 0) = &table;

    for (const char* pszName : {"macd", "MACD", "Macd"})
        EXPECT_EQ(Formulas::Of(pMacd), pData->FindExpression(pszName, FORMULA_KIND_TECH)) << pszName;
    EXPECT_EQ(Formulas::Of(pSystem), pData->FindExpression("macd", FORMULA_KIND_SYSTEM));
    // Three ways to get null: the name under another kind, a name that is not there, and an entry
    // whose value holds no formula.
    EXPECT_EQ(nullptr, pData->FindExpression("macd", FORMULA_KIND_EXPLORER));
    EXPECT_EQ(nullptr, pData->FindExpression("kdj", FORMULA_KIND_TECH));
    EXPECT_EQ(nullptr, pData->FindExpression("empty", FORMULA_KIND_TECH));

    FormulaLineMap* pVars = pData->FindExpressionVars("macd", FORMULA_KIND_TECH);
    ASSERT_NE(nullptr, pVars);
    // The result is the formula's own parameter table and not a copy, so a change made through it
    // would change the formula.
    EXPECT_EQ(Formulas::Of(pMacd)->GetParameters(), pVars);
    EXPECT_NE(nullptr, pVars->LookupNameMap("SHORT"));
    EXPECT_EQ(nullptr, pData->FindExpressionVars("macd", FORMULA_KIND_SYSTEM));  // no parameters

    SettingsTables::Slot(pData, 0) = NULL;
    // Neither the table nor formulas owns this value, so it is deleted here, after the settings
    // have let go of the table.
    delete pEmpty;
}

// The last argument picks the action: '+' adds, '-' removes, 'd' empties the list. The calls here
// return 1 even when they do nothing, so the result has to be read from the order, the map and the
// style.
TEST_F(ProgramTable, BottomListAddsAndRemovesIndicatorsOnly)
{
    CFormulaTable* pTable = CPublicData::GetFormulaTable();
    CExpValue* pKdj = m_formulas.Add("KDJ", FORMULA_KIND_TECH);
    CExpValue* pRsi = m_formulas.Add("RSI", FORMULA_KIND_TECH);
    CExpValue* pScreen = m_formulas.Add("选股", FORMULA_KIND_EXPLORER);

    EXPECT_EQ(1, UpdateBottomIndicatorList(pKdj, 0, 0, '+'));
    EXPECT_EQ(1, UpdateBottomIndicatorList(pRsi, 0, 0, '+'));
    EXPECT_EQ(1, UpdateBottomIndicatorList(pKdj, 0, 0, '+'));  // already there: not moved
    EXPECT_EQ(1, UpdateBottomIndicatorList(pScreen, 0, 0, '+'));  // not an indicator: nothing
    EXPECT_EQ("<KDJ><RSI>", Order());
    // Adding sets the frequent bit on top of the style the formula had, and '-' clears it again; a
    // value that is turned away keeps its style.
    EXPECT_EQ(FORMULA_STYLE_OWN_PANE | FORMULA_STYLE_FREQUENT, Formulas::Of(pKdj)->GetStyle());
    EXPECT_EQ(FORMULA_STYLE_OWN_PANE, Formulas::Of(pScreen)->GetStyle());
    CValue* pFound = NULL;
    EXPECT_TRUE(pTable->LookupNameMap("1KDJ", pFound));
    EXPECT_EQ(pKdj, pFound);

    // Objects that are not formula values are ignored.
    CExpression loose;
    // The kind is right, but this is a bare formula and not the value that holds one, which '+'
    // needs. With '&' it is the other way round.
    loose.SetKind(FORMULA_KIND_TECH);
    EXPECT_EQ(1, UpdateBottomIndicatorList(&loose, 0, 0, '+'));
    EXPECT_EQ(1, UpdateBottomIndicatorList(NULL, 0, 0, '+'));
    EXPECT_EQ(1, UpdateBottomIndicatorList(NULL, 0, 0, '-'));
    EXPECT_EQ(1, UpdateBottomIndicatorList(pKdj, 0, 0, 'x'));
    EXPECT_EQ("<KDJ><RSI>", Order());

    EXPECT_EQ(1, UpdateBottomIndicatorList(pKdj, 0, 0, '-'));
    EXPECT_EQ("<RSI>", Order());
    // Unlike RemoveFormula alone, '-' clears both the map and the order.
    EXPECT_FALSE(pTable->LookupNameMap("1KDJ", pFound));
    EXPECT_EQ(FORMULA_STYLE_OWN_PANE, Formulas::Of(pKdj)->GetStyle());
    EXPECT_EQ(1, UpdateBottomIndicatorList(pKdj, 0, 0, '-'));  // absent: nothing
    EXPECT_EQ("<RSI>", Order());

    EXPECT_EQ(1, UpdateBottomIndicatorList(NULL, 0, 0, 'd'));
    EXPECT_EQ("", Order());
    EXPECT_EQ(0, pTable->GetCount());
}

TEST_F(ProgramTable, BottomListInTheProfile)
{
    ClientFolder scratch;
    const CString strProfile = CString(scratch.Dir().c_str()) + "Torquelin.ini";
    CWinApp app("Torqu");
    // The old name is released and the new one made with _strdup, so the app object keeps a heap
    // string of its own. The path is a full one because the profile functions look for a bare file
    // name in the Windows directory.
    free((void*)app.m_pszProfileName);
    app.m_pszProfileName = _strdup(strProfile);
    auto List = [&]() {
        char sz[256] = "";
        // The default text tells a missing key from one that is there but empty.
        GetPrivateProfileStringA("日线分析", "底部技术指标列表", "<missing>", sz, sizeof(sz), strProfile);
        return std::string(sz);
    };
    CExpression rsi;
    rsi.SetName("rsi");

    EXPECT_EQ(1, UpdateBottomIndicatorList(&rsi, 0, 0, '&'));  // a missing key
    EXPECT_EQ("rsi;", List());
    // The old entry is dropped in any case, empty items go too, and the name is added at the end
    // as the formula spells it. "RSI;KDJ;MACD;" thus keeps KDJ and MACD and then gets "rsi".
    const struct
    {
        const char* pszBefore;
        const char* pszAfter;
    } aCases[] = {
        {"KDJ;RSI;", "KDJ;rsi;"},
        {"RSI;KDJ;MACD;", "KDJ;MACD;rsi;"},
        {";;KDJ;;", "KDJ;rsi;"},
        {"", "rsi;"},
    };
    for (const auto& c : aCases)
    {
        WritePrivateProfileStringA("日线分析", "底部技术指标列表", c.pszBefore, strProfile);
        EXPECT_EQ(1, UpdateBottomIndicatorList(&rsi, 0, 0, '&'));
        EXPECT_EQ(c.pszAfter, List()) << c.pszBefore;
    }
    // Only here does a refused argument give 0; the list stays as the last case left it.
    EXPECT_EQ(0, UpdateBottomIndicatorList(NULL, 0, 0, '&'));
    Formulas formulas;
    EXPECT_EQ(0, UpdateBottomIndicatorList(formulas.Add("KDJ", 1), 0, 0, '&'));  // not a formula itself
    EXPECT_EQ("rsi;", List());

    // A second key in the section shows that '!' removes more than the list's own key.
    WritePrivateProfileStringA("日线分析", "其他", "1", strProfile);
    EXPECT_EQ(1, UpdateBottomIndicatorList(NULL, 0, 0, '!'));  // the whole section goes
    EXPECT_EQ("<missing>", List());
    char sz[16] = "";
    EXPECT_EQ(0u, GetPrivateProfileStringA("日线分析", "其他", "", sz, sizeof(sz), strProfile));
}

TEST_F(ProgramTable, AdjacentNamesWrapAround)
{
    EXPECT_EQ(CString(), GetAdjacentFormulaName("A", 1));  // an empty table
    for (const char* pszName : {"A", "B", "C"})
        UpdateBottomIndicatorList(m_formulas.Add(pszName, FORMULA_KIND_TECH), 0, 0, '+');
    // Stepping back from the first gives the last, and forward from the last gives the first. A
    // name not found, the empty one included, gives the first going back and the last going
    // forward. Names match in any case.
    const struct
    {
        const char* pszName;
        int bForward;
        const char* pszResult;
    } aCases[] = {
        {"A", 0, "C"}, {"C", 1, "A"}, {"A", 1, "B"}, {"b", 1, "C"}, {"b", 0, "A"},
        {"Z", 0, "A"}, {"Z", 1, "C"}, {"", 1, "C"},
    };
    for (const auto& c : aCases)
        EXPECT_EQ(CString(c.pszResult), GetAdjacentFormulaName(c.pszName, c.bForward))
            << c.pszName << " " << c.bForward;

    EXPECT_EQ(CString("A"), GetDisplaySettings()->GetFormulaNameAt(0));
    EXPECT_EQ(CString("C"), GetDisplaySettings()->GetFormulaNameAt(2));
    // Places outside the list give an empty name instead of failing, which Order relies on when it
    // reads twenty.
    EXPECT_EQ(CString(), GetDisplaySettings()->GetFormulaNameAt(3));
    EXPECT_EQ(CString(), GetDisplaySettings()->GetFormulaNameAt(-1));

    // A neighbour without a formula: the result for a name not found.
    CExpValue empty;
    CPublicData::GetFormulaTable()->SetAt("1EMPTY", &empty);  // order A, B, C, (empty)
    EXPECT_EQ(CString(), GetAdjacentFormulaName("C", 1));  // neither the neighbour nor the last has one
    EXPECT_EQ(CString("A"), GetAdjacentFormulaName("A", 0));  // the last has none: the first
    EXPECT_EQ(CString("B"), GetAdjacentFormulaName("A", 1));
}

TEST(FormulaTexts, WeekdaysAndHtmlResources)
{
    // Days count from 1 for Sunday to 7 for Saturday; the entries for 0 and 8 check that numbers
    // just outside give an empty text.
    const char* const aDays[] = {"", "日", "一", "二", "三", "四", "五", "六", ""};
    for (int n = 0; n <= 8; n++)
        EXPECT_EQ(CString(aDays[n]), GetWeekdayText(n)) << n;
    EXPECT_EQ(CString(), GetWeekdayText(-1));

    // The text starts filled, so the checks can tell an empty resource, which clears it, from a
    // failed load, which leaves it alone.
    CString strText = "before";
    EXPECT_TRUE(LoadHtmlResource(strText, 7001, NULL));
    EXPECT_EQ(CString("<html>指标</html>"), strText);
    EXPECT_TRUE(LoadHtmlResource(strText, 7002, NULL));  // an empty resource
    EXPECT_EQ(CString(), strText);
    // Resource 7003 is found only when its type is given; a NULL type stands for HTML, so the same
    // number fails further down.
    EXPECT_TRUE(LoadHtmlResource(strText, 7003, RT_RCDATA));
    EXPECT_EQ(CString("raw"), strText.Left(3));
    strText = "kept";
    EXPECT_FALSE(LoadHtmlResource(strText, 7099, NULL));
    EXPECT_FALSE(LoadHtmlResource(strText, 7003, NULL));  // not an HTML resource
    EXPECT_EQ(CString("kept"), strText);
}

TEST(FormulaTextsInClient, HelpTexts)
{
    // Meant for the child process that HelpTextsInAFreshClientFolder starts; the expected text
    // comes from the HelpID.cfg written there.
    CLIENT_CHILD_ONLY();
    CString strText;
    // The result is the caller's own string, filled in and handed back by reference. An id that
    // the file lacks gives the general question text instead.
    EXPECT_EQ(&strText, &GetDisplaySettings()->GetHelpText(strText, "[12345]"));
    EXPECT_EQ(0, strText.Find("帮助文本"));
    GetDisplaySettings()->GetHelpText(strText, "[99999]");
    EXPECT_EQ(CString("这是什么?"), strText);
}

TEST(FormulaTexts, HelpTextsInAFreshClientFolder)
{
    ClientFolder client;
    CreateDirectoryA((client.Dir() + "Setting").c_str(), NULL);
    client.WriteFile("Setting\\HelpID.cfg", "[12345]\r\n帮助文本\r\n[23456]\r\n其他\r\n");
    // The filter names the suite above, so renaming that suite means changing it here as well.
    EXPECT_CHILD_PASSES(client, "FormulaTextsInClient.*");
}
