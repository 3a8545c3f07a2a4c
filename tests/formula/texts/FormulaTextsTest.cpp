// Texts of the formula engine: STROUT and DATETOSTR over fixture bars, the
// parameter texts of a formula (prompt list, value text, line records),
// the screening-condition file header and the text helpers.
#include "formula/builtins/BuiltinFixture.h"
#include "base/FormulaLineMap.h"
#include "base/FormulaLineRecord.h"
#include "formula/ConditionFileHeader.h"
#include "formula/FormulaParamList.h"
#include "formula/FormulaParamTexts.h"
#include "formula/FormulaTextUtils.h"
#include "formula/NumericValue.h"
#include "formula/TimeFormatText.h"
#include "fw/Archive.h"
#include "fw/MemFile.h"
#include <string>
#include <thread>

using namespace builtin_test;

namespace {

// One result cell: its value and its text (null: the cell has no side
// data; empty: side data without text).
struct TextCell
{
    double value;
    // Kept apart from text, since an empty text alone cannot tell a cell without side data from
    // one whose side data has no text.
    bool bExtra;
    std::string text;
};

// Adds to the builtin fixture a way to run a formula and look at the texts of its result. The
// results are copied into plain TextCell values, because the operand holding the array is gone
// once the helper returns.
class FormulaTexts : public BuiltinTest
{
protected:
    // The text evaluated over the data source: the number returned and the
    // cells it left.
    double EvaluateTexts(LPCSTR lpszText, std::vector<TextCell>& cells)
    {
        cells.clear();
        EXPECT_EQ(0, m_expr.CompileText(lpszText)) << lpszText;
        // The cast selects the constructor that takes flags; a bare 0 could also mean a null
        // parent operand.
        FormulaOperand context((DWORD)0);
        context.dataSource = m_pSource;
        // Preset, so that an evaluation that writes no number reads as no value.
        double d = NV;
        m_expr.EvaluateRoot(&d, &context);
        // The array is read only if the returned number is the array mark. For any other result
        // the loop does not start and cells stays empty.
        for (long i = 0; d == FORMULA_ARRAY_MARK && i < context.count; i++)
        {
            const FormulaCell& cell = context.array[i];
            TextCell out;
            out.value = cell.value;
            out.bExtra = cell.extra != NULL;
            if (cell.extra != NULL && cell.extra->text != NULL)
                out.text = (LPCSTR)*cell.extra->text;
            cells.push_back(out);
        }
        return d;
    }

