// The archive form of a formula, its three copies, the compiled-formula
// file (Setting\CompileFile.exp) and the program's own formula list.
#include "formula/builtins/BuiltinFixture.h"
#include "formula/ProgramFormulaText.h"
#include "base/ConditionGroupList.h"
#include "base/FormulaLineMap.h"
#include "base/SysPath.h"
#include "formula/FormulaDefinition.h"
#include "formula/FormulaParamList.h"
#include "formula/FormulaReferenceRecord.h"
#include "formula/FormulaTableArchive.h"
#include "formula/FormulaTextFile.h"
#include "formula/NumericValue.h"
#include "fw/Archive.h"
#include "fw/ArchiveException.h"
#include "fw/File.h"
#include "fw/MemFile.h"
#include "fw/afxwin.h"
#include "support/TestFiles.h"
#include <functional>
#include <set>
#include <string>

using namespace builtin_test;

namespace {

// One parameter as the tests write it in a brace list: {"SHORT", 12, 2, 200} is the name, then the
// value 12, then the range 2 to 200.
struct Param
{
    const char* pszName;
    double dValue, dLower, dUpper;
};

// Builds a formula on the heap and leaves it to the caller, who puts it in a unique_ptr or,
// through NewValue, in a table value. The source is set but not compiled, so a test that needs the
// two closing NULs or a tree must call CompileText itself. The settings are not touched either, so
// they stay those of a new formula.
CExpression* NewFormula(LPCSTR lpszName, int nKind, LPCSTR lpszSource, std::initializer_list<Param> params = {},
                        long nStyle = FORMULA_STYLE_OWN_PANE)
{
    CExpression* pFormula = new CExpression;
    pFormula->SetName(lpszName);
    pFormula->SetKind(nKind);
    pFormula->SetStyle(nStyle);
    pFormula->SetSource(lpszSource);
    for (const Param& p : params)
    {
        CNumericValue* pValue = new CNumericValue;
        pValue->SetValue(p.dValue);
        pValue->SetLowerBound(p.dLower);
        pValue->SetUpperBound(p.dUpper);
        pFormula->AddParameter(p.pszName, pValue);
    }
    return pFormula;
}

// Wraps a formula in the value type that the formula tables hold. The table tests release such
// values through FreeFormulaTableItems and do not delete the formula on their own.
CExpValue* NewValue(CExpression* pFormula)
{
    CExpValue* pValue = new CExpValue;
    pValue->SetValuePtr(pFormula);
    return pValue;
}

// The bytes an archive writer leaves.
std::string Stored(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        // The archive lives in its own block because it buffers what it writes: its end brings the
        // last bytes into the memory file, and only then is the length below complete.
        CArchive ar(&file, CArchive::store);
        write(ar);
    }
    std::string strBytes((size_t)file.GetLength(), '\0');
    file.SeekToBegin();
    // An empty result has no first character to read into, so nothing is read for it.
    if (!strBytes.empty())
        file.Read(&strBytes[0], (UINT)strBytes.size());
    return strBytes;
}

// Reads the bytes back.
void Load(const std::string& strBytes, const std::function<void(CArchive&)>& read)
{
    // The counterpart of Stored. An exception from the read callback passes through to the test,
    // which is how the tests with cut or oversized data see the archive exception.
    CMemFile file;
    file.Write(strBytes.data(), (UINT)strBytes.size());
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    read(ar);
}

// Takes the formula by non-const reference because storing can change it: a missing ";" is
// appended to the object's own source as well as to the bytes.
std::string FormulaBytes(CExpression& formula)
{
    return Stored([&](CArchive& ar) { formula.Serialize(ar); });
}

// The parameter names of a formula in insertion order, and their values.
std::vector<std::pair<std::string, double>> ParamsOf(const CExpression& formula)
{
    std::vector<std::pair<std::string, double>> params;
    // The table keeps its values in a separate order list, so the walk goes over that list and
    // asks the table for the key of each value. A formula without a parameter table, or without
    // the order list, gives an empty vector.
    FormulaLineMap* pTable = formula.GetParamTable();
    const CPtrArray* pOrder = pTable != NULL ? pTable->GetOrder() : NULL;
    for (INT_PTR i = 0; pOrder != NULL && i < pOrder->GetSize(); i++)
    {
        CValue* pValue = (CValue*)pOrder->GetAt(i);
        params.push_back({(LPCSTR)pTable->KeyOf(pValue), pValue->GetValue(NULL)});
    }
    return params;
}

// The source as stored plus two NUL characters.
void ExpectTwoNulsAfter(const CString& strStored, const CString& strSource)
{
    // The length is asserted first because the index checks below count back from the end. For
    // "X:C;" the stored length is 4 and the length in memory must be 6, with NULs at positions 4
    // and 5. A failed ASSERT leaves only this helper, not the calling test.
    ASSERT_EQ(strStored.GetLength() + 2, strSource.GetLength());
    EXPECT_EQ(strStored, strSource.Left(strStored.GetLength()));
    EXPECT_EQ('\0', strSource[strSource.GetLength() - 2]);
    EXPECT_EQ('\0', strSource[strSource.GetLength() - 1]);
}

