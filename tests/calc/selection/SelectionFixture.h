// The small market of the selection and sorting tests: day files of six
// securities (one code in both Shanghai and Shenzhen, one without a file,
// one with a single bar), test formulas in the formula table, and a window
// that receives the worker's messages.
#pragma once
#include "base/ConditionGroupList.h"
#include "calc/CalcTestWindow.h"
#include "datastore/DataTestFolder.h"
#include "datastore/KqDisk.h"
#include "formula/builtins/BuiltinFixture.h"
#include "market/StockRules.h"
#include "calc/TechSort.h"
#include <memory>

namespace calc_test {

// Puts a fixed set of securities on disk as day files and points the shared calculation library at
// this fixture's formulas, window, request and securities. A test fills in the request, starts the
// worker through Run, and reads the outcome from the window's notices or the stored matches. The
// library holds plain pointers into the fixture, so TearDown waits for the worker and clears them
// before the objects go.
struct Security
{
    WORD market;
    const char* code;
    std::vector<double> closes;   // none: no day file
};

// Closes of five days from 2024-01-01.
static const Security kMarket[] = {
    {0x1101, "600000", {10, 11, 12, 9, 13}},
    {0x1201, "000001", {10, 10, 10, 10, 10}},
    {0x1101, "600001", {11, 9, 9, 9, 9}},
    {0x1201, "600001", {9, 9, 9, 9, 11}},
    {0x1101, "600002", {}},
    {0x1101, "600003", {20}},
};
static const int kCount = (int)(sizeof(kMarket) / sizeof(kMarket[0]));

class SelectionTest : public builtin_test::BuiltinTest
{
protected:
    static void TearDownTestSuite() { DataTestFolder::RemoveEmptyStartupFolders(); }

    void SetUp() override
    {
        BuiltinTest::SetUp();
        GetKqDisk();   // sets the data paths once
        m_pFolder = new DataTestFolder;
        for (int i = 0; i < kCount; i++)
        {
            StockEntry* pEntry = new StockEntry;
            pEntry->m_key = MakeKey(kMarket[i].market, kMarket[i].code);
            m_entries.push_back(pEntry);
            // 600002 has no closes: it gets no file but is already in m_entries, so it stays in
            // the range and a run must cope with it.
            if (kMarket[i].closes.empty())
                continue;
            const double dUnit = GetPriceUnit(&pEntry->m_key);
            std::vector<KLineRecord> bars;
            for (size_t n = 0; n < kMarket[i].closes.size(); n++)
            {
                KLineRecord bar;
                memset(&bar, 0, sizeof(bar));
                // Adding the index to the date works only inside January: five closes give
                // 20240101 to 20240105, and a 32nd would give 20240132.
                bar.dwTime = 20240101 + (DWORD)n;
                // Prices are stored as whole numbers of the unit. Adding 0.5 rounds instead of
                // cutting off, so with a unit of 1000 a close of 13 becomes 13000 even if the
                // product falls slightly below it.
                bar.lOpen = bar.lHigh = bar.lLow = bar.lClose = (long)(kMarket[i].closes[n] * dUnit + 0.5);
                bar.dwVolume = 100;
                bars.push_back(bar);
            }
            CString strPath;
            WORD wMultiplier = 1;
            GetLocalDataFilePath(strPath, &pEntry->m_key, DATA_KIND_DAY_BARS, 0, "", &wMultiplier);
            EXPECT_TRUE(testsupport::WriteWholeFile(std::string(strPath), bars.data(), bars.size() * sizeof(KLineRecord)))
                << (LPCSTR)strPath;
        }
        AddTechFormula("PX", "P:CLOSE;");
        AddTechFormula("TS", "ENTERLONG:CLOSE>10.5;EXITLONG:CLOSE<9.5;");
        CalcLibraryState& lib = GetCalcLibrary();
        lib.formulaMap = &m_formulas;
        lib.window = m_window.Wnd();
        lib.request = &m_request;
        lib.range.RemoveAll();
        // The range borrows the same pointers in the order of kMarket, which lets tests match
        // result number i with kMarket[i].
        for (StockEntry* pEntry : m_entries)
            lib.range.Add(pEntry);
        m_request.range = &m_rangeList;
    }

    void TearDown() override
    {
        // The worker may still be reading the request, formulas and entries, so it must be idle
        // before they are taken away.
        EXPECT_TRUE(CalcTestWindow::WaitIdle());
        CalcLibraryState& lib = GetCalcLibrary();
        lib.window = NULL;
        lib.request = NULL;
        lib.formulaMap = NULL;
        lib.range.RemoveAll();
        ClearSelectionMatches(true);
        ReleaseCalcDataObjects();
        for (StockEntry* pEntry : m_entries)
            delete pEntry;
        delete m_pFolder;
        BuiltinTest::TearDown();
    }

    void AddTechFormula(LPCSTR lpszName, LPCSTR lpszSource)
    {
        CExpression* pFormula = new CExpression;
        pFormula->SetName(lpszName);
        pFormula->SetKind(FORMULA_KIND_TECH);
        pFormula->SetSource(lpszSource);
        CExpValue* pValue = new CExpValue;
        pValue->SetValuePtr(pFormula);
        m_formulas.SetAt(pFormula->GetKeyName(), pValue);
        m_values.push_back(pValue);
    }

    // Makes a new condition on the heap; the caller keeps it in a smart pointer or adds it to a
    // group.
    static SelectConditionItem* Condition(LPCSTR lpszFormula, LPCSTR lpszLine, int nKind, LPCSTR lpszValue1)
    {
        SelectConditionItem* pCondition = new SelectConditionItem;
        pCondition->m_strFormulaName = lpszFormula;
        pCondition->m_nFormulaKind = 1;
        pCondition->m_nConditionPeriod = 6;
        pCondition->m_strLine = lpszLine;
        pCondition->m_operand.nKind = (BYTE)nKind;
        pCondition->m_operand.strText1 = lpszValue1;
        return pCondition;
    }

    // Runs the request to its end; the codes of the selected securities.
    std::vector<std::string> Run()
    {
        m_window.notices.clear();
        EXPECT_EQ(1, StartCalculation());
        EXPECT_TRUE(CalcTestWindow::WaitIdle());
        // Keeps the order in which results arrived. The market prefix is needed because 600001 is
        // in both markets: 0x1201 gives SZ600001, the other gives SH600001.
        std::vector<std::string> selected;
        for (const Notice& n : m_window.notices)
            if (n.code == CALC_MSG_RESULT && n.hasValue)
                selected.push_back((n.market == 0x1201 ? "SZ" : "SH") + n.code6);
        return selected;
    }

    // Copies the dates in stored order, repeats included. A security without a list gives an empty
    // vector, just as an empty list does.
    static std::vector<long> StoredDates(WORD wMarket, const char* pszCode)
    {
        const StockKey key = MakeKey(wMarket, pszCode);
        const ConditionMatchList* pList = FindSelectionMatches(&key);
        std::vector<long> dates;
        for (INT_PTR i = 0; pList != NULL && i < pList->GetSize(); i++)
            dates.push_back((*pList)[i].date);
        return dates;
    }

    DataTestFolder* m_pFolder = NULL;
    CalcTestWindow m_window;
    GridCalcOptions m_request;
    int m_rangeList = 0;
    std::vector<StockEntry*> m_entries;
    std::vector<CExpValue*> m_values;

    // Runs after TearDown, when the library no longer points at the formula map holding these
    // values.
    ~SelectionTest() override
    {
        for (CExpValue* pValue : m_values)
            delete pValue;
    }
};

} // namespace calc_test
