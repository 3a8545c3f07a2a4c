// Without RuvuRiva.dll beside the program no link survives its
// initialisation: every kind stays unconnected, so requests find no live
// link and go to the local link. The library is built next to the tests,
// so the check runs in a copy of this program in a folder of its own.
#include "market/LinkTestSupport.h"
#include "market/RuvuRivaDll.h"
#include "market/ServerKind.h"
#include <gtest/gtest.h>

using namespace linktest;

namespace {

// Set only in the environment of the copied program; it tells the two runs of this executable
// apart.
const char CHILD_VARIABLE[] = "TORQU_NO_LIBRARY_CHILD";

bool IsChild()
{
    // The call answers 0 when the variable is missing, and a positive length otherwise, even for a
    // value too long for the buffer. So only its presence counts.
    char szValue[8];
    return GetEnvironmentVariableA(CHILD_VARIABLE, szValue, sizeof(szValue)) > 0;
}

TEST(NoLibrary, NoLinkSurvivesAndRequestsFindNoLiveLink)
{
    if (!IsChild())
        GTEST_SKIP() << "runs in the copy started by NoLibrary.CopyWithoutTheLibrary";
    // The precondition of the whole test: if the library could be loaded from here, the checks
    // below would say nothing about its absence.
    ASSERT_EQ(NULL, LoadLibraryA(RUVURIVA_DLL_NAME));

    LinkSettings settings;
    settings.AddServer("行情一", 7001, "u", "p");
    settings.SetSite("行情一", TRUE);
    for (const char* lpszKind : { "资讯", "期货", "外汇", "港股", "外盘" })
        WritePrivateProfileStringA(COMM_SWITCH_SECTION, lpszKind, "1", settings.m_strOptions.c_str());
    LinkWindow window;

    // Six entries, none with a link.
    EXPECT_EQ(6, StartProgramConnections(window.Handle()));
    CCommDataManager* pManager = GetCommDataManager();
    for (int nKind = 1; nKind <= 6; nKind++)
    {
        SCOPED_TRACE(nKind);
        // The entry itself must exist; only its link is missing. Callers can therefore hold an
        // entry whose m_pLink is NULL.
        CommThreadData* pEntry = pManager->GetEntry(nKind);
        ASSERT_TRUE(pEntry != NULL);
        EXPECT_EQ(NULL, pEntry->m_pLink);
        EXPECT_EQ(NULL, pManager->GetConnection(nKind));
        EXPECT_EQ(NULL, pManager->FindConnectedLink(nKind));
        EXPECT_EQ(0, pManager->ConnectServer(nKind, TRUE, 0, NULL, 0));
        EXPECT_EQ(0, IsLinkConnected(nKind));
    }
    EXPECT_TRUE(StartConnectionTimers(window.Handle()));
    EXPECT_EQ(0, pManager->EnableConnectionTimer(TRUE, -1, FALSE));
    // Starts at -1 so that the 0 checked below proves that the count was written.
    int nWaiting = -1;
    EXPECT_EQ(0, pManager->CountConnectedLinks(&nWaiting));
    EXPECT_EQ(0, nWaiting);
    // Neither call returns anything checked here: they must come back without a link to work on
    // and leave the status text empty.
    pManager->SwitchConnection(SERVER_KIND_QUOTE, "行情一");
    pManager->SwitchConnection(-1, NULL);
    EXPECT_TRUE(pManager->GetConnectionStatusText().IsEmpty());

    // A connection whose loader found no library answers 0, status -1.
    CCommConnection link;
    strcpy(link.GetBlock().szAddress, "127.0.0.1");
    link.GetBlock().wPort = 7001;
    EXPECT_EQ(0, link.CommInit(settings.m_strCommIni.c_str()));
    EXPECT_EQ(0, link.Connect());
    EXPECT_EQ(0, link.IsConnected());
    // An invented handle, so that the refusal of SendData is not merely due to a missing one.
    // Disconnect answers 0 as well but still clears it.
    link.SetHandle(0x1234);
    EXPECT_EQ(0, link.SendData("x", 1));
    EXPECT_EQ(-1, link.GetConnectStatus(0));
    EXPECT_EQ(0, link.Disconnect());
    EXPECT_FALSE(link.HasHandle());
    EXPECT_FALSE(CRuvuRivaDll::IsLoaded());
    pManager->RemoveAllEntries();
}

TEST(NoLibrary, CopyWithoutTheLibrary)
{
    // Keeps a copy from starting further copies.
    if (IsChild())
        GTEST_SKIP();
    char szExe[MAX_PATH];
    GetModuleFileNameA(NULL, szExe, MAX_PATH);
    std::string strFolder = testsupport::MakeTempFolder("nolibrary");
    std::string strCopy = strFolder + "test_market_nolibrary_copy.exe";
    ASSERT_TRUE(CopyFileA(szExe, strCopy.c_str(), FALSE));
    ASSERT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((strFolder + RUVURIVA_DLL_NAME).c_str()));

    // The child inherits this environment because CreateProcessA gets no block of its own, so the
    // variable must be set before the start. It is removed right afterwards, so that this process
    // does not take itself for the child.
    SetEnvironmentVariableA(CHILD_VARIABLE, "1");
    std::string strCommand = "\"" + strCopy + "\" --gtest_filter=NoLibrary.NoLinkSurvivesAndRequestsFindNoLiveLink";
    STARTUPINFOA si = { sizeof(si) };
    PROCESS_INFORMATION pi = {};
    // The folder is also the child's current directory, since Windows may search that for
    // libraries too. The command line is passed as a writable buffer, as the call demands.
    BOOL bStarted = CreateProcessA(NULL, &strCommand[0], NULL, NULL, TRUE, 0, NULL, strFolder.c_str(), &si, &pi);
    SetEnvironmentVariableA(CHILD_VARIABLE, NULL);
    ASSERT_TRUE(bStarted);
    DWORD dwWait = WaitForSingleObject(pi.hProcess, 120000);
    // Starts as a failure. After a timeout the call below yields the code for a running process,
    // which is not 0 either.
    DWORD dwExit = 1;
    GetExitCodeProcess(pi.hProcess, &dwExit);
    // A copy that still runs would keep its executable locked and the folder could not be removed.
    if (dwWait != WAIT_OBJECT_0)
        TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    EXPECT_EQ(WAIT_OBJECT_0, dwWait);
    EXPECT_EQ(0u, dwExit);
    testsupport::RemoveFolderTree(strFolder);
}

} // namespace