    // Bars of day dates from the first date on, one per calendar day.
    void LoadDays(int n, DWORD dwFirstDate)
    {
        LoadBars(compiler_test::MakeBars(n, dwFirstDate));
    }
};

TEST_F(FormulaTexts, StrOutMakesOneCellPerArgumentWithTheLiteralsTexts)
{
    std::vector<TextCell> cells;
    ASSERT_EQ(FORMULA_ARRAY_MARK, EvaluateTexts("STROUT('AB','C')", cells));
    ASSERT_EQ(2u, cells.size());
    EXPECT_EQ("AB", cells[0].text);
    EXPECT_EQ("C", cells[1].text);
    // A text cell carries no number, so its value is NV and not 0.
    for (const TextCell& cell : cells)
        EXPECT_EQ(NV, cell.value);

    // Not the bars' count: as many cells as arguments; a number argument
    // gives a cell without text.
    ASSERT_EQ(FORMULA_ARRAY_MARK, EvaluateTexts("STROUT(1,'x')", cells));
    ASSERT_EQ(2u, cells.size());
    EXPECT_FALSE(cells[0].bExtra);
    EXPECT_EQ(NV, cells[0].value);
    EXPECT_EQ("x", cells[1].text);
    EXPECT_EQ(NV, cells[1].value);
}

TEST_F(FormulaTexts, DateToStrFormatsEveryBarsDateAndKeepsTheDateAsValue)
{
    LoadDays(5, 20080504);
    std::vector<TextCell> cells;
    ASSERT_EQ(FORMULA_ARRAY_MARK, EvaluateTexts("DATETOSTR(DATE,'%Y-%m-%d')", cells));
    ASSERT_EQ(5u, cells.size());
    const char* const expected[5] = {"2008-05-04", "2008-05-05", "2008-05-06", "2008-05-07", "2008-05-08"};
    for (int i = 0; i < 5; i++)
    {
        // Adding i to the date number works because the five days stay within May.
        EXPECT_EQ(20080504.0 + i, cells[(size_t)i].value) << i;
        EXPECT_EQ(expected[i], cells[(size_t)i].text) << i;
    }
}

// A format that is not accepted does not fail the call: each bar keeps its date and its side data,
// and only the text stays empty.
TEST_F(FormulaTexts, DateToStrAcceptsOnlyTheRuntimesDocumentedConversions)
{
    LoadDays(3, 20080506);
    struct Case
    {
        const char* text;
        const char* first;   // the text of bar 0
    };
    // The limit applies to the text written and not to the format. Each "%Y" takes 2 characters
    // and writes 4, so 31 of them are a format of 62 characters and a text of 124.
    std::string strLong;
    for (int i = 0; i < 31; i++)
        strLong += "%Y";   // 124 characters: still written
    std::string strTooLong = strLong + "%Y";   // 128: more than 127
    // The cases below keep only the c_str() pointers, so these strings must live until the loop
    // has ended.
    const std::string strLongCall = "DATETOSTR(DATE,'" + strLong + "')";
    const std::string strTooLongCall = "DATETOSTR(DATE,'" + strTooLong + "')";
    std::string strLongText;
    for (int i = 0; i < 31; i++)
        strLongText += "2008";
    // Bar 0 is 6 May 2008. The '#' flag drops leading zeros, giving "5/6". "%j" is the day of the
    // year: 31 + 29 + 31 + 30 + 6 = 127 in a leap year. In "%%Y" the first two signs form one
    // percent sign, so the Y is plain text.
    const Case cases[] = {
        {"DATETOSTR(DATE,'%Q')", ""},            // no such conversion
        {"DATETOSTR(DATE,'%Y %n')", ""},         // not a conversion of the runtime
        {"DATETOSTR(DATE,'%Y%')", ""},           // a '%' that ends the format
        {"DATETOSTR(DATE,'%#Q')", ""},
        {"DATETOSTR(DATE,'%%Y')", "%Y"},         // "%%" is the percent sign
        {"DATETOSTR(DATE,'%#m/%#d')", "5/6"},   // the '#' flag
        {"DATETOSTR(DATE,'%d.%m.%y')", "06.05.08"},
        {"DATETOSTR(DATE,'%j %H:%M:%S')", "127 00:00:00"},
        {"DATETOSTR(DATE,'%A')", "Tuesday"},
        {strLongCall.c_str(), strLongText.c_str()},
        {strTooLongCall.c_str(), ""},
    };
    std::vector<TextCell> cells;
    for (const Case& c : cases)
    {
        ASSERT_EQ(FORMULA_ARRAY_MARK, EvaluateTexts(c.text, cells)) << c.text;
        ASSERT_EQ(3u, cells.size()) << c.text;
        EXPECT_EQ(20080506.0, cells[0].value) << c.text;
        // Tells a rejected format from a bar without a date, which gets no side data at all.
        EXPECT_TRUE(cells[0].bExtra) << c.text;
        EXPECT_EQ(c.first, cells[0].text) << c.text;
    }
}

TEST_F(FormulaTexts, DateToStrWithoutALiteralFormatOrADateSeriesHasNoValue)
{
    // Starts at -1, and is set back to it before each direct call, so that a status of 0 can only
    // have been written by the function.
    long nStatus = -1;
    // In turn a series as format, a number as format, and a number where the date series belongs.
    // Each gives NV instead of an array.
    const char* const texts[] = {"DATETOSTR(DATE,DATE)", "DATETOSTR(DATE,5)", "DATETOSTR(20080506,'%Y')"};
    for (const char* pszText : texts)
    {
        std::vector<TextCell> cells;
        EXPECT_EQ(NV, EvaluateTexts(pszText, cells)) << pszText;
        EXPECT_TRUE(cells.empty()) << pszText;
    }
    // No argument list: status 0.
    FormulaParamList empty;
    FormulaOperand context((DWORD)0);
    context.dataSource = m_pSource;
    // The functions are called directly here, because the empty and null argument lists are passed
    // in without compiling a text.
    EXPECT_EQ(NV, FnDateToStr(&m_expr, &empty, &context, &nStatus).value);
    EXPECT_EQ(0, nStatus);
    nStatus = -1;
    EXPECT_EQ(NV, FnStrOut(&m_expr, &empty, &context, &nStatus).value);
    EXPECT_EQ(0, nStatus);
    nStatus = -1;
    EXPECT_EQ(NV, FnStrOut(&m_expr, NULL, &context, &nStatus).value);
    EXPECT_EQ(0, nStatus);
}

TEST_F(FormulaTexts, DateToStrSkipsBarsWithoutDate)
{
    // Dates lent as a test series: no value, two days, a date that is no
    // stamp of any form (negative): it keeps its value and gets no text.
    SetSeries(0, {NV, 20080507, 20080508, -5});
    std::vector<TextCell> cells;
    ASSERT_EQ(FORMULA_ARRAY_MARK, EvaluateTexts("DATETOSTR(XS,'%m%d')", cells));
    ASSERT_EQ(4u, cells.size());
    EXPECT_EQ(NV, cells[0].value);
    EXPECT_FALSE(cells[0].bExtra);
    EXPECT_EQ("0507", cells[1].text);
    EXPECT_EQ("0508", cells[2].text);
    EXPECT_EQ(-5.0, cells[3].value);
    // The negative date is a value, so its cell gets side data, while the bar without a value gets
    // none; only the text is missing.
    EXPECT_TRUE(cells[3].bExtra);
    EXPECT_EQ("", cells[3].text);
}

TEST(TimeFormatText, AcceptsTheDocumentedConversionsOnly)
{
    struct Case
    {
        const char* format;
        bool accepted;
    };
    // The second row holds what must be refused: a percent sign or flag with nothing after it,
    // unknown letters, the E and O modifiers and a field width. In "%%%" the first two signs are a
    // pair and the third ends the format.
    const Case cases[] = {
        {"", true},       {"plain", true},  {"%%", true},   {"%Y-%m-%d", true}, {"%#x", true}, {"%Z", true},
        {"%", false},     {"%Q", false},    {"%#", false},  {"%#%", false},     {"%E", false}, {"%Oy", false},
        {"%s", false},    {"%T", false},    {"%5d", false}, {"a%", false},      {"%%%", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.accepted, IsTimeFormatAccepted(c.format)) << c.format;
    EXPECT_FALSE(IsTimeFormatAccepted(NULL));
    // An empty format passes the check and simply yields an empty text.
    EXPECT_EQ("", std::string(FormatTimeWithFormat(CTime(2008, 5, 6, 0, 0, 0), "")));
}

// --- Parameter texts ---------------------------------------------------------

CNumericValue* NewParameter(double dValue, double dLow, double dHigh)
{
    // The tests hand the object on to AddParameter and do not delete it themselves.
    CNumericValue* pValue = new CNumericValue;
    pValue->SetValue(dValue);
    pValue->SetLowerBound(dLow);
    pValue->SetUpperBound(dHigh);
    return pValue;
}

TEST_F(FormulaTexts, ParameterPromptsAndValueText)
{
    CExpression formula;
    formula.AddParameter("N", NewParameter(12, 1, 100));
    formula.AddParameter("M", NewParameter(26, 2, 50));
    ASSERT_EQ(0, formula.CompileText("DIF:MA(C,N)-MA(C,M);DEA:MA(C,N);"));

    CStringArray* pList = formula.GetParamDescriptions();
    // One heading followed by one line for each of the two parameters.
    ASSERT_EQ(3, pList->GetSize());
    EXPECT_EQ(" 请设置计算参数：", std::string(pList->GetAt(0)));
    // The number is the position among the parameters, counted from 1, and the range comes from
    // the two bounds.
    EXPECT_EQ("N:Param#1(1-100)", std::string(pList->GetAt(1)));
    EXPECT_EQ("M:Param#2(2-50)", std::string(pList->GetAt(2)));
    EXPECT_EQ("12,26", std::string(formula.GetFirstLineParamValues()));
    EXPECT_EQ("12,26", std::string(FormatParamValues(&formula)));

    // The list is refilled by every call (returned by address).
    EXPECT_EQ(pList, formula.GetParamDescriptions());
    // Still 3 entries: the list is emptied before it is filled again, otherwise it would now hold
    // 6. A caller that needs an earlier result must copy it before the next call.
    EXPECT_EQ(3, pList->GetSize());
}

TEST_F(FormulaTexts, ParameterBoundsAndPositions)
{
    struct Case
    {
        double low, high;
        const char* line;
    };
    // Bounds are written without trailing zeros. The hyphen between them stands even beside a
    // negative bound, as in "-2.25-0.125".
    const Case cases[] = {
        {0.5, 10, "P:Param#1(0.5-10)"},
        {0, 1000, "P:Param#1(0-1000)"},
        {-2.25, 0.125, "P:Param#1(-2.25-0.125)"},
    };
    for (const Case& c : cases)
    {
        CExpression formula;
        formula.AddParameter("P", NewParameter(1, c.low, c.high));
        // Nothing was compiled here, so the prompts depend on the parameters alone.
        CStringArray* pList = formula.GetParamDescriptions();
        ASSERT_EQ(2, pList->GetSize());
        EXPECT_EQ(c.line, std::string(pList->GetAt(1)));
    }

    // An entry that is no numeric parameter keeps its position: the next
    // parameter is number 2; values are truncated, a value-less entry is 0.
    CExpression formula;
    formula.AddParameter("A", NewParameter(3.9, 1, 5));
    // A plain CExpValue takes up a position in the parameter list but gets no prompt line.
    formula.AddParameter("X", new CExpValue);
    formula.AddParameter("B", NewParameter(-7.5, -10, 0));
    CStringArray* pList = formula.GetParamDescriptions();
    // The heading, A and B. X is the second entry, which is why B is written as Param#3.
    ASSERT_EQ(3, pList->GetSize());
    EXPECT_EQ("A:Param#1(1-5)", std::string(pList->GetAt(1)));
    EXPECT_EQ("B:Param#3(-10-0)", std::string(pList->GetAt(2)));
    // Values are cut towards zero, so 3.9 becomes 3 and -7.5 becomes -7 and not -8.
    EXPECT_EQ("3,0,-7", std::string(FormatParamValues(&formula)));
}

TEST_F(FormulaTexts, NoParametersOrNoOutputLinesGiveEmptyTexts)
{
    CExpression formula;
    ASSERT_EQ(0, formula.CompileText("A:C;"));
    // Without parameters not even the heading is written.
    EXPECT_EQ(0, formula.GetParamDescriptions()->GetSize());
    EXPECT_EQ("", std::string(formula.GetFirstLineParamValues()));

    CExpression noOutput;
    noOutput.AddParameter("N", NewParameter(12, 1, 100));
    // ":=" assigns without making an output line. The prompts are still there, one heading and one
    // parameter, but there is no first line whose values could be listed.
    ASSERT_EQ(0, noOutput.CompileText("X:=MA(C,N);"));
    EXPECT_EQ(2, noOutput.GetParamDescriptions()->GetSize());
    EXPECT_EQ("", std::string(noOutput.GetFirstLineParamValues()));
    CPtrArray records;
    // A recognisable text, to show that the argument is not written when there are no output
    // lines.
    CString strText = "untouched";
    EXPECT_EQ(0, noOutput.FillFormulaLineRecords(&strText, &records));
    EXPECT_EQ("untouched", std::string(strText));

    CExpression uncompiled;
    EXPECT_EQ(0, uncompiled.FillFormulaLineRecords(&strText, &records));
    // The list is shared by both calls, so this also shows that neither of them added a record.
    EXPECT_EQ(0, records.GetSize());
}

// The texts are returned by address, so a buffer shared between threads would let one thread
// overwrite what another is still reading.
TEST_F(FormulaTexts, ParameterTextsArePerThread)
{
    CExpression a, b;
    a.AddParameter("N", NewParameter(12, 1, 100));
    ASSERT_EQ(0, a.CompileText("A:MA(C,N);"));
    b.AddParameter("K", NewParameter(5, 2, 9));
    b.AddParameter("L", NewParameter(7, 2, 9));
    ASSERT_EQ(0, b.CompileText("B:MA(C,K)+L;"));
    CStringArray* pList = a.GetParamDescriptions();
    // Bound by reference and not copied, so that a write by the worker would be seen here.
    CString& strValues = a.GetFirstLineParamValues();
    CStringArray* pOther = NULL;
    std::string strOtherValues;
    std::thread worker([&]() {
        pOther = b.GetParamDescriptions();
        // Copied inside the worker, while its thread is still running and its results exist.
        strOtherValues = (LPCSTR)b.GetFirstLineParamValues();
    });
    // Joining first means the variables the worker wrote are read only after it has finished.
    worker.join();
    // The worker's calls left this thread's results as they were.
    EXPECT_NE(pList, pOther);
    ASSERT_EQ(2, pList->GetSize());
    EXPECT_EQ("N:Param#1(1-100)", std::string(pList->GetAt(1)));
    EXPECT_EQ("12", std::string(strValues));
    EXPECT_EQ("5,7", strOtherValues);
}

TEST_F(FormulaTexts, LineRecordsOfTheOutputLines)
{
    CExpression formula;
    formula.AddParameter("N", NewParameter(12, 1, 100));
    formula.AddParameter("M", NewParameter(26, 2, 50));
    // X is assigned with ":=" and gives no record, C-O gives one without a name. After DIF's
    // expression, 16 goes into the flags, 3, 4 and 5 into the three values, and 6 has no place and
    // is left out.
    ASSERT_EQ(0, formula.CompileText("X:=C;DIF:MA(C,N),16,3,4,5,6;C-O;DEA:MA(C,M),1;"));
    CPtrArray records;
    CString strText;
    ASSERT_EQ(3, formula.FillFormulaLineRecords(&strText, &records));
    EXPECT_EQ("12,26", std::string(strText));
    struct Expected
    {
        const char* name;
        DWORD flags;
        long values[3];
    };
    // 0x200000 is set for each line, also for the one without numbers; the first number after the
    // expression is combined with it, and values not given are 0.
    const Expected expected[3] = {
        {"DIF", 0x200000 | 16, {3, 4, 5}},
        {"", 0x200000, {0, 0, 0}},
        {"DEA", 0x200000 | 1, {0, 0, 0}},
    };
    for (int i = 0; i < 3; i++)
    {
        const FormulaLineRecord* pRecord = (const FormulaLineRecord*)records[i];
        EXPECT_EQ(expected[i].name, std::string(pRecord->szName)) << i;
        EXPECT_EQ(expected[i].flags, pRecord->dwFlags) << i;
        for (int k = 0; k < 3; k++)
            EXPECT_EQ(expected[i].values[k], pRecord->alValues[k]) << i << "," << k;
        // The records are allocated by FillFormulaLineRecords and the list holds bare pointers, so
        // the caller has to delete them.
        delete pRecord;
    }
}

TEST_F(FormulaTexts, LineRecordNamesAreCutTo255BytesAndTheZero)
{
    CExpression formula;
    ASSERT_EQ(0, formula.CompileText("A:C;"));
    // A name longer than the record's field, stored as a line directly.
    CExpValue* pLine = new CExpValue;
    // The output flag is what makes a variable count as a line, so this one gets a record beside
    // the compiled line A.
    pLine->AddValueFlags(FORMULA_VALUE_OUTPUT);
    const std::string strName(300, 'Z');
    formula.AddVariable(strName.c_str(), pLine);
    CPtrArray records;
    // Null is accepted for the text when only the records are wanted.
    ASSERT_EQ(2, formula.FillFormulaLineRecords(NULL, &records));
    const FormulaLineRecord* pRecord = (const FormulaLineRecord*)records[1];
    EXPECT_EQ(std::string(255, 'Z'), std::string(pRecord->szName));
    // The 300 characters are cut so that the terminating zero still fits at index 255.
    EXPECT_EQ('\0', pRecord->szName[255]);
    // The cast is needed because the list holds void pointers, and delete has to know the type.
    for (INT_PTR i = 0; i < records.GetSize(); i++)
        delete (FormulaLineRecord*)records[i];
}

// --- Condition-file header -----------------------------------------------------

std::vector<BYTE> StoreHeader(ConditionFileHeader& header)
{
    CMemFile file;
    {
        // The archive lives in a block of its own and is closed there, so that its buffered bytes
        // are in the file before the length is read.
        CArchive ar(&file, CArchive::store);
        header.Serialize(ar);
        ar.Close();
    }
    // Has to be read before Detach, after which the file no longer holds the data.
    const ULONGLONG nLength = file.GetLength();
    // Detach hands the buffer over to the caller, hence the free once the bytes have been copied.
    BYTE* p = file.Detach();
    std::vector<BYTE> bytes(p, p + nLength);
    free(p);
    return bytes;
}

bool LoadHeader(const std::vector<BYTE>& bytes, ConditionFileHeader& header)
{
    // The file works directly on the caller's bytes. The const_cast is needed only for the
    // parameter type, as a loading archive just reads.
    CMemFile file(const_cast<BYTE*>(bytes.data()), (UINT)bytes.size());
    CArchive ar(&file, CArchive::load);
    try
    {
        header.Serialize(ar);
    }
    catch (CException* e)
    {
        // Exceptions of this kind are caught by pointer and release themselves through Delete, so
        // the handler must call it.
        e->Delete();
        return false;
    }
    return true;
}

TEST(ConditionFileHeaderTest, NewHeaderStoresNineteenBytes)
{
    ConditionFileHeader header;
    EXPECT_TRUE(header.IsValid());
    const std::vector<BYTE> bytes = StoreHeader(header);
    // Four bytes of count, then four of version with the lowest byte first: 0x05F5E4E9 is
    // 100001001. The signature follows as a length byte of 10 and ten characters without a closing
    // zero, which makes 4 + 4 + 1 + 10 = 19.
    const BYTE expected[19] = {0, 0, 0, 0, 0xE9, 0xE4, 0xF5, 0x05, 10, 'H', 'o', 'w', 'A', 'r', 'e', 'Y', 'o', 'u', '!'};
    ASSERT_EQ(19u, bytes.size());
    EXPECT_EQ(0, memcmp(expected, bytes.data(), 19));
    ConditionFileHeader loaded;
    // Preset to a value that is not in the bytes, to show that loading overwrites it.
    loaded.count = 7;
    ASSERT_TRUE(LoadHeader(bytes, loaded));
    EXPECT_EQ(0, loaded.count);
    EXPECT_EQ(100001001, loaded.version);
    EXPECT_EQ("HowAreYou!", std::string(loaded.signature));
}

TEST(ConditionFileHeaderTest, OnlyTheVersionMakesAHeaderValid)
{
    struct Case
    {
        long version;
        const char* signature;
        bool valid;
    };
    // The signature is stored and loaded back but takes no part in the verdict, while a version
    // that is off by one either way is refused.
    const Case cases[] = {
        {100001001, "HowAreYou!", true}, {100001001, "", true},           {100001001, "Something else", true},
        {100001000, "HowAreYou!", false}, {100001002, "HowAreYou!", false}, {0, "HowAreYou!", false},
        {-100001001, "HowAreYou!", false},
    };
    for (const Case& c : cases)
    {
        ConditionFileHeader header;
        header.count = 3;
        header.version = c.version;
        header.signature = c.signature;
        ConditionFileHeader loaded;
        ASSERT_TRUE(LoadHeader(StoreHeader(header), loaded));
        EXPECT_EQ(3, loaded.count);
        EXPECT_EQ(c.valid, loaded.IsValid()) << c.version << " " << c.signature;
        EXPECT_EQ(c.signature, std::string(loaded.signature));
    }
    // A short header is the archive's error, not a crash.
    const std::vector<BYTE> shortBytes = {0, 0, 0, 0, 0xE9, 0xE4};
    ConditionFileHeader loaded;
    // The six bytes hold the whole count but only half of the version, so the read ends in the
    // middle of a number and the archive throws.
    EXPECT_FALSE(LoadHeader(shortBytes, loaded));
}

// --- Text helpers --------------------------------------------------------------

TEST(FormulaTextUtilsTest, WrapTextAtLength)
{
    struct Case
    {
        const char* text;
        // Both input and output: it goes in as the limit and comes back as the number of bytes
        // taken.
        int limit;
        const char* taken;
        int bytes;
        const char* rest;
    };
    // The limit counts bytes, but a two-byte character that begins before it is taken whole, so a
    // limit of 3 on "中文ab" takes 4 bytes. Tab, CR, LF and 0x7F are dropped and not counted:
    // "a\tb\r\nc" with limit 2 takes "ab" and leaves "c". A lead byte at the very end is dropped
    // as well.
    const Case cases[] = {
        {"中文ab", 3, "中文", 4, "ab"},
        {"中文ab", 4, "中文", 4, "ab"},
        {"中文ab", 5, "中文a", 5, "b"},
        {"ab中文", 3, "ab中", 4, "文"},
        {"a\tb\r\nc", 2, "ab", 2, "c"},
        {"a\tb\r\nc", 10, "abc", 3, ""},
        {"x y!~", 9, "x y!~", 5, ""},
        {"abc", 0, "", 0, "abc"},
        {"", 5, "", 0, ""},
        {"ab\x7f" "c", 9, "abc", 3, ""},
        {"ab\xd6", 9, "ab", 2, ""},   // a lead byte without its trail byte
    };
    for (const Case& c : cases)
    {
        int nLimit = c.limit;
        // Preset, so that the rows with an empty rest show that the old text is replaced.
        CString strRest = "old";
        const CString strTaken = WrapTextAtLength(c.text, &nLimit, &strRest);
        EXPECT_EQ(c.taken, std::string(strTaken)) << c.text << " " << c.limit;
        EXPECT_EQ(c.bytes, nLimit) << c.text << " " << c.limit;
        EXPECT_EQ(c.rest, std::string(strRest)) << c.text << " " << c.limit;
    }
    // Text after a NUL is not read; no rest wanted.
    int nLimit = 10;
    // The string is built with its length of 5, so it really contains the NUL; reading stops there
    // after 2 bytes.
    EXPECT_EQ("ab", std::string(WrapTextAtLength(CString("ab\0cd", 5), &nLimit, NULL)));
    EXPECT_EQ(2, nLimit);
}

TEST(FormulaTextUtilsTest, StringFromCountedRecords)
{
    // A long length followed directly by the characters, 4 + 8 = 12 bytes, which is the full size
    // used in the checked rows.
    struct Record
    {
        long length;
        char bytes[8];
    };
    struct Case
    {
        long length;
        size_t available;   // 0: the unchecked form
        const char* text;
    };
    // The checked form takes the smaller of the stored length and the room after the 4 length
    // bytes: 1000 with 12 available gives 8 characters, 5 with 6 available gives "he". Fewer bytes
    // than the length itself needs, or a negative length, give an empty text.
    const Case cases[] = {
        {5, 0, "hello"}, {0, 0, ""}, {-1, 0, ""}, {-2147483647 - 1, 0, ""},
        {5, 12, "hello"}, {8, 12, "hello wo"}, {1000, 12, "hello wo"}, {5, 6, "he"}, {5, 3, ""}, {-5, 12, ""},
    };
    for (const Case& c : cases)
    {
        Record record;
        record.length = c.length;
        // No closing zero is stored, so the end of the text can come only from the length.
        memcpy(record.bytes, "hello wo", 8);
        // The unchecked form has nothing but the stored length to go by, so the rows that use it
        // keep that length within the 8 bytes.
        const CString str = c.available == 0 ? StringFromCounted(&record) : StringFromCounted(&record, c.available);
        EXPECT_EQ(c.text, std::string(str)) << c.length << " " << c.available;
    }
    EXPECT_EQ("", std::string(StringFromCounted(NULL)));
    // A null pointer gives an empty text whatever size is claimed for it.
    EXPECT_EQ("", std::string(StringFromCounted(NULL, 100)));
}

} // namespace
