// The formula files: the compiled-formula file (Setting\CompileFile.exp, a
// formula table in archive form) read into a table, its formulas compiled
// and the table stored again; and the text list of the program's own
// formulas read in both code pages.
#include "FuzzHelpers.h"
#include "formula/builtins/BuiltinFixture.h"
#include "base/ConditionGroupList.h"
#include "formula/FormulaTableArchive.h"
#include "formula/FormulaTextFile.h"
#include "fw/Archive.h"
#include "fw/MemFile.h"

using namespace fuzz;

namespace {

// The built-in tests' world (the engine's name tables), made once.
class TableWorld : public builtin_test::BuiltinTest
{
public:
    void Make() { SetUp(); }
    void Free() { TearDown(); }
    void TestBody() override {}
    using builtin_test::BuiltinTest::m_pSource;
};

TableWorld* g_pWorld = NULL;
std::string g_strFolder;

void TableSetUp()
{
    g_pWorld = new TableWorld;
    g_pWorld->Make();
    g_strFolder = MakeWorkFolder("fuzzformulas");
}

void TableTearDown()
{
    RemoveWorkFolder(g_strFolder);
    g_pWorld->Free();
    delete g_pWorld;
    g_pWorld = NULL;
}

const char SAMPLE_LIST[] = "[MA]\nkind=1\nstyle=0x9\nparam=N1,5,1,250\nparam=N2,10,1,250\n"
                           "text=MAN1:MA(CLOSE,N1);\ntext=MAN2:MA(CLOSE,N2);\n"
                           "[MACD]\nstyle=0x11\nparam=SHORT,12,2,200\nparam=LONG,26,2,200\nparam=MID,9,2,200\n"
                           "text=DIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG);\ntext=DEA:EMA(DIF,MID);\n"
                           "text=MACD:(DIF-DEA)*2,COLORSTICK;\n"
                           "[SYS]\nkind=4\ntext=ENTERLONG:CROSS(C,MA(C,5));\n";

Bytes FileBytes(const std::string& strPath)
{
    Bytes bytes;
    HANDLE h = CreateFileA(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return bytes;
    DWORD dwSize = GetFileSize(h, NULL);
    bytes.resize(dwSize);
    DWORD dwRead = 0;
    if (dwSize > 0)
        ReadFile(h, bytes.data(), dwSize, &dwRead, NULL);
    CloseHandle(h);
    bytes.resize(dwRead);
    return bytes;
}

void TableSeeds(std::vector<Bytes>& seeds)
{
    // A file the program writes from a list, with a condition list beside
    // (seeds are made before the target's set-up: a folder of their own).
    const std::string strFolder = MakeWorkFolder("fuzzformulaseeds");
    const std::string strPath = strFolder + "seed.exp";
    CFormulaTable table;
    ReadFormulaTexts(SAMPLE_LIST, (int)strlen(SAMPLE_LIST), 936, &table);
    ConditionGroupList* pConditions = new ConditionGroupList;
    pConditions->m_strName = "条件";
    CExpValue* pValue = new CExpValue;
    pValue->AddValueFlags(FORMULA_VALUE_CONDITIONS);
    pValue->SetValuePtr(pConditions);
    table.SetAt("5条件", pValue);
    SerializeFormulaTable(TRUE, &table, NULL, strPath.c_str());
    FreeFormulaTableItems(&table);
    seeds.push_back(FileBytes(strPath));
    RemoveWorkFolder(strFolder);
    // Two items of one key and a count beyond the items.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << (LONG)0x7FFF;
        for (int i = 0; i < 2; i++)
        {
            ar << CString("1A") << (BYTE)1;
            CExpression formula;
            formula.SetName("A");
            formula.SetKind(1);
            formula.SetSource(i == 0 ? "A:C;" : "B:O;");
            formula.Serialize(ar);
        }
        ar << CString("1B") << (BYTE)0;
    }
    const ULONGLONG nLength = file.GetLength();
    BYTE* p = file.Detach();
    seeds.push_back(Bytes(p, p + nLength));
    free(p);
}

void RunTable(const BYTE* pData, size_t nSize)
{
    CFormulaTable table;
    if (AlsoThroughDisk(pData, nSize))
    {
        const std::string strPath = g_strFolder + "CompileFile.exp";
        HANDLE h = CreateFileA(strPath.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
        if (h == INVALID_HANDLE_VALUE)
            return;
        DWORD dw = 0;
        if (nSize > 0)
            WriteFile(h, pData, (DWORD)nSize, &dw, NULL);
        CloseHandle(h);
        SerializeFormulaTable(FALSE, &table, NULL, strPath.c_str());
    }
    else
    {
        CMemFile file(const_cast<BYTE*>(pData), (UINT)nSize);
        ReadFormulaTable(&table, &file);
    }
    // Every loaded formula compiles (or reports its errors) and evaluates.
    POSITION pos = table.GetStartPosition();
    while (pos != NULL)
    {
        CString strKey;
        void* pItem = NULL;
        table.GetNextAssoc(pos, strKey, pItem);
        CExpValue* pValue = DYNAMIC_DOWNCAST(CExpValue, (CObject*)pItem);
        if (pValue != NULL && pValue->GetCompiledExpression() != NULL)
        {
            FormulaLineSet lines;
            pValue->ComputeLines(g_pWorld->m_pSource, lines);
        }
    }
    // And stores again (on disk for the inputs that took that road).
    if (AlsoThroughDisk(pData, nSize))
        SerializeFormulaTable(TRUE, &table, NULL, (g_strFolder + "again.exp").c_str());
    FreeFormulaTableItems(&table);
}

void ListSeeds(std::vector<Bytes>& seeds)
{
    seeds.push_back(FromText(SAMPLE_LIST));
    AddFixtureSeed(seeds, "../app/res/Formulas.txt");
}

void RunList(const BYTE* pData, size_t nSize)
{
    // The program reads its list as UTF-8; read as code page 936 too, the
    // reader takes the input's bytes as they are. The seeds and saved
    // inputs are read both ways, the mutated inputs one way each, in turn.
    uint64_t nIndex = 0;
    const bool bBoth = InputTakesEveryRoad() || !RunningInputIndex(nIndex);
    for (UINT nCodePage : {(UINT)CP_UTF8, (UINT)936})
    {
        if (!bBoth && (nCodePage == CP_UTF8) != (nIndex % 2 == 0))
            continue;
        CFormulaTable table;
        ReadFormulaTexts((const char*)pData, (int)nSize, nCodePage, &table);
        FreeFormulaTableItems(&table);
    }
}

} // namespace

FUZZ_TARGET(formulatable, "file.formulatable", "file", TableSeeds, RunTable, TableSetUp, TableTearDown);
FUZZ_TARGET(formulalist, "formula.list", "formula", ListSeeds, RunList, NULL, NULL);
