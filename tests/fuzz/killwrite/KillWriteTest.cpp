// Kill mid-write: each writer of a file the program keeps for the user runs
// in a child process that is killed (TerminateProcess) before each changing
// file call of its write in turn, and again with that call, if a write, cut
// after half of its bytes (a write the system did not finish); the
// program's own reader then must find the old content or the new content,
// or a file it set aside as damaged and reported, never a mixture; and the
// files a writer replaces together are all old or all new after the next
// start finished what was decided.
#include "KillWriters.h"
#include "support/TestFiles.h"
#include <gtest/gtest.h>
#include <map>

using namespace killwrite;

namespace {

// At most this many kill points per writer.
const LONG MAX_KILL_POINTS = 200;

struct Row
{
    int nTried = 0;
    int nOld = 0;
    int nNew = 0;
    int nAside = 0;
    int nEmptied = 0;
    int nDamaged = 0;
    std::string strFirstDamage;
};

// A writer whose files are one change, over its kill points.
struct ChangeRow
{
    int nTried = 0;
    int nAllOld = 0;
    int nAllNew = 0;
    int nMixed = 0;
    std::string strFirstMixed;
};

std::string ExePath()
{
    char sz[MAX_PATH] = {};
    GetModuleFileNameA(NULL, sz, MAX_PATH);
    return sz;
}

// Runs the writer in a child; nStop 0 lets it finish. The number of
// changing calls when it finished, -1 when it was killed, -2 when it could
// not start (*pdwError then holds the system's error code).
LONG RunWriter(const Writer& writer, const std::string& strDir, LONG nStop, bool bTorn, DWORD* pdwError = NULL)
{
    char szEvent[64];
    sprintf(szEvent, "TorquKillWrite_%lu_%ld", GetCurrentProcessId(), nStop);
    HANDLE hEvent = CreateEventA(NULL, TRUE, FALSE, szEvent);
    // The folder without its trailing backslash, which would escape the quote.
    const std::string strFolder = strDir.substr(0, strDir.size() - 1);
    std::string strCommand = "\"" + ExePath() + "\" --writer " + writer.pszName + " --dir \"" + strFolder +
                             "\" --stop " + std::to_string(nStop) + " --torn " + (bTorn ? "1" : "0") +
                             " --event " + szEvent;
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(NULL, &strCommand[0], NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi))
    {
        if (pdwError != NULL)
            *pdwError = GetLastError();
        CloseHandle(hEvent);
        return -2;
    }
    HANDLE handles[2] = {pi.hProcess, hEvent};
    const DWORD dwWait = WaitForMultipleObjects(2, handles, FALSE, 60000);
    LONG nResult = -1;
    if (dwWait == WAIT_OBJECT_0)
    {
        DWORD dwExit = 0;
        GetExitCodeProcess(pi.hProcess, &dwExit);
        nResult = (LONG)dwExit;
    }
    else
    {
        TerminateProcess(pi.hProcess, 9);
        WaitForSingleObject(pi.hProcess, INFINITE);
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    CloseHandle(hEvent);
    return nResult;
}

std::string FreshFolder()
{
    return testsupport::MakeTempFolder("killwrite");
}

} // namespace