// The files of the folder that match the pattern.
std::vector<std::string> FilesLike(const std::string& strFolder, const char* pszPattern)
{
    // The names come back without the folder, and a pattern that matches nothing gives an empty
    // list. The tests use it with "tmp*.tmp" to see whether a store left a temporary file behind.
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE hFind = FindFirstFileA((strFolder + pszPattern).c_str(), &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(data.cFileName);
    while (FindNextFileA(hFind, &data));
    FindClose(hFind);
    return names;
}

// Holds a table and a list of file names for the tests, so that the items and files go away even
// when an ASSERT ends a test early. Tests that fill a table of their own free its items
// themselves.
class FormulaArchive : public BuiltinTest
{
protected:
    void TearDown() override
    {
        FreeFormulaTableItems(&m_table);
        for (const std::string& strPath : m_files)
            DeleteFileA(strPath.c_str());
        BuiltinTest::TearDown();
    }

    // A file of the test's folder, deleted at the end.
    std::string TestFile(const char* pszName)
    {
        std::string strPath = testsupport::ModuleFolder() + pszName;
        // Deleting first means that a file left by an interrupted run cannot influence the test.
        // The "missing.exp" case depends on this: the name is passed on at once and must not
        // exist.
        DeleteFileA(strPath.c_str());
        m_files.push_back(strPath);
        return strPath;
    }

    // Looks a formula up in m_table by its full key, such as "1MACD". It gives NULL both for an
    // absent key and for a value that holds no formula, and the table keeps ownership of what is
    // returned.
    CExpression* Formula(LPCSTR lpszKey)
    {
        CValue* pValue = NULL;
        if (!m_table.LookupNameMap(lpszKey, pValue))
            return NULL;
        CExpValue* pFormulaValue = DYNAMIC_DOWNCAST(CExpValue, pValue);
        return pFormulaValue != NULL ? pFormulaValue->GetFormula() : NULL;
    }

    CFormulaTable m_table;
    std::vector<std::string> m_files;
};

} // namespace

// Stores formulas and reads the bytes field by field instead of through Serialize, so a change of
// the layout is noticed even if the writer and the reader were changed together.
TEST_F(FormulaArchive, StoredFormAndTheStatementEnd)
{
    struct Case
    {
        const char* pszSource;
        const char* pszStored;
    };
    const Case cases[] = {
        {"X:C", "X:C;"},             // appended, the object keeps it
        {"X:C;", "X:C;"},            // ends in ";"
        {"X:C；", "X:C；"},          // ends in the full-width "；"
        {"C", "C"},                  // a single character is left alone
        {"", ""},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<CExpression> pFormula(NewFormula("ABC", 1, c.pszSource));
        const std::string strBytes = FormulaBytes(*pFormula);
        // Checked on the object after storing, not on the bytes: the appended ";" has to stay in
        // the formula's own source.
        EXPECT_EQ(CString(c.pszStored), pFormula->GetSource()) << c.pszSource;
        Load(strBytes, [&](CArchive& ar) {
            LONG nVersion = 0, nStyle = 0, nCount = -1;
            BYTE cKind = 0;
            short nA = 0, nB = 0;
            CString strName, strFifth, strSource, strFull, strDescription, strComment, strSixth;
            // This order is the file format: version, kind, seven strings, the two settings as
            // shorts, the style, and the parameter count. The fifth text comes between the name
            // and the source, not beside the sixth.
            ar >> nVersion >> cKind >> strName >> strFifth >> strSource >> strFull >> strDescription >> strComment >>
                strSixth >> nA >> nB >> nStyle >> nCount;
            EXPECT_EQ(2, nVersion);
            EXPECT_EQ(1, cKind);
            EXPECT_EQ(CString("ABC"), strName);
            EXPECT_EQ(CString(c.pszStored), strSource) << c.pszSource;
            EXPECT_EQ(0, nA);
            // NewFormula sets no settings, so 0 and 64 are the values that a new formula starts
            // with.
            EXPECT_EQ(64, nB);
            EXPECT_EQ(FORMULA_STYLE_OWN_PANE, nStyle);
            // A formula without parameters stores the count 0, and nothing
            // follows it.
            EXPECT_EQ(0, nCount);
            BYTE cMore = 0;
            EXPECT_EQ(0u, ar.Read(&cMore, 1));
        });
    }

    // A compiled formula's text ends in two NULs in memory: they are not
    // stored, and the statement end goes before them.
    std::unique_ptr<CExpression> pCompiled(NewFormula("ABC", 1, ""));
    ASSERT_EQ(0, pCompiled->CompileText("X:C"));
    FormulaBytes(*pCompiled);
    ExpectTwoNulsAfter("X:C;", pCompiled->GetSource());
    // The second store begins with a source that already ends in ";" and two NULs, so it must not
    // append another ";".
    const std::string strAgain = FormulaBytes(*pCompiled);
    // An archive string starts with its length. The byte 4 in front of "X:C;" shows that only the
    // text was counted; with the two NULs in it the length would be 6.
    EXPECT_NE(std::string::npos, strAgain.find(std::string("\x04X:C;", 5)));
}

