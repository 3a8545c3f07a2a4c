// Archive reads of every serialisable record type: objects of the
// framework's serialisable classes named by class records, the stock entry
// records and the other values the fixture archive holds, the docking
// state and a trading-system test's results and summaries.
#include "FuzzHelpers.h"
#include "base/StockEntry.h"
#include "calc/tradetest/FormulaRef.h"
#include "calc/tradetest/ParamGrid.h"
#include "calc/tradetest/TestGridSettings.h"
#include "calc/tradetest/TestRangeSettings.h"
#include "calc/tradetest/TestResultSet.h"
#include "calc/tradetest/TestRuleSettings.h"
#include "calc/tradetest/TestSecuritySettings.h"
#include "calc/tradetest/TestSummarySet.h"
#include "calc/tradetest/TestWideValues.h"
#include "features/analysis/UniteColumnFile.h"
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include "fw/ControlBarInfo.h"
#include "fw/DockState.h"
#include "fw/MemFile.h"
#include "market/LongNameStockEntry.h"
#include "uilib/docking/UxBarLayoutState.h"
#include "uilib/docking/UxCommandProfile.h"
#include <memory>
#include <set>

using namespace fuzz;

namespace {

Bytes Store(void (*pfnStore)(CArchive&))
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        pfnStore(ar);
        ar.Close();
    }
    const ULONGLONG nLength = file.GetLength();
    BYTE* p = file.Detach();
    Bytes b(p, p + nLength);
    free(p);
    return b;
}

void StoreObjects(CArchive& ar)
{
    CStringList blocks;
    blocks.AddTail("自选股");
    blocks.AddTail("模拟板块");
    CStringList none;
    CDWordArray ids;
    ids.Add(7);
    ids.Add(0xFFFFFFFFu);
    CStringArray names;
    names.Add("600000");
    CMapStringToString map;
    map.SetAt("key", "value");
    CWordArray words;
    words.Add(0x1101);
    CByteArray bytes;
    bytes.Add(1);
    CObArray obs;
    obs.Add(&blocks);
    obs.Add(&ids);
    CObList list;
    list.AddTail(&names);
    CMapStringToOb mapOb;
    mapOb.SetAt("a", &words);
    CMapWordToOb mapWord;
    mapWord.SetAt(3, &bytes);
    ar << &blocks << &none << &blocks << (const CObject*)NULL << &ids << &names << &map << &words << &bytes;
    ar << &obs << &list << &mapOb << &mapWord;
}

void StoreRecords(CArchive& ar)
{
    StockEntry stock;
    stock.m_key.wMarketType = 0x1101;
    memcpy(stock.m_key.szCode, "600000", 6);
    StockEntry::CopyTextField(stock.m_szName, sizeof(stock.m_szName), "模拟股份001");
    StockEntry::CopyTextField(stock.m_szPinyin, sizeof(stock.m_szPinyin), "MNGF");
    stock.m_lRefPrice = 1234;
    LongNameStockEntry block;
    block.m_key.wMarketType = 0x1101;
    memcpy(block.m_key.szCode, "B01\0\0\0", 6);
    block.SetLongName("模拟行业板块");
    stock.Serialize(ar);
    block.Serialize(ar);
    ar << CString("模拟上海") << CString('x', 300) << CString();
    ar << CTime(1705300000);
    ar << (int)-123456 << (WORD)0xBEEF << (DWORD)0xDEADBEEFu << (LONGLONG)-2 << (BYTE)0x7F << 3.25;
    ar.WriteCount(5);
    ar.WriteCount(0x12345);
}

void StoreDockState(CArchive& ar)
{
    CDockState state;
    for (int i = 0; i < 3; i++)
    {
        CControlBarInfo* pInfo = new CControlBarInfo;
        pInfo->m_nBarID = 0xE800 + i;
        pInfo->m_bVisible = TRUE;
        pInfo->m_bFloating = i == 2;
        pInfo->m_bDockBar = i == 0;
        pInfo->m_pointPos = CPoint(10 * i, 20);
        pInfo->m_bDocking = i != 0;
        pInfo->m_rectMRUDockPos = CRect(1, 2, 300, 40);
        if (i == 0)
        {
            pInfo->m_arrBarID.Add((void*)(ULONG_PTR)0xE801);
            pInfo->m_arrBarID.Add(NULL);
            pInfo->m_arrBarID.Add((void*)(ULONG_PTR)0x1E802);
        }
        state.m_arrBarInfo.Add(pInfo);
    }
    state.Serialize(ar);
}

