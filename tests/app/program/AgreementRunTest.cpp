// The agreement at start-up, seen from outside: a copy of the program in a
// client folder of its own, the dialog found by process and answered.
#include <gtest/gtest.h>
#include "ProgramRun.h"

using namespace programrun;

namespace {

// The folder must end in a backslash, as the one from MakeClientFolder does, which also creates
// Setting, so the tests can write the file before any start.
std::string AgreementPath(const std::string& strFolder)
{
    return strFolder + "Setting\\Agreement.txt";
}

// Starts the program and answers the agreement dialog with the button.
// Returns the program's main window after an accepted dialog.
HWND AnswerAgreement(Program& program, int nButton)
{
    // Dialog() waits and records a failure itself, so a NULL here is already reported.
    HWND hDialog = program.Dialog();
    if (hDialog == NULL)
        return NULL;
    // Posting returns at once, before the other process has handled the click, so callers wait for
    // its effect: MainWindow() here after IDOK, WaitExit() in the test after IDCANCEL.
    PostMessageA(hDialog, WM_COMMAND, MAKEWPARAM(nButton, BN_CLICKED), 0);
    return nButton == IDOK ? program.MainWindow() : NULL;
}

// Compares against a mask in which '0' stands for any digit and every other character for itself.
// Only the form is checked, so a month of 99 would pass.
bool IsStampedAt(const std::string& strText, size_t nAt)
{
    // "<Agreed at:YYYY-MM-DD hh:mm:ss>"
    const std::string strMask = "<Agreed at:0000-00-00 00:00:00>";
    // The mask has 31 characters, so a stamp at 1 needs a text of at least 32; this keeps the
    // index below in range.
    if (strText.size() < nAt + strMask.size())
        return false;
    for (size_t i = 0; i < strMask.size(); i++)
    {
        char c = strText[nAt + i];
        // isdigit is undefined for negative values, which a plain char can hold for bytes above
        // 0x7F, hence the cast.
        if (strMask[i] == '0' ? !isdigit((unsigned char)c) : c != strMask[i])
            return false;
    }
    return true;
}

} // namespace

TEST(AgreementRun, DeclinedEndsWithCodeZeroAndLeavesTheFile)
{
    std::string strFolder = MakeClientFolder("agreement-declined");
    testsupport::WriteWholeFile(AgreementPath(strFolder), std::string("T<title/>\r\nB"));
    Program program(strFolder);
    ASSERT_TRUE(program.Start());
    HWND hDialog = program.Dialog();
    ASSERT_NE(hDialog, (HWND)NULL);
    EXPECT_EQ(WindowText(hDialog), "T");
    AnswerAgreement(program, IDCANCEL);
    // A timeout would give ~0u and Kill() ends the process with 99, so 0 means that the program
    // ended by itself.
    EXPECT_EQ(program.WaitExit(), 0u);
    EXPECT_EQ(FindVisibleWindow(program.Id(), "CKqMainFrame"), (HWND)NULL);
    EXPECT_EQ(testsupport::ReadWholeFile(AgreementPath(strFolder)), "T<title/>\r\nB");
}

TEST(AgreementRun, AcceptedIsStampedAndNotAskedAgainAndReadableLater)
{
    std::string strFolder = MakeClientFolder("agreement-accepted");
    testsupport::WriteWholeFile(AgreementPath(strFolder), std::string("T<title/>\r\nB"));
    {
        // The block's end destroys this Program, which ends the first copy and waits for it, so
        // the second start has the folder to itself.
        Program program(strFolder);
        ASSERT_TRUE(program.Start());
        ASSERT_NE(AnswerAgreement(program, IDOK), (HWND)NULL);
        std::string strText = testsupport::ReadWholeFile(AgreementPath(strFolder));
        // Only the length of this sample date counts: 1 + 31 + 3 = 35 bytes.
        EXPECT_EQ(strText.size(), std::string("T<Agreed at:2026-01-01 00:00:00>\r\nB").size()) << strText;
        EXPECT_TRUE(IsStampedAt(strText, 1)) << strText;
        EXPECT_EQ(strText.substr(0, 1), "T");
        EXPECT_EQ(strText.substr(strText.size() - 3), "\r\nB");
    }
    // The next start asks nothing; the help command shows the text read-only.
    Program program(strFolder);
    ASSERT_TRUE(program.Start());
    HWND hMain = program.MainWindow();
    ASSERT_NE(hMain, (HWND)NULL);
    EXPECT_EQ(FindVisibleWindow(program.Id(), "#32770", true), (HWND)NULL);
    PostMessageA(hMain, WM_COMMAND, 30451, 0);
    HWND hDialog = program.Dialog();
    ASSERT_NE(hDialog, (HWND)NULL);
    EXPECT_EQ(WindowText(hDialog), "T");
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(hDialog, IDOK)));
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(hDialog, IDCANCEL)));
    EXPECT_EQ(WindowText(GetDlgItem(hDialog, IDCANCEL)), "关闭");
    PostMessageA(hDialog, WM_COMMAND, IDCANCEL, 0);
}

TEST(AgreementRun, NoDialogWithoutMarkerOrWithMarkerAtFirstByte)
{
    const char* const apszCases[] = { NULL, "<title/>\r\nB" };
    for (const char* pszText : apszCases)
    {
        // The same name serves both rounds because MakeClientFolder removes the old folder first;
        // the previous copy has ended by then.
        std::string strFolder = MakeClientFolder("agreement-none");
        if (pszText != NULL)
            testsupport::WriteWholeFile(AgreementPath(strFolder), std::string(pszText));
        Program program(strFolder);
        ASSERT_TRUE(program.Start());
        EXPECT_NE(program.MainWindow(), (HWND)NULL) << (pszText ? pszText : "no file");
        EXPECT_EQ(FindVisibleWindow(program.Id(), "#32770", true), (HWND)NULL);
        if (pszText != NULL)
        {
            EXPECT_EQ(testsupport::ReadWholeFile(AgreementPath(strFolder)), pszText);
        }
    }
}

TEST(AgreementRun, LongTextIsKeptWholeAfterTheStamp)
{
    std::string strFolder = MakeClientFolder("agreement-long");
    std::string strBody;
    // The 11 bytes are "T", the 8 of the marker and the line end, so the body gets 11989 letters.
    for (int i = 0; strBody.size() < 12000 - 11; i++)
        strBody += (char)('a' + i % 26);
    std::string strText = "T<title/>\r\n" + strBody;
    ASSERT_EQ(strText.size(), 12000u);
    testsupport::WriteWholeFile(AgreementPath(strFolder), strText);
    Program program(strFolder);
    ASSERT_TRUE(program.Start());
    ASSERT_NE(AnswerAgreement(program, IDOK), (HWND)NULL);
    std::string strStamped = testsupport::ReadWholeFile(AgreementPath(strFolder));
    EXPECT_TRUE(IsStampedAt(strStamped, 1));
    // The 31-byte stamp replaces the 8-byte marker, which adds 23: 12000 becomes 12023.
    EXPECT_EQ(strStamped.size(), strText.size() + 23);
    // Counting from the end, the 2 being the line end, shows that the body closes the file with
    // nothing after it.
    EXPECT_EQ(strStamped.substr(strStamped.size() - strBody.size() - 2), "\r\n" + strBody);
}
