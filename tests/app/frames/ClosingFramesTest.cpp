// Closing inside the test process: without the exit question the main
// frame writes the UI-state file after ProgramClosingFlag is set and ends
// the process with code 0 (run in a child process of the test); the
// diagnostic log and the process terminator's lines.
#include <gtest/gtest.h>
#include "app/MainFrame.h"
#include "app/ProcessExit.h"
#include "app/Resource.h"
#include "app/VelmoranApp.h"
#include "base/PublicData.h"
#include "base/SysOptionItem.h"
#include "base/SysPath.h"
#include "pages/PageFrames.h"
#include "support/TestFiles.h"

namespace {

std::string UiStatePath()
{
    return testsupport::ModuleFolder() + "closing-uistate.bin";
}

// The child's work: a main frame, option 26211 at "0", a bar-layout writer
// that stores ProgramClosingFlag, then WM_CLOSE.
void CloseWithoutQuestion()
{
    CVelmoranApp* pApp = GetVelmoranApp();
    GetDisplaySettings()->InitDefaultItems();
    SysOptionItem* pAsk = GetDisplaySettings()->GetSysOption(26211);
    if (pAsk != NULL)
        pAsk->m_strText = "0";
    CMainFrame* pMain = new CMainFrame;
    if (!pMain->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE))
        return;
    pApp->m_pMainWnd = pMain;
    pApp->m_strUiStateFile = UiStatePath().c_str();
    g_pfnWriteFrameBarState = [](CFrameWnd*, CArchive& ar) { ar << (long)ProgramClosingFlag; };
    pMain->SendMessage(WM_CLOSE);
}

} // namespace

TEST(ClosingDeathTest, WithoutTheQuestionTheUiStateIsWrittenAfterTheClosingFlagAndTheProcessEndsWithZero)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    DeleteFileA(UiStatePath().c_str());
    EXPECT_EXIT(CloseWithoutQuestion(), testing::ExitedWithCode(0), "");
    const std::string strState = testsupport::ReadWholeFile(UiStatePath());
    // The flag the bar writer stored, then the command profile "Torquelin":
    // its header, 28 bytes of versions, reserved words and total, and the
    // terminator (no saved commands).
    const std::string strHeader = "Tav-lo (v. 2.2.2.1) command profile";
    ASSERT_EQ(strState.size(), 4u + 1 + strHeader.size() + 28 + 4);
    long lFlag = 0;
    memcpy(&lFlag, strState.data(), 4);
    EXPECT_EQ(lFlag, 1);
    EXPECT_EQ((size_t)(BYTE)strState[4], strHeader.size());
    EXPECT_EQ(strState.substr(5, strHeader.size()), strHeader);
}

TEST(DiagnosticLog, AppendsATimeLineTheTextAndClearsTheBuffer)
{
    const std::string strLog = testsupport::ModuleFolder() + "diagnostic.log";
    DeleteFileA(strLog.c_str());
    char szText[] = "一行";
    AppendDiagnosticLog(strLog.c_str(), szText, (int)strlen(szText), TRUE);
    const std::string strWritten = testsupport::ReadWholeFile(strLog);
    ASSERT_EQ(strWritten.size(), strlen("时间:2026-01-01 00:00:00\r\n") + 4 + 2) << strWritten;
    EXPECT_EQ(strWritten.substr(0, 5), "时间:");
    EXPECT_EQ(strWritten[9], '-');
    EXPECT_EQ(strWritten[12], '-');
    EXPECT_EQ(strWritten[18], ':');
    EXPECT_EQ(strWritten.substr(strWritten.size() - 8), "\r\n一行\r\n");
    EXPECT_EQ(std::string(szText, sizeof(szText)), std::string(sizeof(szText), '\0')) << "the buffer is zeroed";

    // No path, no text or no length: nothing.
    char szMore[] = "更多";
    AppendDiagnosticLog("", szMore, 4, TRUE);
    AppendDiagnosticLog(strLog.c_str(), szMore, 0, TRUE);
    AppendDiagnosticLog(strLog.c_str(), szMore, -1, FALSE);
    AppendDiagnosticLog(strLog.c_str(), NULL, 4, FALSE);
    EXPECT_EQ(testsupport::ReadWholeFile(strLog), strWritten);
    EXPECT_STREQ(szMore, "更多");
    // Without the time line only the text.
    AppendDiagnosticLog(strLog.c_str(), szMore, 4, FALSE);
    EXPECT_EQ(testsupport::ReadWholeFile(strLog), strWritten + "更多");
}

TEST(DiagnosticLog, AFailedForceExitIsLogged)
{
    const std::string strLog = testsupport::ModuleFolder() + "force-exit.log";
    DeleteFileA(strLog.c_str());
    g_strDiagnosticLogPath = strLog.c_str();
    // An id that no process has.
    EXPECT_FALSE(ForceExitProcess(0x7FFFFFF0));
    g_strDiagnosticLogPath.Empty();
    const std::string strWritten = testsupport::ReadWholeFile(strLog);
    EXPECT_NE(strWritten.find("ForceExit错误号:"), std::string::npos) << strWritten;
    EXPECT_NE(strWritten.find(",nProcess:2147483632\r\n"), std::string::npos) << strWritten;
}