void ObjectSeeds(std::vector<Bytes>& seeds)
{
    seeds.push_back(Store(StoreObjects));
    seeds.push_back(Store(StoreRecords));
    AddFixtureSeed(seeds, "app/formats/fixtures/objects.arc");
}

void RecordSeeds(std::vector<Bytes>& seeds)
{
    seeds.push_back(Store(StoreRecords));
    AddFixtureSeed(seeds, "app/formats/fixtures/objects.arc");
}

void DockSeeds(std::vector<Bytes>& seeds)
{
    seeds.push_back(Store(StoreDockState));
}

// Runs the reads over the bytes; the archive exception (and any other
// framework exception) is the reader's clear error.
template <class F> void Load(const BYTE* pData, size_t nSize, F read)
{
    CMemFile file(const_cast<BYTE*>(pData), (UINT)nSize);
    try
    {
        CArchive ar(&file, CArchive::load);
        read(ar);
    }
    catch (CException* pEx)
    {
        pEx->Delete();
    }
}

// The object and every object that the containers among them hold.
void Collect(CObject* pObject, std::set<CObject*>& made)
{
    if (pObject == NULL || !made.insert(pObject).second)
        return;
    if (pObject->IsKindOf(RUNTIME_CLASS(CObArray)))
    {
        CObArray* p = static_cast<CObArray*>(pObject);
        for (INT_PTR i = 0; i < p->GetSize(); i++)
            Collect(p->GetAt(i), made);
    }
    else if (pObject->IsKindOf(RUNTIME_CLASS(CObList)))
    {
        CObList* p = static_cast<CObList*>(pObject);
        for (POSITION pos = p->GetHeadPosition(); pos != NULL;)
            Collect(p->GetNext(pos), made);
    }
    else if (pObject->IsKindOf(RUNTIME_CLASS(CMapStringToOb)))
    {
        CMapStringToOb* p = static_cast<CMapStringToOb*>(pObject);
        CString strKey;
        CObject* pValue = NULL;
        for (POSITION pos = p->GetStartPosition(); pos != NULL;)
        {
            p->GetNextAssoc(pos, strKey, pValue);
            Collect(pValue, made);
        }
    }
    else if (pObject->IsKindOf(RUNTIME_CLASS(CMapWordToOb)))
    {
        CMapWordToOb* p = static_cast<CMapWordToOb*>(pObject);
        WORD wKey = 0;
        CObject* pValue = NULL;
        for (POSITION pos = p->GetStartPosition(); pos != NULL;)
        {
            p->GetNextAssoc(pos, wKey, pValue);
            Collect(pValue, made);
        }
    }
}

void RunObjects(const BYTE* pData, size_t nSize)
{
    std::set<CObject*> made;
    Load(pData, nSize, [&made](CArchive& ar) {
        for (int i = 0; i < 16; i++)
        {
            CObject* pObject = NULL;
            ar >> pObject;
            Collect(pObject, made);
        }
    });
    // The containers of objects own nothing: free what they hold first.
    for (CObject* p : made)
        delete p;
}

void RunRecords(const BYTE* pData, size_t nSize)
{
    Load(pData, nSize, [](CArchive& ar) {
        StockEntry stock;
        stock.Serialize(ar);
        LongNameStockEntry block;
        block.Serialize(ar);
        CString a, b, c;
        ar >> a >> b >> c;
        CTime time;
        ar >> time;
        int n;
        WORD w;
        DWORD dw;
        LONGLONG ll;
        BYTE by;
        double d;
        ar >> n >> w >> dw >> ll >> by >> d;
        ar.ReadCount();
        ar.ReadCount();
    });
}

// A dock state's constructor asks the system for the screen's size six
// times, each a trip to Wine's display cache of about a tenth of a
// millisecond: more than the read of a whole state. The dock states of the
// targets are made once; before each input the fields a new one has are
// put back (the read itself drops the bar records of the last input).
struct NewDockState
{
    DWORD dwVersion;
    BOOL bScaling;
    CRect rectDevice, rectClip;
    CSize sizeDevice;

