// The running processes from the three back ends: the Toolhelp snapshot and
// PSAPI list this test's own process (its file name, its full path), a
// fresh list finds a process by its id; the performance data block gives
// its instances with ".exe" without the idle process and the total, and a
// block that does not fit its size gives nothing wrong.
#include <gtest/gtest.h>
#include <stddef.h>
#include "base/PerfDataProcessList.h"
#include "base/PerfProcessData.h"
#include "base/ProcessApiTable.h"
#include "base/ProcessEntry.h"
#include "base/ProcessList.h"
#include "base/PsapiProcessList.h"
#include "base/ToolhelpProcessList.h"
#include "PerfBlock.h"
#include <memory>
#include <string>

namespace {

std::string OwnPath()
{
    char szPath[MAX_PATH] = "";
    GetModuleFileNameA(NULL, szPath, MAX_PATH);
    return szPath;
}

// The entry of this process in a refreshed list; null when absent.
CProcessEntry* OwnEntry(CProcessList& list)
{
    for (CProcessEntry* p = list.GetNext(); p != NULL; p = list.GetNext())
        if (p->GetId() == GetCurrentProcessId())
            return p;
    return NULL;
}

TEST(ProcessList, TheBackEndsListThisProcessUnderTheirOwnNames)
{
    const std::string strPath = OwnPath();
    const std::string strName = strPath.substr(strPath.rfind('\\') + 1);
    const ProcessApiTable& api = LoadProcessApiTable();
    ASSERT_TRUE(api.bToolhelp);
    ASSERT_TRUE(api.bPsapi);
    CToolhelpProcessList toolhelp;
    ASSERT_TRUE(toolhelp.Refresh());
    CProcessEntry* pOwn = OwnEntry(toolhelp);
    ASSERT_NE(nullptr, pOwn);
    EXPECT_EQ(0, lstrcmpiA(strName.c_str(), pOwn->GetName()));
    EXPECT_NE(nullptr, pOwn->GetHandle()) << "opened for querying";
    EXPECT_GT(toolhelp.GetCount(), 1);
    // A second walk after Refresh starts at the head again.
    ASSERT_TRUE(toolhelp.Refresh());
    EXPECT_NE(nullptr, OwnEntry(toolhelp));

    CPsapiProcessList psapi;
    ASSERT_TRUE(psapi.Refresh());
    pOwn = OwnEntry(psapi);
    ASSERT_NE(nullptr, pOwn);
    EXPECT_EQ(0, lstrcmpiA(strPath.c_str(), pOwn->GetName()));

    std::unique_ptr<CProcessList> pFirst(CreateProcessList());
    EXPECT_NE(nullptr, dynamic_cast<CToolhelpProcessList*>(pFirst.get())) << "Toolhelp comes first";
    EXPECT_TRUE(FindProcessById(GetCurrentProcessId()));
    EXPECT_FALSE(FindProcessById(0xFFFFFFF0u));
    // An empty list walks to nothing.
    pFirst->Clear();
    EXPECT_EQ(nullptr, pFirst->GetNext());
}

TEST(ProcessList, ThePerformanceDataGiveInstancesWithoutTheIdleProcessAndTheTotal)
{
    const std::vector<BYTE> block = perftest::PerfBlock(
        {{L"Idle", 0}, {L"System", 4}, {L"client", 1234}, {L"_Total", 0}, {L"模拟", 77}});
    std::vector<std::pair<DWORD, std::string>> processes;
    ASSERT_TRUE(ReadPerfProcesses(block.data(), block.size(), perftest::ID_INDEX, processes));
    const std::vector<std::pair<DWORD, std::string>> expected = {
        {4, "System.exe"}, {1234, "client.exe"}, {77, "模拟.exe"}};
    EXPECT_EQ(expected, processes);
    // Another id index, a wrong signature and every cut of the block.
    processes.clear();
    EXPECT_FALSE(ReadPerfProcesses(block.data(), block.size(), 999, processes));
    std::vector<BYTE> wrong = block;
    wrong[0] = 'X';
    EXPECT_FALSE(ReadPerfProcesses(wrong.data(), wrong.size(), perftest::ID_INDEX, processes));
    EXPECT_TRUE(processes.empty());
    for (size_t nCut = 0; nCut < block.size(); nCut++)
    {
        processes.clear();
        ReadPerfProcesses(block.data(), nCut, perftest::ID_INDEX, processes);
        EXPECT_LE(processes.size(), 3u);
    }
    // Lengths that reach past the block are refused, never added up: in a
    // 32-bit build their sum wrapped round to a small offset (the walk then
    // ran on, and a name of some two thousand million characters was made).
    const size_t nFirstInstance = sizeof(PERF_DATA_BLOCK) + sizeof(PERF_OBJECT_TYPE) + 2 * sizeof(PERF_COUNTER_DEFINITION);
    const size_t nObjectAt = sizeof(PERF_DATA_BLOCK);
    struct Case
    {
        const char* pszField;
        size_t nAt;
        DWORD dwValue;
    } cases[] = {
        {"instance length", nFirstInstance + offsetof(PERF_INSTANCE_DEFINITION, ByteLength), 0xFFFFFFF0u},
        {"instance length past the end", nFirstInstance + offsetof(PERF_INSTANCE_DEFINITION, ByteLength),
         (DWORD)(block.size() - nFirstInstance + 8)},
        {"definition length", nObjectAt + offsetof(PERF_OBJECT_TYPE, DefinitionLength), 0xFFFFFF00u},
        {"header length", nObjectAt + offsetof(PERF_OBJECT_TYPE, HeaderLength), 0xFFFFFFF8u},
    };
    for (const Case& c : cases)
    {
        std::vector<BYTE> hostile = block;
        memcpy(&hostile[c.nAt], &c.dwValue, sizeof(DWORD));
        processes.clear();
        EXPECT_FALSE(ReadPerfProcesses(hostile.data(), hostile.size(), perftest::ID_INDEX, processes)) << c.pszField;
        EXPECT_TRUE(processes.empty()) << c.pszField;
    }
    // The counter names give the object's index text and the id counter's index.
    const char names[] = "1\0" "1847\0" "230\0" "Process\0" "784\0" "ID Process\0" "6\0" "% Processor Time\0";
    CString strObject;
    DWORD dwId = 0;
    ASSERT_TRUE(FindPerfProcessIndexes(names, sizeof(names), strObject, dwId));
    EXPECT_EQ("230", std::string(strObject));
    EXPECT_EQ(784u, dwId);
    EXPECT_FALSE(FindPerfProcessIndexes(names, 20, strObject, dwId));
    // The registry's list: a refresh fails cleanly or lists real processes.
    CPerfDataProcessList perf;
    if (perf.Refresh())
        for (CProcessEntry* p = perf.GetNext(); p != NULL; p = perf.GetNext())
            EXPECT_NE(0u, p->GetId());
}

} // namespace
