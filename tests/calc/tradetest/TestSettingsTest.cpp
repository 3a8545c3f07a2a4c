// The settings records of a trading-system test: the defaults and archive of
// each kind, copies, the kind-3 line taken from a formula, and damaged or
// short archives refused with the archive error.
#include "base/Expression.h"
#include "base/FormulaTable.h"
#include "base/PublicData.h"
#include "base/StockEntry.h"
#include "base/Value.h"
#include "calc/tradetest/FormulaRef.h"
#include "calc/tradetest/TestGridSettings.h"
#include "calc/tradetest/TestRangeSettings.h"
#include "calc/tradetest/TestRuleSettings.h"
#include "calc/tradetest/TestSecuritySettings.h"
#include "calc/tradetest/TestWideValues.h"
#include "formula/ExpValue.h"
#include "fw/Archive.h"
#include "fw/MemFile.h"
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string.h>
#include <string>

namespace {

// Runs the five kinds of settings record through one table of cases, each with functions that
// make, change and check a record and the size its archive should have. The loop checks the
// defaults, changes the record, then compares a loaded record and a copied one with the changed
// values, and refuses each shortened archive. Some kinds also archive values that live in a
// program-wide object, so the later tests change that object between storing and loading and put
// it back at the end. Securities are archived as keys and turned into entries again by a callback,
// and a range record's line is chosen through the shared formula table.
std::string Store(TestSettings& settings)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        settings.Serialize(ar);
        ar.Close();
    }
    const ULONGLONG n = file.GetLength();
    std::string bytes((size_t)n, '\0');
    file.SeekToBegin();
    // An empty archive would leave nothing to read, so the read is skipped.
    if (n > 0)
        file.Read(&bytes[0], (UINT)n);
    return bytes;
}

// 1 loaded, 0 refused with the archive error, -1 another exception.
int Load(TestSettings& settings, std::string bytes)
{
    bytes.push_back('\0');   // a buffer even for no bytes
    // The extra byte is left out of the length, so the archive still ends exactly where the given
    // bytes end.
    CMemFile file((BYTE*)&bytes[0], (UINT)bytes.size() - 1);
    try
    {
        CArchive ar(&file, CArchive::load);
        settings.Serialize(ar);
        ar.Close();
    }
    catch (CArchiveException* e)
    {
        e->Delete();
        return 0;
    }
    catch (CException* e)
    {
        e->Delete();
        return -1;
    }
    return 1;
}

// Kept at namespace scope because the lookup is a plain function pointer and carries no context of
// its own.
StockEntry g_entries[2];

// Both code and market have to match. The result points into g_entries, so the tests can compare
// loaded entries by address.
StockEntry* LookupEntry(LPCSTR lpszCode, WORD wMarketType)
{
    for (StockEntry& entry : g_entries)
        if (entry.GetCode() == lpszCode && entry.m_key.wMarketType == wMarketType)
            return &entry;
    return NULL;
}

} // namespace