TEST(KillMidWrite, EveryFileIsOldOrNewAfterAKillAtAnyPoint)
{
    std::map<std::string, Row> rows;
    std::vector<std::string> order;
    std::map<std::string, ChangeRow> changes;
    std::vector<std::string> changeOrder;
    for (const Writer& writer : Writers())
    {
        // The old and the new content as the reader sees them.
        std::string strDir = FreshFolder();
        writer.pfnPrepare(strDir);
        const Views old = writer.pfnRead(strDir);
        const LONG nOps = RunWriter(writer, strDir, 0, false);
        ASSERT_GT(nOps, 0) << writer.pszName << ": the writer did not run to its end";
        const Views made = writer.pfnRead(strDir);
        testsupport::RemoveFolderTree(strDir);
        ASSERT_EQ(old.size(), made.size());

        const LONG nPoints = nOps < MAX_KILL_POINTS ? nOps : MAX_KILL_POINTS;
        for (bool bTorn : {false, true})
            for (LONG nStop = 1; nStop <= nPoints; nStop++)
            {
                strDir = FreshFolder();
                writer.pfnPrepare(strDir);
                DWORD dwError = 0;
                const LONG nRun = RunWriter(writer, strDir, nStop, bTorn, &dwError);
                ASSERT_NE(nRun, -2) << writer.pszName << ": the writer did not start at kill point " << nStop
                                    << " (error " << dwError << ")";
                const Views seen = writer.pfnRead(strDir);
                ASSERT_EQ(seen.size(), old.size());
                if (writer.bOneChange)
                {
                    // Views the change leaves as they were tell nothing.
                    std::string strOld, strNew;
                    for (size_t i = 0; i < seen.size(); i++)
                        if (old[i].second != made[i].second)
                        {
                            (seen[i].second == old[i].second ? strOld : strNew) += seen[i].first + "; ";
                            if (seen[i].second != old[i].second && seen[i].second != made[i].second)
                                strOld += "(neither) ";   // counts as mixed; the view's own row says more
                        }
                    const std::string strName = std::string(writer.pszName) + (bTorn ? ", write cut in half" : "");
                    if (changes.find(strName) == changes.end())
                        changeOrder.push_back(strName);
                    ChangeRow& change = changes[strName];
                    change.nTried++;
                    if (strNew.empty())
                        change.nAllOld++;
                    else if (strOld.empty())
                        change.nAllNew++;
                    else
                    {
                        change.nMixed++;
                        if (change.strFirstMixed.empty())
                            change.strFirstMixed = "killed at call " + std::to_string(nStop) + " of " +
                                                   std::to_string(nOps) + ": old " + strOld + "new " + strNew;
                    }
                }
                for (size_t i = 0; i < seen.size(); i++)
                {
                    const std::string strName = seen[i].first + (bTorn ? ", write cut in half" : "");
                    if (rows.find(strName) == rows.end())
                        order.push_back(strName);
                    Row& row = rows[strName];
                    row.nTried++;
                    if (seen[i].second == old[i].second)
                        row.nOld++;
                    else if (seen[i].second == made[i].second)
                        row.nNew++;
                    else if (seen[i].second.compare(0, strlen(KILLWRITE_ASIDE), KILLWRITE_ASIDE) == 0)
                        row.nAside++;
                    else if (seen[i].second.compare(0, strlen(KILLWRITE_EMPTIED), KILLWRITE_EMPTIED) == 0)
                        row.nEmptied++;
                    else
                    {
                        row.nDamaged++;
                        if (row.strFirstDamage.empty())
                            row.strFirstDamage = "killed at call " + std::to_string(nStop) + " of " +
                                                 std::to_string(nOps) + ": \"" + seen[i].second + "\" (old \"" +
                                                 old[i].second + "\", new \"" + made[i].second + "\")";
                    }
                }
                testsupport::RemoveFolderTree(strDir);
            }
    }
    printf("%-50s %11s %5s %5s %9s %7s %8s\n", "file", "kill points", "old", "new", "set aside", "emptied",
           "damaged");
    for (const std::string& strName : order)
    {
        const Row& row = rows[strName];
        printf("%-50s %11d %5d %5d %9d %7d %8d\n", strName.c_str(), row.nTried, row.nOld, row.nNew, row.nAside,
               row.nEmptied, row.nDamaged);
        EXPECT_EQ(row.nDamaged, 0) << strName << ": " << row.strFirstDamage;
    }
    printf("\n%-50s %11s %7s %7s %5s\n", "files replaced together", "kill points", "all old", "all new", "mixed");
    for (const std::string& strName : changeOrder)
    {
        const ChangeRow& change = changes[strName];
        printf("%-50s %11d %7d %7d %5d\n", strName.c_str(), change.nTried, change.nAllOld, change.nAllNew,
               change.nMixed);
        EXPECT_EQ(change.nMixed, 0) << strName << ": " << change.strFirstMixed;
    }
}