TEST_F(FormulaArchive, LoadKeepsEverythingButTheTree)
{
    std::unique_ptr<CExpression> pFormula(NewFormula("MACD", 1, "DIF:EMA(C,SHORT)-EMA(C,LONG);DEA:EMA(DIF,MID);",
                                                     {{"SHORT", 12, 2, 200}, {"LONG", 26, 2, 200}, {"MID", 9, 2, 200}},
                                                     0x11));
    pFormula->SetFullName("全称");
    pFormula->SetDescription("说明");
    pFormula->SetComment("注释");
    pFormula->SetFifthText("五");
    pFormula->SetSixthText("六");
    pFormula->SetSettings(3, 0x3FE);
    const std::string strBytes = FormulaBytes(*pFormula);

    CExpression loaded;
    // The target is compiled before loading so that it has a tree and variables of its old text.
    // Loading must drop them, because they no longer belong to the new source.
    ASSERT_EQ(0, loaded.CompileText("OLD:C;"));
    ASSERT_TRUE(loaded.GetRoot() != NULL);
    Load(strBytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(CString("MACD"), loaded.GetName());
    EXPECT_EQ(1, loaded.GetKind());
    EXPECT_EQ(0x11, loaded.GetStyle());
    EXPECT_EQ(CString("全称"), loaded.GetFullName());
    EXPECT_EQ(CString("说明"), loaded.GetDescription());
    EXPECT_EQ(CString("注释"), loaded.GetComment());
    EXPECT_EQ(CString("五"), loaded.GetFifthText());
    EXPECT_EQ(CString("六"), loaded.GetSixthText());
    EXPECT_EQ(3, loaded.GetSettingA());
    EXPECT_EQ(0x3FE, loaded.GetSettingB());
    EXPECT_TRUE(loaded.GetRoot() == NULL);
    EXPECT_TRUE(loaded.GetVariables() == NULL);
    // The original was never compiled, so its source has no NULs. The loaded one gets them from
    // the reader, which is why the two sources differ in length by 2.
    ExpectTwoNulsAfter(pFormula->GetSource(), loaded.GetSource());
    const std::vector<std::pair<std::string, double>> expected = {{"SHORT", 12}, {"LONG", 26}, {"MID", 9}};
    EXPECT_EQ(expected, ParamsOf(loaded));
    CNumericValue* pShort = (CNumericValue*)loaded.GetParameters()->LookupNameMap("SHORT");
    EXPECT_EQ(2.0, pShort->GetLowerBound());
    EXPECT_EQ(200.0, pShort->GetUpperBound());
    // Compiling stops at the first NUL.
    EXPECT_EQ(0, loaded.Recompile());
    EXPECT_TRUE(loaded.GetRoot() != NULL);
}

TEST_F(FormulaArchive, VersionOneTakesTheSettingsOfANewFormula)
{
    const std::string strBytes = Stored([](CArchive& ar) {
        // Written by hand because Serialize stores version 2. The settings 7 and 9 are present in
        // the bytes, but for version 1 the reader must leave the object at 0 and 64.
        ar << (LONG)1 << (BYTE)1 << CString("OLD") << CString() << CString("X:C;") << CString() << CString() << CString()
           << CString() << (short)7 << (short)9 << (LONG)0x10 << (LONG)0;
    });
    CExpression loaded;
    Load(strBytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(CString("OLD"), loaded.GetName());
    EXPECT_EQ(0, loaded.GetSettingA());
    EXPECT_EQ(64, loaded.GetSettingB());
}

TEST_F(FormulaArchive, ShortAndOversizedParameterListsEndInTheArchiveException)
{
    std::unique_ptr<CExpression> pFormula(NewFormula("P", 1, "X:C;", {{"A", 1, 0, 9}, {"B", 2, 0, 9}}));
    const std::string strBytes = FormulaBytes(*pFormula);
    // Each of the two parameters takes 35 bytes at the end of the data, 70 together. Cutting 1
    // byte breaks the second parameter; cutting 40 leaves 30 of the 70 bytes and so breaks the
    // first one. Both must end in the exception, not in a shorter list.
    for (size_t nCut : {strBytes.size() - 1, strBytes.size() - 40})
    {
        CExpression loaded;
        bool bThrown = false;
        try
        {
            Load(strBytes.substr(0, nCut), [&](CArchive& ar) { loaded.Serialize(ar); });
        }
        catch (CArchiveException* e)
        {
            bThrown = true;
            // The exception is thrown as a pointer, so the catcher has to release it with Delete.
            e->Delete();
        }
        EXPECT_TRUE(bThrown) << nCut;
    }
    // A count beyond what a reader counts is refused at once.
    std::string strHuge = FormulaBytes(*pFormula);
    // Finds the parameter count by going back from the end. A parameter is the name's length byte,
    // its one letter and 33 further bytes, 35 in all; two of them are 70, and the 4-byte count
    // stands right before them. The sum holds only for one-letter names like "A" and "B".
    const size_t nCountAt = strHuge.size() - 2 * (1 + 1 + 4 * 8 + 1) - 4;
    const LONG nHuge = 0x7FFFFFFF;
    memcpy(&strHuge[nCountAt], &nHuge, 4);
    bool bThrown = false;
    try
    {
        // Declared inside the try block, so the half-loaded formula is also destroyed while the
        // exception is on its way out.
        CExpression loaded;
        Load(strHuge, [&](CArchive& ar) { loaded.Serialize(ar); });
    }
    catch (CArchiveException* e)
    {
        bThrown = true;
        e->Delete();
    }
    EXPECT_TRUE(bThrown);
}

// A formula without a name takes over the source's name, while one that has a name keeps it. The
// tree is not copied, so the copy has to be compiled before use.
TEST_F(FormulaArchive, CopyFromCopiesAllButTheName)
{
    std::unique_ptr<CExpression> pSource(NewFormula("SRC", 4, "", {{"N", 5, 1, 100}}, 0x9));
    ASSERT_EQ(0, pSource->CompileText("X:MA(C,N)"));
    pSource->SetComment("注释");
    pSource->SetSettings(1, 2);

    CExpression unnamed;
    unnamed.CopyFrom(pSource.get());
    EXPECT_EQ(CString("SRC"), unnamed.GetName());
    EXPECT_EQ(4, unnamed.GetKind());
    EXPECT_EQ(0x9, unnamed.GetStyle());
    EXPECT_EQ(CString("注释"), unnamed.GetComment());
    EXPECT_EQ(1, unnamed.GetSettingA());
    EXPECT_EQ(2, unnamed.GetSettingB());
    // No ";" is appended here, unlike in the archive: a copy takes the text as it is and ends it
    // with the two NULs.
    ExpectTwoNulsAfter("X:MA(C,N)", unnamed.GetSource());
    EXPECT_TRUE(unnamed.GetRoot() == NULL);
    const std::vector<std::pair<std::string, double>> expected = {{"N", 5}};
    EXPECT_EQ(expected, ParamsOf(unnamed));
    EXPECT_EQ(0, unnamed.Recompile());

    CExpression named;
    named.SetName("OWN");
    named.CopyFrom(pSource.get());
    EXPECT_EQ(CString("OWN"), named.GetName());

    // Nothing from null or from a formula without a name.
    CExpression untouched;
    untouched.SetSource("KEEP");
    untouched.CopyFrom(NULL);
    CExpression nameless;
    nameless.SetSource("OTHER");
    // The source being copied has text but no name. That alone makes CopyFrom do nothing, so
    // "KEEP" must survive.
    untouched.CopyFrom(&nameless);
    EXPECT_EQ(CString("KEEP"), untouched.GetSource());
}

TEST_F(FormulaArchive, CopyFromDefinitionTypes)
{
    struct Case
    {
        long nType;
        int nKind;
        long nStyle;
    };
    // Each row is the record's type, then the kind and the style it must become. Types 3 and 4
    // both give kind 1 and differ only in the style, 8 against 16. Types 9 and 2 end with kind 0
    // and style 0.
    const Case cases[] = {{0, 2, 0}, {1, 4, 0}, {3, 1, 8}, {4, 1, 16}, {5, 8, 0}, {9, 0, 0}, {2, 0, 0}};
    for (const Case& c : cases)
    {
        FormulaDefinitionType type = {c.nType};
        FormulaDefinitionParam params[2];
        // The record's order differs from Param above: lower bound, upper bound, value, name. This
        // entry is therefore the value 12 in the range 1 to 100, as the checks below confirm.
        params[0] = {1.0f, 100.0f, 12.0f, "SHORT"};
        params[1] = {1.0f, 9.0f, 3.0f, ""};   // no name: no parameter
        // The NULL is the description. The count of 2 includes the nameless entry, yet only one
        // parameter may come out.
        FormulaDefinition definition = {&type, params, 2, "X:C", "全称", NULL, "注释"};
        CExpression formula;
        // These old contents show what the copy does to each field: the description stays because
        // the record has none, the fifth text is emptied, and the settings 5 and 6 become 0 and 0,
        // not the 0 and 64 of a new formula.
        formula.SetDescription("旧说明");
        formula.SetFifthText("五");
        formula.SetSettings(5, 6);
        formula.CopyFromDefinition(&definition);
        EXPECT_EQ(c.nKind, formula.GetKind()) << c.nType;
        EXPECT_EQ(c.nStyle, formula.GetStyle()) << c.nType;
        ExpectTwoNulsAfter("X:C", formula.GetSource());
        EXPECT_EQ(CString("全称"), formula.GetFullName());
        EXPECT_EQ(CString("旧说明"), formula.GetDescription()) << "a missing text leaves the formula's";
        EXPECT_EQ(CString("注释"), formula.GetComment());
        EXPECT_TRUE(formula.GetFifthText().IsEmpty());
        EXPECT_EQ(0, formula.GetSettingA());
        EXPECT_EQ(0, formula.GetSettingB());
        ASSERT_EQ(1, formula.GetParamCount());
        CNumericValue* pShort = (CNumericValue*)formula.GetParameters()->LookupNameMap("SHORT");
        ASSERT_TRUE(pShort != NULL);
        EXPECT_EQ(12.0, pShort->GetValue(NULL));
        EXPECT_EQ(1.0, pShort->GetLowerBound());
        EXPECT_EQ(100.0, pShort->GetUpperBound());
    }
    // Nothing without a record or without its type.
    FormulaDefinition typeless = {NULL, NULL, 0, "Y:C", NULL, NULL, NULL};
    CExpression formula;
    formula.SetSource("KEEP");
    formula.CopyFromDefinition(&typeless);
    formula.CopyFromDefinition(NULL);
    EXPECT_EQ(CString("KEEP"), formula.GetSource());

    // The formula values pass the copies on, except a condition list's.
    CExpValue value;
    FormulaDefinitionType type = {4};
    FormulaDefinition definition = {&type, NULL, 0, "Z:C", NULL, NULL, NULL};
    value.SetFromDefinition(&definition);
    ASSERT_TRUE(value.GetFormula() != NULL);
    EXPECT_EQ(1, value.GetFormula()->GetKind());
    CExpValue conditions;
    // The flag marks the value as a holder of a condition list. Neither copying call may then put
    // a formula into it, so it still holds nothing afterwards.
    conditions.AddValueFlags(FORMULA_VALUE_CONDITIONS);
    conditions.SetFromDefinition(&definition);
    conditions.CopyFormula(value.GetFormula());
    EXPECT_TRUE(conditions.GetHeldObject() == NULL);
    CExpValue copied;
    std::unique_ptr<CExpression> pNamed(NewFormula("NAMED", 1, "W:C;"));
    copied.CopyFormula(pNamed.get());
    ASSERT_TRUE(copied.GetFormula() != NULL);
    EXPECT_EQ(CString("NAMED"), copied.GetFormula()->GetName());
}

// Covers how a formula that is called from another one gets its parameters: from the arguments of
// the call as far as they go, and from the referenced formula's own numbers for the rest.
TEST_F(FormulaArchive, InstantiateBindsArgumentsOrCopiesNumbers)
{
    std::unique_ptr<CExpression> pReferenced(NewFormula("REF", 1, "X:MA(C,N)+M;", {{"N", 5, 1, 9}, {"M", 2, 0, 9}},
                                                        0x19));
    pReferenced->SetComment("注释");
    // The caller is declared before the formulas made from it and so outlives them. This matters
    // because the bound argument's formula keeps a pointer to the caller as its parent.
    CExpression caller;
    ASSERT_EQ(0, caller.CompileText("C+1"));
    FormulaParamList arguments;
    // One argument for two parameters: the tree of C+1 goes to N, the first in order, and M is
    // left without one.
    arguments.Add(caller.GetRoot());

    FormulaReferenceRecord withArguments;
    withArguments.referenced = pReferenced.get();
    withArguments.params = &arguments;
    CExpression bound;
    bound.Instantiate(&caller, &withArguments);
    EXPECT_EQ(1, bound.GetKind());
    EXPECT_EQ(0x19, bound.GetStyle());
    EXPECT_TRUE(bound.GetComment().IsEmpty());
    // The referenced formula was made by NewFormula and has 64 here. An instance gets 0 instead,
    // so the settings are not passed on, just as the comment above is not.
    EXPECT_EQ(0, bound.GetSettingB());
    ExpectTwoNulsAfter("X:MA(C,N)+M;", bound.GetSource());
    ASSERT_EQ(2, bound.GetParamCount());
    // The first parameter is the call's argument, evaluated in the
    // caller's scope; the second has no argument and copies the number.
    CExpValue* pArgument = DYNAMIC_DOWNCAST(CExpValue, bound.GetParameters()->LookupNameMap("N"));
    ASSERT_TRUE(pArgument != NULL);
    EXPECT_TRUE(pArgument->TestValueFlags(FORMULA_VALUE_ARGUMENT));
    ASSERT_TRUE(pArgument->GetFormula() != NULL);
    EXPECT_TRUE(pArgument->GetFormula()->IsStyle(FORMULA_STYLE_ARGUMENT));
    EXPECT_EQ(&caller, pArgument->GetFormula()->GetParent());
    CNumericValue* pCopied = DYNAMIC_DOWNCAST(CNumericValue, bound.GetParameters()->LookupNameMap("M"));
    ASSERT_TRUE(pCopied != NULL);
    EXPECT_EQ(2.0, pCopied->GetValue(NULL));

    // With no argument list in the record, both parameters take the numbers 5 and 2, and N is a
    // plain numeric value instead of a bound argument.
    FormulaReferenceRecord withoutArguments;
    withoutArguments.referenced = pReferenced.get();
    CExpression copied;
    copied.Instantiate(&caller, &withoutArguments);
    const std::vector<std::pair<std::string, double>> expected = {{"N", 5}, {"M", 2}};
    EXPECT_EQ(expected, ParamsOf(copied));
    EXPECT_TRUE(copied.GetParameters()->LookupNameMap("N")->IsKindOf(RUNTIME_CLASS(CNumericValue)));
}

// Stores five items, one of them marked as not stored, and reads four back. It also checks what
// the caller's hooks and the combo box get to see on the way.
TEST_F(FormulaArchive, TableFileStoresAndLoadsEveryStoredItem)
{
    const std::string strPath = TestFile("table.exp");
    CFormulaTable table;
    // The source has no closing ";". The store adds it, which is why the loaded text is compared
    // with "MA5:MA(C,5);" further down.
    table.SetAt("1MA", NewValue(NewFormula("MA", 1, "MA5:MA(C,5)", {}, 0x9)));
    table.SetAt("1MACD", NewValue(NewFormula("MACD", 1, "DIF:EMA(C,12)-EMA(C,26);", {{"MID", 9, 2, 200}})));
    table.SetAt("2SYS", NewValue(NewFormula("SYS", 4, "ENTERLONG:CROSS(C,MA(C,5));")));
    // Not stored: its key and a marker byte 0, no item when read.
    table.SetAt("1TEMP", NewValue(NewFormula("TEMP", 1, "T:C;", {}, FORMULA_STYLE_NOT_STORED)));
    ConditionGroupList* pConditions = new ConditionGroupList;
    pConditions->m_strName = "条件";
    CExpValue* pConditionValue = new CExpValue;
    pConditionValue->AddValueFlags(FORMULA_VALUE_CONDITIONS);
    pConditionValue->SetValuePtr(pConditions);
    table.SetAt("5条件", pConditionValue);
    std::vector<int> storedCodes;
    // The hook lambdas capture nothing, so they reach the vector through this static pointer. It
    // is turned to loadedCodes before the load; otherwise the load would add its codes to the list
    // of the store.
    static std::vector<int>* s_pCodes;
    s_pCodes = &storedCodes;
    EXPECT_EQ(1, SerializeFormulaTable(TRUE, &table, NULL, strPath.c_str(), NULL,
                                       [](CValue*, CArchive* pArchive, int nCode) {
                                           EXPECT_TRUE(pArchive != NULL && pArchive->IsStoring());
                                           s_pCodes->push_back(nCode);
                                       }));
    // Five calls for five items: the store's hook also runs for "1TEMP", whose formula is not
    // written. The load below calls its hook only four times, because that item does not come into
    // being.
    EXPECT_EQ(std::vector<int>(5, FORMULA_ITEM_STORED), storedCodes);
    FreeFormulaTableItems(&table);
    // No temporary file is left beside it.
    std::vector<std::string> names = FilesLike(testsupport::ModuleFolder(), "tmp*.tmp");
    EXPECT_TRUE(names.empty());

    // A bare popup window that is not shown is enough here: the load fills the combo box it is
    // given, and the test then counts the entries, one for each of the four loaded items.
    HWND hCombo = ::CreateWindowExA(0, "COMBOBOX", "", WS_POPUP | CBS_DROPDOWNLIST, 0, 0, 100, 200, NULL, NULL, NULL, NULL);
    ASSERT_TRUE(hCombo != NULL);
    CWnd* pCombo = CWnd::FromHandle(hCombo);
    static std::vector<std::string> s_loaded;
    s_loaded.clear();
    std::vector<int> loadedCodes;
    s_pCodes = &loadedCodes;
    EXPECT_EQ(1, SerializeFormulaTable(
                     FALSE, &m_table, pCombo, strPath.c_str(),
                     [](CObject* pItem, int, int, char chCode) {
                         CExpValue* pValue = DYNAMIC_DOWNCAST(CExpValue, pItem);
                         s_loaded.push_back(std::string(1, chCode) + (LPCSTR)pValue->GetFormula()->GetName());
                         return 1;
                     },
                     [](CValue*, CArchive* pArchive, int nCode) {
                         EXPECT_TRUE(pArchive != NULL && pArchive->IsLoading());
                         s_pCodes->push_back(nCode);
                     }));
    EXPECT_EQ(4, m_table.GetCount());
    EXPECT_EQ(std::vector<int>(4, FORMULA_ITEM_LOADED), loadedCodes);
    // Only the frequent formula (style bit 0x1) goes to the hook.
    EXPECT_EQ(std::vector<std::string>{"+MA"}, s_loaded);
    EXPECT_EQ(4, (int)::SendMessageA(hCombo, CB_GETCOUNT, 0, 0));
    // The loaded items are indexed, not put in the table's order.
    EXPECT_EQ(0, m_table.GetOrderedCount());
    ASSERT_TRUE(Formula("1MA") != NULL);
    ExpectTwoNulsAfter("MA5:MA(C,5);", Formula("1MA")->GetSource());
    EXPECT_EQ(9.0, Formula("1MACD")->GetParameters()->LookupNameMap("MID") != NULL
                       ? ((CValue*)Formula("1MACD")->GetParameters()->LookupNameMap("MID"))->GetValue(NULL)
                       : 0.0);
    EXPECT_EQ(4, Formula("2SYS")->GetKind());
    EXPECT_TRUE(Formula("1TEMP") == NULL);
    CValue* pLoadedConditions = NULL;
    ASSERT_TRUE(m_table.LookupNameMap("5条件", pLoadedConditions));
    ConditionGroupList* pList = (ConditionGroupList*)pLoadedConditions->GetHeldObject();
    ASSERT_TRUE(pList != NULL);
    EXPECT_EQ(CString("条件"), pList->m_strName);
    ::DestroyWindow(hCombo);

    // A store of an empty table writes nothing and leaves the file.
    const std::string strBefore = testsupport::ReadWholeFile(strPath);
    CFormulaTable empty;
    // The result 0 stands for nothing written. The file is compared byte by byte, as an emptied
    // file would lose the user's formulas.
    EXPECT_EQ(0, SerializeFormulaTable(TRUE, &empty, NULL, strPath.c_str()));
    EXPECT_EQ(strBefore, testsupport::ReadWholeFile(strPath));
    // A missing file loads nothing.
    EXPECT_EQ(0, SerializeFormulaTable(FALSE, &empty, NULL, TestFile("missing.exp").c_str()));
}

// The table's first state is on disk when a larger one is stored and the store breaks off. The old
// file must remain as it was, byte for byte, with no temporary file beside it.
TEST_F(FormulaArchive, AStoreThatFailsPartWayLeavesTheOldFile)
{
    const std::string strPath = TestFile("kept.exp");
    CFormulaTable table;
    table.SetAt("1A", NewValue(NewFormula("A", 1, "A:C;")));
    ASSERT_EQ(1, SerializeFormulaTable(TRUE, &table, NULL, strPath.c_str()));
    const std::string strOld = testsupport::ReadWholeFile(strPath);
    ASSERT_FALSE(strOld.empty());
    table.SetAt("1B", NewValue(NewFormula("B", 1, "B:C;")));
    table.SetAt("1C", NewValue(NewFormula("C", 1, "C1:C;")));
    static int s_nItems;
    // A static keeps its value when the tests are run repeatedly in one process, so it is set back
    // before the store.
    s_nItems = 0;
    EXPECT_EQ(0, SerializeFormulaTable(TRUE, &table, NULL, strPath.c_str(), NULL, [](CValue*, CArchive*, int) {
                  // Throws on the second of three items, when the store is under way but not
                  // complete. SerializeFormulaTable must catch the exception itself and report 0;
                  // if it escaped, the test would fail.
                  if (++s_nItems == 2)
                      AfxThrowFileException(CFileException::diskFull, -1, "kept.exp");
              }));
    EXPECT_EQ(strOld, testsupport::ReadWholeFile(strPath));
    EXPECT_TRUE(FilesLike(testsupport::ModuleFolder(), "tmp*.tmp").empty());
    FreeFormulaTableItems(&table);
}

TEST_F(FormulaArchive, ReadingAFileOfKnownBytes)
{
    // Items written one by one: the key, the marker byte, the formula.
    auto item = [](CArchive& ar, LPCSTR lpszKey, BYTE cMarker, LPCSTR lpszName, LPCSTR lpszSource) {
        ar << CString(lpszKey) << cMarker;
        if (cMarker == 1)
        {
            std::unique_ptr<CExpression> pFormula(NewFormula(lpszName, 1, lpszSource));
            pFormula->Serialize(ar);
        }
    };
    struct Case
    {
        const char* pszWhat;
        LONG nCount;
        std::function<void(CArchive&)> items;
        // The number of bytes taken off the end. A formula without parameters ends in its 4-byte
        // style and a 4-byte count, so a cut of 5 removes the whole count and one byte of the
        // style, and the third item cannot be read to its end.
        size_t nCutFromEnd;
        std::vector<std::string> expected;   // key=source
    };
    const Case cases[] = {
        {"a repeated key keeps the later item", 3,
         [&](CArchive& ar) {
             item(ar, "1A", 1, "A", "OLD:C;");
             item(ar, "1B", 1, "B", "B:C;");
             item(ar, "1A", 1, "A", "NEW:C;");
         },
         0, {"1A=NEW:C;", "1B=B:C;"}},
        {"a file cut inside its third item keeps two", 3,
         [&](CArchive& ar) {
             item(ar, "1A", 1, "A", "A:C;");
             item(ar, "1B", 1, "B", "B:C;");
             item(ar, "1C", 1, "C", "C1:C;");
         },
         5, {"1A=A:C;", "1B=B:C;"}},
        {"marker 0 adds no item", 2,
         [&](CArchive& ar) {
             item(ar, "1A", 0, "", "");
             item(ar, "1B", 1, "B", "B:C;");
         },
         0, {"1B=B:C;"}},
        {"an unknown marker ends the reading", 3,
         [&](CArchive& ar) {
             item(ar, "1A", 1, "A", "A:C;");
             // After marker 7 the reader cannot tell how long the item is, so it has to stop. The
             // intact "1B" behind it is lost, and "1A" before it is kept.
             ar << CString("1X") << (BYTE)7 << (LONG)0;
             item(ar, "1B", 1, "B", "B:C;");
         },
         0, {"1A=A:C;"}},
        {"a count beyond the bytes is bounded by them", 0x7FFFFFFF,
         [&](CArchive& ar) {
             item(ar, "1A", 1, "A", "A:C;");
             item(ar, "1B", 1, "B", "B:C;");
         },
         0, {"1A=A:C;", "1B=B:C;"}},
        {"a negative count reads nothing", -3, [&](CArchive& ar) { item(ar, "1A", 1, "A", "A:C;"); }, 0, {}},
    };
    for (const Case& c : cases)
    {
        const std::string strPath = TestFile("known.exp");
        std::string strBytes = Stored([&](CArchive& ar) {
            ar << c.nCount;
            c.items(ar);
        });
        strBytes.resize(strBytes.size() - c.nCutFromEnd);
        testsupport::WriteWholeFile(strPath, strBytes);
        // The table is shared by all the cases, and the comparison below is exact, so the items of
        // the previous case have to go first.
        FreeFormulaTableItems(&m_table);
        // The result is 1 in every case, also for the cut file and the negative count. It does not
        // tell whether all the items were read, which is why the contents are compared as well.
        EXPECT_EQ(1, SerializeFormulaTable(FALSE, &m_table, NULL, strPath.c_str())) << c.pszWhat;
        // A set makes the comparison independent of the order in which the table hands out its
        // entries.
        std::set<std::string> found;
        POSITION pos = m_table.GetStartPosition();
        while (pos != NULL)
        {
            CString strKey;
            void* p = NULL;
            m_table.GetNextAssoc(pos, strKey, p);
            CExpression* pFormula = ((CExpValue*)p)->GetFormula();
            // The loaded source ends in two NULs. Taking it as a C string stops at the first one,
            // so the expected texts can be written without them.
            found.insert(std::string((LPCSTR)strKey) + "=" + (LPCSTR)pFormula->GetSource());
        }
        EXPECT_EQ(std::set<std::string>(c.expected.begin(), c.expected.end()), found) << c.pszWhat;
    }
}

// The file holds the key "1MA" twice. The hook must hear "-" for the old item before "+" for the
// new one, so that whoever keeps a list of frequent formulas does not hold on to a replaced item.
TEST_F(FormulaArchive, AReplacedFrequentItemLeavesTheHookFirst)
{
    const std::string strPath = TestFile("frequent.exp");
    testsupport::WriteWholeFile(strPath, Stored([](CArchive& ar) {
                                    ar << (LONG)2;
                                    for (int i = 0; i < 2; i++)
                                    {
                                        ar << CString("1MA") << (BYTE)1;
                                        std::unique_ptr<CExpression> pFormula(
                                            NewFormula("MA", 1, i == 0 ? "OLD:C;" : "NEW:C;", {}, 0x9));
                                        pFormula->Serialize(ar);
                                    }
                                }));
    static std::vector<std::string> s_calls;
    s_calls.clear();
    ASSERT_EQ(1, SerializeFormulaTable(FALSE, &m_table, NULL, strPath.c_str(), [](CObject* pItem, int, int, char chCode) {
                  // The hook reads the source through the item, also on the "-" call. The old item
                  // must therefore still be alive then and may be destroyed only afterwards.
                  s_calls.push_back(std::string(1, chCode) +
                                    (LPCSTR)CString(DYNAMIC_DOWNCAST(CExpValue, pItem)->GetFormula()->GetSource()));
                  return 1;
              }));
    const std::vector<std::string> expected = {"+OLD:C;", "-OLD:C;", "+NEW:C;"};
    ASSERT_EQ(expected.size(), s_calls.size());
    for (size_t i = 0; i < expected.size(); i++)
        EXPECT_EQ(0, s_calls[i].compare(0, expected[i].size(), expected[i])) << s_calls[i];
}

// Reads the program's real list and puts each formula through compiling and computing, so a
// mistake in one of the texts shows up here under its key. A formula added to the list changes the
// 19 and needs its key below.
TEST_F(FormulaArchive, TheProgramFormulaList)
{
    const std::string strText = formulatest::ProgramFormulaText();
    ASSERT_FALSE(strText.empty()) << "app/res/Formulas.txt";
    CFormulaTable list;
    EXPECT_EQ(19, ReadFormulaTexts(strText.data(), (int)strText.size(), CP_UTF8, &list));
    compiler_test::LoadedSource loaded(300);
    for (const char* pszKey : {"1MA", "1VOL", "1MACD", "1KDJ", "1OPI", "1RSI", "1BOLL", "1OBV", "1净值", "1TLFX",
                               "2MA交易系统", "4十字星", "1每股收益", "1每股净资产", "4红绿灯", "1红白圈", "1薛斯通道",
                               "1通道线", "1彩虹线"})
    {
        // The digit before the name is part of the key, so a plain "MACD" would not be found.
        CValue* pValue = NULL;
        ASSERT_TRUE(list.LookupNameMap(pszKey, pValue)) << pszKey;
        CExpValue* pFormulaValue = DYNAMIC_DOWNCAST(CExpValue, pValue);
        ASSERT_TRUE(pFormulaValue->GetCompiledExpression() != NULL) << pszKey;
        // Formulas from the text list carry 0x3FE, not the 64 of a formula made in code.
        EXPECT_EQ(0x3FE, pFormulaValue->GetFormula()->GetSettingB()) << pszKey;
        FormulaLineSet lines;
        EXPECT_GT(pFormulaValue->ComputeLines(&loaded.source, lines), 0) << pszKey;
    }
    CValue* pMacd = NULL;
    ASSERT_TRUE(list.LookupNameMap("1MACD", pMacd));
    const std::vector<std::pair<std::string, double>> expected = {{"SHORT", 12}, {"LONG", 26}, {"MID", 9}};
    EXPECT_EQ(expected, ParamsOf(*((CExpValue*)pMacd)->GetFormula()));
    EXPECT_EQ(CString("指数平滑异同平均线"), ((CExpValue*)pMacd)->GetFormula()->GetDescription());
    FreeFormulaTableItems(&list);
}

// The text mixes good sections with ones that must be passed over: no text, no name, a line
// without "=", parameters with a missing field, an empty name or a word as the number. It also
// mixes both line ends and finishes without one.
TEST_F(FormulaArchive, ReadingTheListSkipsWhatDoesNotFit)
{
    const char szText[] = "; comment\r\n"
                          "[A]\r\n"
                          "kind=4\r\n"
                          "style=0x11\r\n"
                          "param=N,5,1,100\r\n"
                          "param=BAD,5,1\r\n"
                          "param=,5,1,9\r\n"
                          "param=X,five,1,9\r\n"
                          "text=X:C;\r\n"
                          "text=Y:O;\r\n"
                          "[NOTEXT]\r\n"
                          "kind=1\r\n"
                          "[]\r\n"
                          "text=Z:C;\r\n"
                          "kind=3\r\n"
                          "orphan\r\n"
                          "[B]\n"
                          "kind=99\n"
                          "text=B:C;\n"
                          "[A]\n"
                          "kind=4\n"
                          "text=A2:C;";
    CFormulaTable list;
    // The result counts the sections accepted, not the entries left: [A], [B] and the second [A]
    // make 3. Both [A] sections have kind 4 and so the key "2A", and the later one replaces the
    // first, which leaves 2.
    EXPECT_EQ(3, ReadFormulaTexts(szText, (int)strlen(szText), 936, &list));
    EXPECT_EQ(2, list.GetCount());
    CValue* pA = NULL;
    ASSERT_TRUE(list.LookupNameMap("2A", pA));
    EXPECT_EQ(CString("A2:C;"), ((CExpValue*)pA)->GetFormula()->GetSource()) << "the later section";
    CValue* pB = NULL;
    ASSERT_TRUE(list.LookupNameMap("1B", pB)) << "an unknown kind leaves the indicator kind";
    // Here the items are also put in the table's order, unlike those read from the
    // compiled-formula file.
    EXPECT_EQ(2, list.GetOrderedCount());
    FreeFormulaTableItems(&list);

    // A table of its own for the first kind of section, since the later [A] replaced it above. It
    // shows the style, the good parameter and the two text lines.
    CFormulaTable first;
    const char szFirst[] = "[A]\nkind=4\nstyle=0x11\nparam=N,5,1,100\nparam=BAD,5,1\ntext=X:C;\ntext=Y:O;\n";
    ASSERT_EQ(1, ReadFormulaTexts(szFirst, (int)strlen(szFirst), 936, &first));
    CValue* pFirst = NULL;
    ASSERT_TRUE(first.LookupNameMap("2A", pFirst));
    CExpression* pFormula = ((CExpValue*)pFirst)->GetFormula();
    EXPECT_EQ(0x11, pFormula->GetStyle());
    // Several text lines are joined with "\r\n" even though this input ends its lines with "\n"
    // alone, and there is no line end after the last one.
    EXPECT_EQ(CString("X:C;\r\nY:O;"), pFormula->GetSource());
    const std::vector<std::pair<std::string, double>> expected = {{"N", 5}};
    EXPECT_EQ(expected, ParamsOf(*pFormula));
    FreeFormulaTableItems(&first);
    EXPECT_EQ(0, ReadFormulaTexts(NULL, 5, 936, &first));
    EXPECT_EQ(0, ReadFormulaTexts("[A]", 3, 936, NULL));
}

// The first start writes the compiled-formula file from the program's list, and a later start uses
// the file that is there. The test works on the default path in the settings folder, not on a file
// made by TestFile.
TEST_F(FormulaArchive, AClientFolderWithoutTheFileGetsOne)
{
    const std::string strText = formulatest::ProgramFormulaText();
    ASSERT_FALSE(strText.empty());
    // The default file of the client folder.
    const CString strPath = GetFormulaTableFilePath(NULL);
    EXPECT_EQ(GetSysPath(SYSPATH_SETTING) + "CompileFile.exp", strPath);
    ::CreateDirectoryA(GetSysPath(SYSPATH_SETTING), NULL);
    // The path did not come from TestFile, so it is added by hand for TearDown to delete the file.
    // The deletion that follows creates the state of a folder without the file.
    m_files.push_back((LPCSTR)strPath);
    ::DeleteFileA(strPath);
    ASSERT_EQ(1, InstallFormulaTable(&m_table, strText.data(), (int)strText.size(), CP_UTF8, NULL, NULL));
    EXPECT_EQ(19, m_table.GetCount());
    ASSERT_TRUE(Formula("1MACD") != NULL);
    // Written by the program: GBK texts.
    const std::string strFile = testsupport::ReadWholeFile((LPCSTR)strPath);
    EXPECT_NE(std::string::npos, strFile.find("\xBE\xBB\xD6\xB5")) << "净值 in code page 936";
    // These bytes are the UTF-8 form of the first character of the same name. The list comes in as
    // UTF-8, so finding them would mean that a text was written without conversion.
    EXPECT_EQ(std::string::npos, strFile.find("\xE5\x87\x80")) << "no UTF-8";

    // A folder that has the file keeps it.
    CFormulaTable own;
    own.SetAt("1MINE", NewValue(NewFormula("MINE", 1, "M:C;")));
    ASSERT_EQ(1, SerializeFormulaTable(TRUE, &own, NULL, strPath));
    FreeFormulaTableItems(&own);
    const std::string strOwn = testsupport::ReadWholeFile((LPCSTR)strPath);
    // Emptied so that the count of 1 below can come only from the second install, not from the 19
    // items of the first.
    FreeFormulaTableItems(&m_table);
    ASSERT_EQ(1, InstallFormulaTable(&m_table, strText.data(), (int)strText.size(), CP_UTF8, NULL, NULL));
    EXPECT_EQ(1, m_table.GetCount());
    EXPECT_TRUE(Formula("1MINE") != NULL);
    // The file must not even be rewritten with equal contents added: the list handed in is ignored
    // once the folder has a file of its own.
    EXPECT_EQ(strOwn, testsupport::ReadWholeFile((LPCSTR)strPath));
}