TEST(TestSettings, KindsDefaultsArchivesAndCopies)
{
    g_entries[0].MakeBlank();
    g_entries[0].m_key.wMarketType = 0x1101;
    // The six characters are copied without a terminator, after MakeBlank has prepared the entry.
    memcpy(g_entries[0].m_key.szCode, "600000", 6);
    g_entries[1].MakeBlank();
    g_entries[1].m_key.wMarketType = 0x1201;
    memcpy(g_entries[1].m_key.szCode, "000001", 6);

    // The cases stand in the order of the kind numbers, because the loop derives the kind from the
    // position. A new kind belongs at its own place in the table.
    struct Case
    {
        const char* pszWhat;
        std::function<TestSettings*()> make;       // a record with its defaults
        std::function<void(TestSettings&)> change; // every field away from them
        std::function<void(const TestSettings&, bool)> check; // changed or default
        // Written as a sum, field by field. A short text takes one length byte plus its
        // characters, so "MACD" counts 5 and an empty text 1. The unchanged formula reference
        // gives 1 + 1 + 4 + 4 = 10: empty name, kind, m_lB and m_lA.
        size_t nBytes;                             // of the changed record
    };
    const Case kCases[] = {
        {"formula reference",
         [] { return new FormulaRef; },
         [](TestSettings& s) {
             // The cast relies on make having built this very type; each case casts only to its
             // own class.
             FormulaRef& r = (FormulaRef&)s;
             r.m_lA = 12;
             r.m_lB = 3;
         },
         [](const TestSettings& s, bool bChanged) {
             const FormulaRef& r = (const FormulaRef&)s;
             EXPECT_EQ(bChanged ? 12 : 6, r.m_lA);
             EXPECT_EQ(bChanged ? 3 : 1, r.m_lB);
             EXPECT_EQ(NULL, r.m_pFormula);
         },
         1 + 1 + 4 + 4},
        {"securities",
         [] { return new TestSecuritySettings; },
         [](TestSettings& s) {
             TestSecuritySettings& r = (TestSecuritySettings&)s;
             r.m_lValue1 = 2;
             r.m_nValue2 = 31;
             r.m_lValue3 = 3;
             r.m_nValue4 = 11;
             r.m_lValue5 = 4;
             r.m_lValue6 = 5;
             r.m_dCapital = 250000.5;
             r.m_formula.m_strName = "MACD";
             r.m_formula.m_lValue = 7;
             r.m_formula.m_nValue = 8;
             r.m_formula.m_strText = "DIF";
             r.m_formula.m_condition.nKind = 2;
             r.m_formula.m_condition.strText1 = "1";
             r.m_formula.m_condition.strText2 = "2";
             // Stored in the reverse order of g_entries, so a load that sorted the securities or
             // followed the array's order would fail the check.
             r.m_entries = {&g_entries[1], &g_entries[0]};
             // The callback is not part of the archive. It is set on the record that loads, and
             // turns each stored code and market into an entry.
             r.m_pfnLookup = LookupEntry;
         },
         [](const TestSettings& s, bool bChanged) {
             const TestSecuritySettings& r = (const TestSecuritySettings&)s;
             EXPECT_EQ(bChanged ? 2 : 1, r.m_lValue1);
             EXPECT_EQ(bChanged ? 31 : 30, r.m_nValue2);
             EXPECT_EQ(bChanged ? 3 : 1, r.m_lValue3);
             EXPECT_EQ(bChanged ? 11 : 10, r.m_nValue4);
             EXPECT_EQ(bChanged ? 4 : 1, r.m_lValue5);
             EXPECT_EQ(bChanged ? 5 : 0, r.m_lValue6);
             EXPECT_DOUBLE_EQ(bChanged ? 250000.5 : 100000.0, r.m_dCapital);
             EXPECT_EQ(CString(bChanged ? "MACD" : ""), r.m_formula.m_strName);
             EXPECT_EQ(bChanged ? 7 : 0, r.m_formula.m_lValue);
             EXPECT_EQ(bChanged ? 8 : 64, r.m_formula.m_nValue);
             EXPECT_EQ(CString(bChanged ? "DIF" : ""), r.m_formula.m_strText);
             // 255 is the condition's kind in a new record. SetLineFromFormula sets 0 instead, as
             // the last test of this file shows.
             EXPECT_EQ(bChanged ? 2 : 255, r.m_formula.m_condition.nKind);
             EXPECT_EQ(CString(bChanged ? "1" : ""), r.m_formula.m_condition.strText1);
             EXPECT_EQ(CString(bChanged ? "2" : ""), r.m_formula.m_condition.strText2);
             // The size is asserted before the entries are indexed. Each one takes 7 + 2 bytes in
             // the archive, the code as text and the market.
             ASSERT_EQ(bChanged ? 2u : 0u, r.m_entries.size());
             if (bChanged)
             {
                 EXPECT_EQ(&g_entries[1], r.m_entries[0]);
                 EXPECT_EQ(&g_entries[0], r.m_entries[1]);
             }
         },
         4 + 2 + 4 + 2 + 4 + 4 + 8 + 5 + 4 + 2 + 4 + 1 + 2 + 2 + 4 + 2 * (7 + 2) + 8},
        {"range and line",
         [] { return new TestRangeSettings; },
         [](TestSettings& s) {
             // The archive of this record is 8 bytes longer than its own fields, because the start
             // and end dates of the program-wide values travel with it.
             TestRangeSettings& r = (TestRangeSettings&)s;
             r.m_lValue1 = 1;
             r.m_lValue2 = 2;
             r.m_strLine = "K";
             r.m_condition.nKind = 3;
             r.m_condition.strText1 = "7";
             r.m_condition.strText2 = "8";
             r.m_nValue3 = 4;
             // 31.5 and 49.5 have exact float values, so storing and loading cannot change them.
             r.m_fValue4 = 31.5f;
             r.m_nValue5 = 5;
             r.m_fValue6 = 49.5f;
             r.m_lValue7 = 6;
             r.m_nValue8 = 11;
         },
         [](const TestSettings& s, bool bChanged) {
             const TestRangeSettings& r = (const TestRangeSettings&)s;
             EXPECT_EQ(bChanged ? 1 : 0, r.m_lValue1);
             EXPECT_EQ(bChanged ? 2 : 0, r.m_lValue2);
             EXPECT_EQ(CString(bChanged ? "K" : ""), r.m_strLine);
             EXPECT_EQ(bChanged ? 3 : 255, r.m_condition.nKind);
             EXPECT_EQ(CString(bChanged ? "7" : "5"), r.m_condition.strText1);
             EXPECT_EQ(CString(bChanged ? "8" : "5"), r.m_condition.strText2);
             EXPECT_EQ(bChanged ? 4 : 0, r.m_nValue3);
             EXPECT_FLOAT_EQ(bChanged ? 31.5f : 30.0f, r.m_fValue4);
             EXPECT_EQ(bChanged ? 5 : 0, r.m_nValue5);
             EXPECT_FLOAT_EQ(bChanged ? 49.5f : 50.0f, r.m_fValue6);
             EXPECT_EQ(bChanged ? 6 : 0, r.m_lValue7);
             EXPECT_EQ(bChanged ? 11 : 10, r.m_nValue8);
         },
         4 + 4 + 4 + 4 + 2 + 1 + 2 + 2 + 2 + 4 + 2 + 4 + 4 + 2},
        {"rules",
         [] { return new TestRuleSettings; },
         [](TestSettings& s) {
             TestRuleSettings& r = (TestRuleSettings&)s;
             r.m_lValue1 = 9;
             for (int i = 0; i < 4; i++)
                 r.m_alValues[i] = i + 1;
             r.m_afValues[0] = 1.5f;
             r.m_afValues[2] = 2.5f;
             // -1 and 300 test the sign and a value too large for one byte in the two-byte fields.
             r.m_anValues[1] = -1;
             r.m_anValues[3] = 300;
         },
         [](const TestSettings& s, bool bChanged) {
             const TestRuleSettings& r = (const TestRuleSettings&)s;
             EXPECT_EQ(bChanged ? 9 : 1, r.m_lValue1);
             for (int i = 0; i < 4; i++)
                 EXPECT_EQ(bChanged ? i + 1 : 0, r.m_alValues[i]);
             EXPECT_FLOAT_EQ(bChanged ? 1.5f : 20.0f, r.m_afValues[0]);
             // Elements that the change leaves alone, here and in m_anValues, have to keep their
             // defaults after loading and copying, which would show values written to the wrong
             // place.
             EXPECT_FLOAT_EQ(10.0f, r.m_afValues[1]);
             EXPECT_FLOAT_EQ(bChanged ? 2.5f : 4.0f, r.m_afValues[2]);
             EXPECT_EQ(bChanged ? -1 : 4, r.m_anValues[1]);
             EXPECT_EQ(bChanged ? 300 : 20, r.m_anValues[3]);
             EXPECT_EQ(4, r.m_anValues[0]);
             EXPECT_EQ(10, r.m_anValues[2]);
         },
         4 + 7 * 4 + 4 * 2},
        {"parameter grid",
         [] { return new TestGridSettings; },
         [](TestSettings& s) {
             TestGridSettings& r = (TestGridSettings&)s;
             // Two places for one range, so count and capacity differ in the archive.
             r.m_grid.Allocate(2);
             r.m_grid.Add(ParamRange::FromParameter("N", 1, 100, 3, 1, true), true);
         },
         [](const TestSettings& s, bool bChanged) {
             const TestGridSettings& r = (const TestGridSettings&)s;
             EXPECT_EQ(bChanged ? 1 : 0, r.m_grid.m_lCount);
             if (bChanged)
             {
                 EXPECT_STREQ("N", r.m_grid.m_pRanges[0].szName);
                 // The value 3 plus five gives 8, far below the parameter's own maximum of 100.
                 EXPECT_DOUBLE_EQ(8, r.m_grid.m_pRanges[0].dMax);
                 EXPECT_TRUE(r.m_grid.IsFlagged(0));
             }
         },
         4 + 4 + 2 + 24 + 2},
    };
    for (size_t n = 0; n < sizeof(kCases) / sizeof(kCases[0]); n++)
    {
        const Case& c = kCases[n];
        SCOPED_TRACE(c.pszWhat);
        // Kinds count from 1, the table from 0.
        const BYTE nKind = (BYTE)(n + 1);
        std::unique_ptr<TestSettings> original(c.make());
        EXPECT_TRUE(original->IsKind(nKind));
        // Asks for the next kind, with 5 going round to 1, so the question is about an existing
        // kind that is not the record's own.
        EXPECT_FALSE(original->IsKind(nKind % 5 + 1));
        c.check(*original, false);
        c.change(*original);

        // The base archives the kind byte alone.
        {
            CMemFile file;
            CArchive ar(&file, CArchive::store);
            // The qualified name bypasses the virtual call. The records' own archives do not
            // contain this byte: the rules come to 4 + 28 + 8 = 40 bytes from their fields alone.
            original->TestSettings::Serialize(ar);
            ar.Close();
            EXPECT_EQ(1u, file.GetLength());
        }
        const std::string bytes = Store(*original);
        EXPECT_EQ(c.nBytes, bytes.size());

        // Round trip into a fresh record (kind 2 with the lookup).
        std::unique_ptr<TestSettings> loaded(c.make());
        // The callback has to be there before the load, since entries are looked up while loading;
        // without it they would come back null.
        if (nKind == 2)
            ((TestSecuritySettings*)loaded.get())->m_pfnLookup = LookupEntry;
        ASSERT_EQ(1, Load(*loaded, bytes));
        c.check(*loaded, true);

        // The copy takes every field.
        std::unique_ptr<TestSettings> copy(c.make());
        // CopyFrom takes the record's own type, so each kind needs its own call. The copy needs no
        // lookup, as it takes the entry pointers from the original.
        switch (nKind)
        {
        case 1: ((FormulaRef*)copy.get())->CopyFrom((FormulaRef&)*original); break;
        case 2: ((TestSecuritySettings*)copy.get())->CopyFrom((TestSecuritySettings&)*original); break;
        case 3: ((TestRangeSettings*)copy.get())->CopyFrom((TestRangeSettings&)*original); break;
        case 4: ((TestRuleSettings*)copy.get())->CopyFrom((TestRuleSettings&)*original); break;
        case 5: ((TestGridSettings*)copy.get())->CopyFrom((TestGridSettings&)*original); break;
        }
        c.check(*copy, true);
        EXPECT_TRUE(copy->IsKind(nKind));

        // Every cut of the archive is refused with the archive error.
        for (size_t nCut = 0; nCut < bytes.size(); nCut++)
        {
            std::unique_ptr<TestSettings> cut(c.make());
            EXPECT_EQ(0, Load(*cut, bytes.substr(0, nCut))) << nCut << " bytes";
        }
    }
}

