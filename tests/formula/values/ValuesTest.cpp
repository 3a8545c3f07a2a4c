// The value classes of the name tables: the base's defaults, numeric
// parameters with their archive form, built-in function objects with their
// help texts from Setting\FunctionHelp.cfg, call texts and searches.
#include "formula/FunExpresion.h"
#include "formula/NumericValue.h"
#include "formula/FormulaOperand.h"
#include "base/SysPath.h"
#include "fw/Archive.h"
#include "fw/ArchiveException.h"
#include "fw/MemFile.h"
#include "support/TestFiles.h"
#include "support/ArchiveRoundTrip.h"
#include <gtest/gtest.h>

namespace {

// Writes Setting\FunctionHelp.cfg of the test's client folder for the life
// of the object.
class HelpFile
{
public:
    // CreateDirectoryA comes first because the file cannot be written into a missing folder; its
    // result is ignored, since a folder that is already there serves as well. The path is kept as
    // a copy, so the destructor deletes exactly the file written here.
    explicit HelpFile(const std::string& strText)
    {
        CreateDirectoryA(GetSysPath(SYSPATH_SETTING), NULL);
        m_strPath = (LPCSTR)CFunExpresion::GetHelpFilePath();
        testsupport::WriteWholeFile(m_strPath, strText);
    }
    ~HelpFile() { DeleteFileA(m_strPath.c_str()); }

private:
    std::string m_strPath;
};

// Answer42 raises this count and nothing resets it, so the check for 1 below holds only while that
// test makes the single call; another call before the check changes the expected number.
long g_nCalls = 0;
// Hands back two unlike results, -7 as the status and 42.0 as the value, so the test can tell
// which of them CFunExpresion::Call returns and which it stores through its last argument.
FormulaCell Answer42(CExpressionBase*, FormulaParamList*, FormulaOperand*, long* pStatus)
{
    g_nCalls++;
    *pStatus = -7;
    return FormulaCell(42.0);
}

} // namespace

TEST(FormulaValues, BaseDefaults)
{
    CValue value;
    EXPECT_EQ(0u, value.GetValueFlags());
    FormulaOperand ctx;
    EXPECT_EQ(0.0, value.GetValue(&ctx));
    EXPECT_EQ(0, value.GetLines(NULL, 0, 1, &ctx));
    EXPECT_EQ(nullptr, value.GetObject());
    EXPECT_EQ(nullptr, value.GetCompiledExpression());
    int n = 0;
    value.SetValuePtr(&n);
    EXPECT_EQ(&n, value.GetHeldObject());
    EXPECT_TRUE(value.GetKeyText().IsEmpty());
    EXPECT_TRUE(value.GetDescription().IsEmpty());
    CString strOut("x");
    EXPECT_EQ(0, value.Search("A", &strOut, 0x200));
    // n is declared after value and so is destroyed first; clearing the pointer keeps value from
    // holding a dead address.
    value.SetValuePtr(NULL);
}

TEST(FormulaValues, NumericValueKeepsItsNumbersThroughAnArchive)
{
    CNumericValue empty;
    EXPECT_EQ((DWORD)FORMULA_VALUE_NUMERIC, empty.GetValueFlags());
    EXPECT_EQ(0.0, empty.GetValue(NULL));
    EXPECT_EQ(0.0, empty.GetUpperBound());
    EXPECT_TRUE(empty.GetText().IsEmpty());

    CNumericValue full;
    // The four numbers all differ, so two fields swapped between writing and reading would show up
    // in the checks below.
    full.SetValue(12.0);
    full.SetUpperBound(100.0);
    full.SetLowerBound(2.0);
    full.SetFourth(5.5);
    full.SetText("周期");
    CNumericValue read;
    testsupport::ArchiveRoundTrip([&](CArchive& ar) { full.Serialize(ar); },
                                  [&](CArchive& ar) { read.Serialize(ar); });
    EXPECT_EQ(12.0, read.GetValue(NULL));
    EXPECT_EQ(100.0, read.GetUpperBound());
    EXPECT_EQ(2.0, read.GetLowerBound());
    EXPECT_EQ(5.5, read.GetFourth());
    EXPECT_EQ(CString("周期"), read.GetText());

    // A value missing its upper bound and its fourth number is written
    // whole, so what follows it in the archive is read in its place.
    CNumericValue partial;
    partial.SetValue(9.0);
    partial.SetLowerBound(1.0);
    partial.SetText("N");
    CNumericValue afterPartial, readPartial, readAfter;
    afterPartial.SetValue(-3.0);
    afterPartial.SetText("M");
    testsupport::ArchiveRoundTrip(
        [&](CArchive& ar) {
            partial.Serialize(ar);
            afterPartial.Serialize(ar);
            // The 777 marks the end of both records. If either value read more or fewer bytes than
            // it wrote, the load would be out of step here and nTail would hold something else.
            ar << (LONG)777;
        },
        [&](CArchive& ar) {
            readPartial.Serialize(ar);
            readAfter.Serialize(ar);
            LONG nTail = 0;
            ar >> nTail;
            EXPECT_EQ(777, nTail);
        });
    EXPECT_EQ(9.0, readPartial.GetValue(NULL));
    EXPECT_EQ(0.0, readPartial.GetUpperBound());
    EXPECT_EQ(1.0, readPartial.GetLowerBound());
    EXPECT_EQ(CString("N"), readPartial.GetText());
    EXPECT_EQ(-3.0, readAfter.GetValue(NULL));
    EXPECT_EQ(CString("M"), readAfter.GetText());

    // A short archive ends in the archive exception and changes nothing.
    CMemFile file;
    {
        // The inner block ends the storing archive before the rewind: its destructor flushes the
        // buffered bytes into the file, and without that the load could find nothing there.
        CArchive ar(&file, CArchive::store);
        ar << 1.0 << 2.0;
    }
    file.SeekToBegin();
    bool bThrown = false;
    try
    {
        CArchive ar(&file, CArchive::load);
        readPartial.Serialize(ar);
    }
    catch (CArchiveException* e)
    {
        bThrown = true;
        // MFC exceptions are caught by pointer, and the handler that does not rethrow has to
        // delete them.
        e->Delete();
    }
    EXPECT_TRUE(bThrown);
    // The short archive began with 1.0 and 2.0, so the old 9.0 shows that the value was not
    // overwritten before the read failed.
    EXPECT_EQ(9.0, readPartial.GetValue(NULL));
}

