// Compile errors: the first records of faulty texts, error texts, hostile
// texts (deep nesting, open comments, quotes and references, a final GBK
// lead byte) and the error lists of two threads.
#include "CompilerFixture.h"
#include <string>
#include <thread>
#include "fw/Wnd.h"

using namespace compiler_test;

// Compares only the first record of each text; the records after it are the next test's concern.
TEST_F(CompilerTest, ErrorRecordsOfFaultyTexts)
{
    struct Case
    {
        const char* text;
        int code;
        // First byte of the range; end is one past its last. For 1+ the range 2 to 4 is the two
        // closing NULs. The full-width quotes take two bytes each, so the WEAK row ends at 2 + 8 +
        // 1 + 4 + 2 = 17.
        int start;
        int end;
        // Not always a piece of the source: the word "and" comes back as &&, and an open comment
        // has an empty detail.
        const char* detail;
    };
    // Positions count bytes of the source, which ends in two NULs.
    const Case cases[] = {
        {"1+", -1014, 2, 4, "+"},
        {"12:A", -1012, 0, 2, "\" 12 \"为非法字符! (\" 12 \"前面必须有字母)"},
        {"“MACD.DIF#WEAK”", -1038, 0, 17, "WEAK"},
        {"/* x", -1033, 0, 4, ""},
        {"QQQ", -1010, 0, 3, "QQQ"},
        {"A:=;", -1028, 3, 6, ":="},
        {"2*(3", -1021, 4, 6, "("},
        {"|X", -1023, 2, 4, "|"},
        {"X>", -1024, 2, 4, "\x3E"},
        {"X,", -1025, 2, 4, "\xA7"},
        {"X||", -1026, 3, 5, "||"},
        {"X and", -1027, 5, 7, "&&"},
        {"!", -1030, 1, 3, "!"},
        {"X Y", -1013, 2, 5, "Y"},
        {"“M", -1036, 0, 3, "“M"},
        {"“TECH.NOSUCH”", -1010, 0, 15, "NOSUCH"},
    };
    for (const Case& c : cases)
    {
        EXPECT_GT(m_expr.CompileText(c.text), 0) << c.text;
        FormulaCompileError* pError = FirstError();
        if (pError == NULL)
            continue;
        EXPECT_EQ(c.code, pError->code) << c.text;
        EXPECT_EQ(c.start, pError->start) << c.text;
        EXPECT_EQ(c.end, pError->end) << c.text;
        EXPECT_STREQ(c.detail, pError->GetText()) << c.text;
        EXPECT_FALSE(m_expr.IsCompiled()) << c.text;
    }
}

// CompileText returns the number of records, index 0 being the first error. The -1034 for no
// statement closes the list: 1+ gives -1014 and then -1034, both at bytes 2 to 4.
TEST_F(CompilerTest, ClosingReportsFollowTheFirstError)
{
    EXPECT_EQ(2, m_expr.CompileText("1+"));
    ASSERT_TRUE(GetFormulaError(1) != NULL);
    EXPECT_EQ(-1034, GetFormulaError(1)->code);
    EXPECT_EQ(2, GetFormulaError(1)->start);
    EXPECT_EQ(4, GetFormulaError(1)->end);
    EXPECT_STREQ("", GetFormulaError(1)->GetText());

    EXPECT_EQ(3, m_expr.CompileText("A:=;"));
    // After the -1028 at index 0 the semicolon is reported as well, which makes three records with
    // the closing one.
    EXPECT_EQ(-1013, GetFormulaError(1)->code);
    EXPECT_STREQ(";", GetFormulaError(1)->GetText());
    EXPECT_EQ(-1034, GetFormulaError(2)->code);

    // Blanks only, or nothing: no statement.
    EXPECT_EQ(1, m_expr.CompileText("  \r\n "));
    EXPECT_EQ(-1034, FirstError()->code);
    EXPECT_EQ(1, m_expr.CompileText(""));
    // Compiling an empty text reports one error, but recompiling an empty stored source reports
    // none.
    m_expr.SetSource("");
    EXPECT_EQ(0, m_expr.Recompile());
}

TEST_F(CompilerTest, WrongArgumentCountNamesTheFunctionAndItsHelp)
{
    // Relies on MA standing at position 3 of the ordered functions. The help is read from the
    // entry itself, so rewording it does not break the comparison below.
    CFunExpresion* pMa = DYNAMIC_DOWNCAST(CFunExpresion, (CObject*)m_functions.GetOrderedAt(3));
    ASSERT_TRUE(pMa != NULL);
    EXPECT_GT(m_expr.CompileText("MA(C)"), 0);
    FormulaCompileError* pError = FirstError();
    EXPECT_EQ(-1012, pError->code);
    EXPECT_STREQ(CString("\" MA \"函数参数错误! ") + pMa->GetHelp(), pError->GetText());
    // The range covers the name MA alone, not its arguments.
    EXPECT_EQ(0, pError->start);
    EXPECT_EQ(2, pError->end);

    // A call of a function without arguments followed by an operand.
    EXPECT_GT(m_expr.CompileText("CLOSE(5)"), 0);
    EXPECT_EQ(-1012, FirstError()->code);
    // Variable arguments: at least the declared count.
    EXPECT_EQ(0, m_expr.CompileText("STROUT(1,2,3)"));
    EXPECT_EQ(0, m_expr.CompileText("CLOSE+1;CLOSE;"));
}