TEST(TestSettings, DeepGridCopyAndSecuritiesWithoutLookup)
{
    TestGridSettings grid;
    grid.m_grid.Allocate(1);
    grid.m_grid.Add(ParamRange::FromParameter("N", 1, 10, 3, 1, false), false);
    TestGridSettings copy;
    copy.CopyFrom(grid);
    ASSERT_EQ(1, copy.m_grid.m_lCount);
    // If both grids used the same arrays, a change to one would show in the other.
    EXPECT_NE(grid.m_grid.m_pRanges, copy.m_grid.m_pRanges) << "its own arrays";

    // Loading without a callback keeps a null entry per stored security,
    // and the cost rate and dates travel with kinds 2 and 3.
    TestWideValues& wide = GetTestWideValues();
    const TestWideValues saved = wide;
    TestSecuritySettings securities;
    StockEntry entry;
    entry.MakeBlank();
    entry.m_key.wMarketType = 0x1101;
    memcpy(entry.m_key.szCode, "600000", 6);
    // A null entry is stored too, as an empty code and a market: 1 + 2 bytes.
    securities.m_entries = {&entry, NULL};
    wide.dCostRate = 0.003;
    const std::string bytes = Store(securities);
    // Cleared after storing, so the 0.003 expected below can only come from the archive.
    wide.dCostRate = 0;
    TestSecuritySettings loaded;
    ASSERT_EQ(1, Load(loaded, bytes));
    // The list keeps its length even when no entry can be found, so positions still agree with the
    // stored list.
    ASSERT_EQ(2u, loaded.m_entries.size());
    EXPECT_EQ(NULL, loaded.m_entries[0]);
    EXPECT_EQ(NULL, loaded.m_entries[1]);
    EXPECT_DOUBLE_EQ(0.003, wide.dCostRate);

    // A count beyond the archive's bytes is refused before any entry.
    std::string huge = bytes;
    // The count is found from the end: 8 bytes of cost rate, 9 for the first security, 3 for the
    // null one and the 4 of the count itself.
    const size_t nCountAt = bytes.size() - 8 - (7 + 2) - (1 + 2) - 4;
    const LONG lHuge = 0x7FFFFFFF, lNegative = -1;
    memcpy(&huge[nCountAt], &lHuge, 4);
    EXPECT_EQ(0, Load(loaded, huge));
    // A negative count has to be refused as well; a check against an upper limit alone would let
    // it through.
    memcpy(&huge[nCountAt], &lNegative, 4);
    EXPECT_EQ(0, Load(loaded, huge));

    TestRangeSettings range;
    wide.lStartDate = 20060101;
    wide.lEndDate = 20061231;
    const std::string rangeBytes = Store(range);
    // Both dates are cleared between storing and loading, for the same reason as the cost rate
    // above.
    wide.lStartDate = wide.lEndDate = 0;
    ASSERT_EQ(1, Load(range, rangeBytes));
    EXPECT_EQ(20060101, wide.lStartDate);
    EXPECT_EQ(20061231, wide.lEndDate);
    // Later tests in the same program read these values, so the saved ones go back.
    wide = saved;
}