TEST(FormulaValues, NumericValueFromFloatsAndCopies)
{
    CNumericValue value;
    // The array's order is lower bound, upper bound, value: f[0] = 1 becomes the lower bound, f[1]
    // = 200 the upper one and f[2] = 14 the value. These floats convert to double exactly, so the
    // checks can compare for equality.
    const float f[3] = {1.0f, 200.0f, 14.0f};
    value.SetFromFloats(f);
    EXPECT_EQ(14.0, value.GetValue(NULL));
    EXPECT_EQ(200.0, value.GetUpperBound());
    EXPECT_EQ(1.0, value.GetLowerBound());

    CNumericValue copy;
    copy.SetText("keep");
    copy.CopyFrom(&value);
    EXPECT_EQ(14.0, copy.GetValue(NULL));
    EXPECT_EQ(200.0, copy.GetUpperBound());
    // No SetFourth was called on either object, yet the copy reports a fourth number once
    // SetFromFloats and CopyFrom have run.
    EXPECT_TRUE(copy.HasFourth());
    EXPECT_EQ(CString("keep"), copy.GetText()) << "numbers only";

    CValue other;
    copy.CopyFrom(&other);   // not a numeric value: nothing
    EXPECT_EQ(14.0, copy.GetValue(NULL));
}

TEST(FormulaValues, FunctionFamiliesAndCall)
{
    // Families do not rise with the ids: 200 gives 12 while 203 gives 1, and 358 gives 13 while
    // 422 gives 11. An id outside the families, such as 222 or 65535, gives 0.
    const struct
    {
        WORD wId;
        long nFamily;
    } ids[] = {{203, 1}, {221, 1}, {222, 0}, {224, 2}, {253, 3}, {256, 4}, {275, 5}, {291, 6}, {302, 7},
               {305, 8}, {324, 9}, {327, 10}, {355, 10}, {102, 12}, {200, 12}, {358, 13}, {422, 11}, {65535, 0}};
    for (const auto& c : ids)
        EXPECT_EQ(c.nFamily, CFunExpresion::FamilyOfId(c.wId)) << c.wId;

    CFunExpresion noImpl(205, "NOIMPL", 1, NULL);
    EXPECT_EQ((DWORD)FORMULA_VALUE_FUNCTION, noImpl.GetValueFlags());
    EXPECT_EQ(1, noImpl.GetFamily());
    double d = 5.0;
    EXPECT_EQ(0, noImpl.Call(NULL, NULL, NULL, &d));
    EXPECT_EQ(5.0, d) << "untouched without an implementation";

    CFunExpresion fn(102, "ANSWER", 0, Answer42);
    // The status written by Answer42 comes back as the return value, and its cell's number
    // replaces the 5.0 in d.
    EXPECT_EQ(-7, fn.Call(NULL, NULL, NULL, &d));
    EXPECT_EQ(42.0, d);
    EXPECT_EQ(1, g_nCalls);

    CFunExpresion unnamed;
    EXPECT_TRUE(unnamed.GetName().IsEmpty());
    CString strName("NEW");
    unnamed.SetName(&strName);
    // A NULL name is ignored rather than clearing the name, so NEW must still be there.
    unnamed.SetName(NULL);
    EXPECT_EQ(CString("NEW"), unnamed.GetName());
    unnamed.SetParamCount(3);
    EXPECT_EQ(3, unnamed.GetParamCount());
}