    void Take(const CDockState& state)
    {
        dwVersion = state.m_dwVersion;
        bScaling = state.m_bScaling;
        rectDevice = state.m_rectDevice;
        rectClip = state.m_rectClip;
        sizeDevice = state.m_sizeDevice;
    }
    void PutBack(CDockState& state) const
    {
        state.Clear();
        state.m_dwVersion = dwVersion;
        state.m_bScaling = bScaling;
        state.m_rectDevice = rectDevice;
        state.m_rectClip = rectClip;
        state.m_sizeDevice = sizeDevice;
    }
};

CDockState* g_pDockState = NULL;
NewDockState g_newDockState;

void DockSetUp()
{
    g_pDockState = new CDockState;
    g_newDockState.Take(*g_pDockState);
}

void DockTearDown()
{
    delete g_pDockState;
    g_pDockState = NULL;
}

void RunDockState(const BYTE* pData, size_t nSize)
{
    g_newDockState.PutBack(*g_pDockState);
    Load(pData, nSize, [](CArchive& ar) { g_pDockState->Serialize(ar); });
    g_pDockState->Clear();
}

// A bar state with a toolbar's row record, a resizable bar's empty one and
// a tree with a child.
void StoreBarState(CArchive& ar)
{
    CUxBarLayoutState state(NULL);
    state.m_wp.rcNormalPosition = CRect(10, 20, 810, 620);
    state.m_wp.showCmd = SW_SHOWNORMAL;
    BarSizeRecord rec;
    rec.nBarID = 0xE81B;
    rec.rowPos.nOrder = 2;
    rec.rowPos.rcLast = CRect(0, 0, 120, 26);
    state.m_arrBarSizes.Add(rec);
    rec.nBarID = 0x2d01;
    rec.rowPos = RowPositionRecord();
    rec.bFloating = 1;
    state.m_arrBarSizes.Add(rec);
    BarTreeNode* pRoot = new BarTreeNode;
    pRoot->dwFlags = UXBTN_CONTAINER | UXBTN_VISIBLE;
    BarTreeNode* pChild = new BarTreeNode;
    pChild->dwFlags = UXBTN_PLAIN | UXBTN_IN_CONTAINER | UXBTN_NEW_ROW;
    pRoot->children.Add(pChild);
    state.m_arrTrees.Add(pRoot);
    state.Serialize(ar);
}

void BarStateSeeds(std::vector<Bytes>& seeds)
{
    seeds.push_back(Store(StoreBarState));
}

// One bar state (and the dock state it holds), made once; its read clears
// what the last input left but for the dock state's own fields.
CUxBarLayoutState* g_pBarState = NULL;

void BarStateSetUp()
{
    g_pBarState = new CUxBarLayoutState(NULL);
    g_newDockState.Take(*g_pBarState->m_pDockState);
}

void BarStateTearDown()
{
    delete g_pBarState;
    g_pBarState = NULL;
}

void RunBarState(const BYTE* pData, size_t nSize)
{
    g_newDockState.PutBack(*g_pBarState->m_pDockState);
    Load(pData, nSize, [](CArchive& ar) { g_pBarState->Serialize(ar); });
    g_pBarState->Clear();
}

// A profile of three commands, two of them with saved usage.
void FillProfile(CUxCommandProfile& profile)
{
    for (UINT n = 100; n < 103; n++)
    {
        CUxCommandItem* p = profile.NewCommand(n);
        p->m_nUsage = n - 99;
        p->SetBasic(n == 102);
    }
    profile.m_nUsageTotal = 6;
}

void StoreProfileState(CArchive& ar)
{
    CUxCommandProfile profile("fuzz");
    FillProfile(profile);
    profile.SerializeProfileState(ar);
}

void ProfileSeeds(std::vector<Bytes>& seeds)
{
    seeds.push_back(Store(StoreProfileState));
}

void RunProfileState(const BYTE* pData, size_t nSize)
{
    Load(pData, nSize, [](CArchive& ar) {
        CUxCommandProfile profile("fuzz");
        FillProfile(profile);
        profile.SerializeProfileState(ar);
    });
}