TEST(TestSettings, LineTakenFromTheFormulasOutputLines)
{
    CExpression* pFormula = new CExpression;
    pFormula->SetName("TESTMACD");
    pFormula->SetKind(1);
    CExpValue value;
    value.SetValuePtr(pFormula);
    CPublicData::GetFormulaTable()->RemoveAll();
    CPublicData::GetFormulaTable()->SetAt(pFormula->GetKeyName(), &value);

    FormulaRef ref;
    TestRangeSettings range;
    // Line and condition start away from what SetLineFromFormula sets, so the checks show that it
    // overwrites them.
    range.m_strLine = "old";
    range.m_condition.nKind = 7;
    range.m_condition.strText1 = "1";
    // No formula, then one without output lines: the default.
    range.SetLineFromFormula(ref, "默认");
    EXPECT_EQ(CString("默认"), range.m_strLine);
    // The condition is reset together with the line: kind 7 becomes 0 and both texts become "5".
    EXPECT_EQ(0, range.m_condition.nKind);
    EXPECT_EQ(CString("5"), range.m_condition.strText1);
    EXPECT_EQ(CString("5"), range.m_condition.strText2);
    ref.m_pFormula = pFormula;
    range.m_strLine = "old";
    // A formula that exists but has no output line gives the same default as no formula.
    range.SetLineFromFormula(ref, "默认");
    EXPECT_EQ(CString("默认"), range.m_strLine);

    // Output lines: the last one decides; a plain variable is no line.
    for (const char* pszName : {"DIF", "TEMP", "DEA"})
    {
        CExpValue* pLine = new CExpValue;
        // TEMP gets no output flag and stands between the two flagged variables, so it has to be
        // passed over wherever the search starts.
        if (strcmp(pszName, "TEMP") != 0)
            pLine->AddValueFlags(FORMULA_VALUE_OUTPUT);
        pFormula->AddVariable(pszName, pLine);
    }
    range.SetLineFromFormula(ref, "默认");
    // DEA was added after DIF, and the later output line wins.
    EXPECT_EQ(CString("DEA"), range.m_strLine);

    // A formula of another kind under that name is not in the table.
    pFormula->SetKind(2);
    range.SetLineFromFormula(ref, "默认");
    EXPECT_EQ(CString("默认"), range.m_strLine);
    pFormula->SetKind(1);
    CPublicData::GetFormulaTable()->RemoveAll();
}