TEST(FormulaValues, CallTextsFromNameParametersAndTemplate)
{
    // Within a function's section, the name followed by 0 holds the description, the bare name the
    // help text, and the name followed by 1 the call template. EMA has no EMA1 key, so its call
    // texts further down are built from the name and the parameter count.
    HelpFile help("[MA]\r\nMA0=简单移动平均\r\nMA=MA(X,N) X的N日简单移动平均\r\nMA1=MA(CLOSE,5)\r\n"
                  "[EMA]\r\nEMA0=指数平均\r\n");
    CString strOut;
    CFunExpresion ma(105, "MA", 2, NULL);
    // The returned number is the caret position just behind the opening bracket: M, A and the
    // bracket make 3.
    EXPECT_EQ(3, ma.BuildCallText(&strOut)) << "the template of MA1";
    EXPECT_EQ(CString("MA(CLOSE,5)"), strOut);
    EXPECT_EQ(CString("简单移动平均"), ma.GetDescription());
    EXPECT_EQ(CString("MA(X,N) X的N日简单移动平均"), ma.GetHelp());

    const struct
    {
        WORD wParams;
        const char* pszText;
        int nCaret;
    } cases[] = {{2, "EMA( , )", 5}, {1, "EMA(  )", 5}, {3, "EMA( , , )", 5}, {0, "EMA", 4}};
    // Without a template the caret is the name's length plus 2 when there are parameters, behind
    // the bracket and one blank, and plus 1 when there are none: 5 and 4 for EMA. Each call
    // replaces the text, so strOut can be shared by the cases.
    for (const auto& c : cases)
    {
        CFunExpresion ema(106, "EMA", c.wParams, NULL);
        EXPECT_EQ(c.nCaret, ema.BuildCallText(&strOut)) << c.wParams;
        EXPECT_EQ(CString(c.pszText), strOut);
    }
    CFunExpresion unnamed;
    EXPECT_EQ(0, unnamed.BuildCallText(&strOut));
}

TEST(FormulaValues, CallTextWithoutTheHelpFile)
{
    // This test needs the file to be absent, so one left behind by an earlier run is removed; a
    // failure because there is none does no harm.
    DeleteFileA(CFunExpresion::GetHelpFilePath());
    CString strOut;
    CFunExpresion ma(105, "MA", 2, NULL);
    EXPECT_EQ(4, ma.BuildCallText(&strOut));
    EXPECT_EQ(CString("MA( , )"), strOut);
    CFunExpresion one(105, "MA", 1, NULL);
    EXPECT_EQ(4, one.BuildCallText(&strOut));
    EXPECT_EQ(CString("MA(  )"), strOut);
    CFunExpresion none(105, "MA", 0, NULL);
    EXPECT_EQ(3, none.BuildCallText(&strOut));
    EXPECT_EQ(CString("MA"), strOut);
    EXPECT_TRUE(ma.GetDescription().IsEmpty());
    EXPECT_TRUE(ma.GetHelp().IsEmpty());
}

TEST(FormulaValues, SearchNameHelpAndDescription)
{
    HelpFile help("[CROSS]\r\nCROSS0=交叉\r\nCROSS=CROSS(A,B) A上穿B\r\n");
    CFunExpresion cross(300, "CROSS", 2, NULL);
    CString strOut;
    EXPECT_EQ(1, cross.Search("ROS", &strOut, FUNCTION_SEARCH_NAME));
    // A hit on the name fills the text with name, help and description joined by hyphens, not just
    // the part that matched.
    EXPECT_EQ(CString("CROSS-CROSS(A,B) A上穿B-交叉"), strOut);
    EXPECT_EQ(0, cross.Search("MA", &strOut, FUNCTION_SEARCH_NAME));
    // A failed name search empties the text, so the result of the hit before it does not linger.
    EXPECT_TRUE(strOut.IsEmpty());
    // Without the name flag the help text is searched, upper-cased.
    EXPECT_EQ(1, cross.Search("(A,B)", &strOut, FUNCTION_SEARCH_HELP));
    EXPECT_EQ(1, cross.Search("交叉", &strOut, FUNCTION_SEARCH_DESCRIPTION));
    EXPECT_EQ(0, cross.Search("ZZZ", &strOut, FUNCTION_SEARCH_HELP | FUNCTION_SEARCH_DESCRIPTION));
    // After a name that failed, the further texts are only appended.
    EXPECT_EQ(0, cross.Search("交叉X", &strOut, FUNCTION_SEARCH_NAME | FUNCTION_SEARCH_DESCRIPTION));
    // Only the description was appended: the name did not match, and the help flag was not given.
    EXPECT_EQ(CString("交叉"), strOut);
}