void StoreTestResults(CArchive& ar)
{
    TestResultSet set;
    for (int n = 0; n < 2; n++)
    {
        TestResult* r = new TestResult;
        memcpy(r->m_key.szCode, n == 0 ? "600000" : "000001", 6);
        r->m_key.wMarketType = n == 0 ? 0x1101 : 0x1201;
        r->m_strText = "模拟股份";
        r->m_lDays = 250;
        TestTrade entry = {TEST_TRADE_ENTRY, 20240102, 10.0, 1000, 0, 0};
        TestTrade exit = {TEST_TRADE_SELL, 20240110, 10.5, 1000, 500, 6};
        r->AddTrade(&entry);
        r->AddTrade(&exit);
        set.Add(r);
    }
    set.Serialize(ar);
}

void TestResultSeeds(std::vector<Bytes>& seeds)
{
    seeds.push_back(Store(StoreTestResults));
}

// The results, then the summaries made of them and their aggregate; the
// test-wide values the archive sets are put back.
void RunTestResults(const BYTE* pData, size_t nSize)
{
    const TestWideValues saved = GetTestWideValues();
    Load(pData, nSize, [](CArchive& ar) {
        TestResultSet set;
        set.Serialize(ar);
        TestSummarySet summaries;
        for (int i = 0; i < set.GetCount(); i++)
            summaries.AddChild(TestSummary::FromResult(*set.At(i)));
        summaries.Recompute();
    });
    GetTestWideValues() = saved;
}

void StoreTestSummaries(CArchive& ar)
{
    TestSummarySet set;
    for (int n = 0; n < 3; n++)
    {
        TestSummary* s = new TestSummary;
        s->dProfitRate = 10.0 * n;
        s->lTrades = n + 1;
        s->dWinRate = 50;
        set.AddChild(s);
    }
    set.Recompute();
    set.Serialize(ar);
}

void TestSummarySeeds(std::vector<Bytes>& seeds)
{
    seeds.push_back(Store(StoreTestSummaries));
}

void RunTestSummaries(const BYTE* pData, size_t nSize)
{
    Load(pData, nSize, [](CArchive& ar) {
        TestSummarySet set;
        set.Serialize(ar);
        set.Recompute();
    });
}

} // namespace

// An optimisation run's parameter grid: two ranges, one flagged; what
// loads is asked for its combinations.
void StoreParamGrid(CArchive& ar)
{
    ParamGrid grid;
    grid.Allocate(3);
    ParamRange range = ParamRange::FromParameter("N", 1, 100, 3, 1, true);
    grid.Add(range, true);
    range = ParamRange::FromParameter("M", 10, 20, 0, 5, false);
    grid.Add(range, false);
    grid.Serialize(ar);
}

void ParamGridSeeds(std::vector<Bytes>& seeds)
{
    seeds.push_back(Store(StoreParamGrid));
}

void RunParamGrid(const BYTE* pData, size_t nSize)
{
    Load(pData, nSize, [](CArchive& ar) {
        ParamGrid grid;
        grid.Serialize(ar);
        const long lCount = grid.CombinationCount();
        double values[64];
        if (lCount > 0)
            grid.CombinationValues(lCount - 1, values, 64);
    });
}

// A test's formula reference: name, kind, two numbers; loading looks the
// name up in the program's (empty) formula table.
void StoreFormulaRef(CArchive& ar)
{
    ar << CString("MACD") << (BYTE)1 << (LONG)1 << (LONG)6;
}

void FormulaRefSeeds(std::vector<Bytes>& seeds)
{
    seeds.push_back(Store(StoreFormulaRef));
}

void RunFormulaRef(const BYTE* pData, size_t nSize)
{
    Load(pData, nSize, [](CArchive& ar) {
        FormulaRef ref;
        ref.Serialize(ar);
        ref.GetKindName();
        ref.GetParamText();
    });
}

// The settings records of a test: the stream is read as each kind in turn
// (the kind-2 lookup finding nothing); the test-wide values it sets are
// put back.
void StoreTestSettings(CArchive& ar)
{
    TestSecuritySettings securities;
    securities.m_formula.m_strName = "MACD";
    securities.m_entries = {NULL, NULL};
    securities.Serialize(ar);
    TestRangeSettings range;
    range.m_strLine = "DIF";
    range.Serialize(ar);
    TestRuleSettings rules;
    rules.Serialize(ar);
    TestGridSettings grid;
    grid.m_grid.Allocate(2);
    grid.m_grid.Add(ParamRange::FromParameter("N", 1, 100, 3, 1, true), true);
    grid.Serialize(ar);
}