// Codes without a text give an empty string and not NULL, which EXPECT_STREQ would tell apart.
TEST_F(CompilerTest, ErrorTexts)
{
    EXPECT_STREQ("", GetFormulaErrorText(-1020));
    EXPECT_STREQ("", GetFormulaErrorText(-1000));
    EXPECT_STREQ("", GetFormulaErrorText(-999));
    EXPECT_STREQ("log 参数错", GetFormulaErrorText(-1004));
    EXPECT_STREQ("| |绝对值右边错误", GetFormulaErrorText(-1023));
    EXPECT_STREQ("不能识别的周期", GetFormulaErrorText(-1038));
}

TEST_F(CompilerTest, HostileTextsGiveErrorsNotCrashes)
{
    const std::string deep(100000, '(');
    const std::string nots(100000, '!');
    const std::string minus = std::string(100000, '-') + "1";
    std::string sum = "1";
    for (int i = 0; i < 20000; i++)
        sum += "+1";
    std::string statements;
    for (int i = 0; i < 2000; i++)
        statements += "1;";
    // Each of these must fail with -1002 first. That code is not for nesting alone: the sum and
    // the 2,000 statements are flat and complete, and only their length counts against them.
    const std::string* const texts[] = {&deep, &nots, &minus, &sum, &statements};
    for (const std::string* pText : texts)
    {
        EXPECT_GT(m_expr.CompileText(pText->c_str()), 0);
        EXPECT_EQ(-1002, FirstError()->code);
        EXPECT_FALSE(m_expr.IsCompiled());
    }
    // Texts that end inside something, or in half a character.
    const char* const endings[] = {"X+\xB0", "\xB0", "X+'abc", "{note", "“TECH.M", "“M#", "X$", "｜X", "MA(C,"};
    for (const char* pText : endings)
    {
        EXPECT_GT(m_expr.CompileText(pText), 0) << pText;
    }
    // A stored source without the two NULs.
    m_expr.SetSource("X+\xB0");
    EXPECT_GT(m_expr.Recompile(), 0);
}

TEST_F(CompilerTest, EveryThreadHasItsOwnErrors)
{
    // Starts at -1, which no count can be, so a thread that stored nothing cannot pass for one
    // without errors.
    int nOtherErrors = -1;
    int nOtherCode = 0;
    std::thread other([&] {
        CExpression formula;
        formula.CompileText("QQQ");
        nOtherErrors = GetFormulaErrorCount();
        nOtherCode = GetFormulaError(0) != NULL ? (int)GetFormulaError(0)->code : 0;
        ClearFormulaErrors();
    });
    // The thread writes to locals of this function; they may be read only after the join.
    other.join();
    EXPECT_EQ(2, nOtherErrors);   // -1010, then -1034: no statement
    EXPECT_EQ(-1010, nOtherCode);
    EXPECT_EQ(0, GetFormulaErrorCount());
}

namespace {

// Written by NotifyProc, a plain callback without access to the fixture, and read by the test
// below.
int s_nNotified = 0;
int s_nNotifiedCode = 0;

LRESULT CALLBACK NotifyProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_FORMULA_ERROR)
    {
        s_nNotified++;
        s_nNotifiedCode = lParam != 0 ? (int)((FormulaCompileError*)lParam)->code : 0;
        return 0;
    }
    // Creation messages need the default handling: answering WM_NCCREATE with 0 would make
    // CreateWindowA fail.
    return DefWindowProc(hWnd, nMsg, wParam, lParam);
}

} // namespace

TEST_F(CompilerTest, TheNotifyWindowHearsEveryReport)
{
    WNDCLASSA wc;
    memset(&wc, 0, sizeof(wc));
    wc.lpfnWndProc = NotifyProc;
    wc.hInstance = GetModuleHandle(NULL);
    wc.lpszClassName = "FormulaErrorNotifyTest";
    RegisterClassA(&wc);
    HWND hWnd = CreateWindowA("FormulaErrorNotifyTest", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, wc.hInstance, NULL);
    CWnd wnd;
    wnd.Attach(hWnd);
    SetFormulaErrorWindow(&wnd);
    s_nNotified = 0;
    m_expr.CompileText("QQQ");
    // QQQ gives -1010 and then -1034, so the second code is the one that stays. The test runs no
    // message loop, so both reports must arrive before CompileText returns.
    EXPECT_EQ(2, s_nNotified);
    EXPECT_EQ(-1034, s_nNotifiedCode);
    // Must come before wnd, a local, goes away. The count staying at 2 shows that the window hears
    // nothing more.
    SetFormulaErrorWindow(NULL);
    m_expr.CompileText("QQQ");
    EXPECT_EQ(2, s_nNotified);
    // The wrapper gives up the handle first, so it is not left holding a destroyed window.
    wnd.Detach();
    DestroyWindow(hWnd);
    // A null record is counted like any other.
    ClearFormulaErrors();
    ReportFormulaError((FormulaCompileError*)NULL);
    EXPECT_EQ(1, GetFormulaErrorCount());
    // A null result therefore does not prove that the index is past the end; the count tells that.
    EXPECT_TRUE(GetFormulaError(0) == NULL);
}