void TestSettingsSeeds(std::vector<Bytes>& seeds)
{
    seeds.push_back(Store(StoreTestSettings));
}

StockEntry* LookupNothing(LPCSTR, WORD)
{
    return NULL;
}

void RunTestSettings(const BYTE* pData, size_t nSize)
{
    const TestWideValues saved = GetTestWideValues();
    Load(pData, nSize, [](CArchive& ar) {
        TestSecuritySettings securities;
        securities.m_pfnLookup = LookupNothing;
        securities.Serialize(ar);
        TestRangeSettings range;
        range.Serialize(ar);
        TestRuleSettings rules;
        rules.Serialize(ar);
        TestGridSettings grid;
        grid.Serialize(ar);
        TestGridSettings copy;
        copy.CopyFrom(grid);
    });
    GetTestWideValues() = saved;
}

// The linked analysis window's column file: short, 16-bit and 32-bit title
// lengths; what it decodes is encoded again. A 32-bit length as the file
// holds it takes a title of 64 KiB, and every input made of that seed
// copies it a few times over: small seeds of each form come first (the
// 32-bit form for a short title too), so that most inputs are small.
void UniteColumnSeeds(std::vector<Bytes>& seeds)
{
    const std::string small = UniteColumnFile::Encode({{11224, "A股名称"}, {11265, std::string(300, 'x')}});
    seeds.push_back(Bytes(small.begin(), small.end()));
    Bytes wide;
    Add(wide, (long)2);
    Add(wide, (WORD)11267);
    Add(wide, (BYTE)0xFF);
    Add(wide, (WORD)0xFFFF);
    Add(wide, (DWORD)5);
    AddText(wide, "title");
    Add(wide, (WORD)11224);
    Add(wide, (BYTE)0);
    seeds.push_back(wide);
    const std::string image = UniteColumnFile::Encode(
        {{11224, "A股名称"}, {11265, std::string(300, 'x')}, {11267, std::string(0x10000, 'y')}});
    seeds.push_back(Bytes(image.begin(), image.end()));
}

void RunUniteColumns(const BYTE* pData, size_t nSize)
{
    std::vector<UniteColumnFile::Column> columns;
    if (UniteColumnFile::Decode(pData, nSize, columns))
        UniteColumnFile::Encode(columns);
}

FUZZ_TARGET(archobjects, "archive.objects", "archive", ObjectSeeds, RunObjects, NULL, NULL);
FUZZ_TARGET(archrecords, "archive.records", "archive", RecordSeeds, RunRecords, NULL, NULL);
FUZZ_TARGET(archdock, "archive.dockstate", "archive", DockSeeds, RunDockState, DockSetUp, DockTearDown);
FUZZ_TARGET(archbarstate, "archive.barstate", "archive", BarStateSeeds, RunBarState, BarStateSetUp, BarStateTearDown);
FUZZ_TARGET(archprofile, "archive.profilestate", "archive", ProfileSeeds, RunProfileState, NULL, NULL);
FUZZ_TARGET(archtestresults, "archive.testresults", "archive", TestResultSeeds, RunTestResults, NULL, NULL);
FUZZ_TARGET(archtestsummaries, "archive.testsummaries", "archive", TestSummarySeeds, RunTestSummaries, NULL, NULL);
FUZZ_TARGET(archparamgrid, "archive.paramgrid", "archive", ParamGridSeeds, RunParamGrid, NULL, NULL);
FUZZ_TARGET(archformularef, "archive.formularef", "archive", FormulaRefSeeds, RunFormulaRef, NULL, NULL);
FUZZ_TARGET(archtestsettings, "archive.testsettings", "archive", TestSettingsSeeds, RunTestSettings, NULL, NULL);
FUZZ_TARGET(archunitecolumns, "archive.unitecolumns", "archive", UniteColumnSeeds, RunUniteColumns, NULL, NULL);
