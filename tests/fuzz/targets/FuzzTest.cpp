// The fuzzer in the ordinary test run: every saved failing input of
// cases\<target>\ runs again and must pass, a short run of every target
// finds nothing, and the fuzzer catches faults made on purpose.
#include "FuzzHelpers.h"
#include "support/GuardHeap.h"
#include "support/TestFiles.h"
#include <gtest/gtest.h>
#include <set>
#include <thread>

using namespace fuzz;

namespace {

// Seconds per target of the short run (TORQU_FUZZ_SECONDS sets another).
DWORD ShortRunSeconds()
{
    char sz[16] = {};
    if (GetEnvironmentVariableA("TORQU_FUZZ_SECONDS", sz, sizeof(sz)) > 0 && atoi(sz) > 0)
        return (DWORD)atoi(sz);
    return 2;
}

// The time a saved case may take before it counts as a hang: the slowest
// (html.editorfilter's 10,000-deep nesting) takes about 2.5 s alone and more
// than 10 s while the whole suite keeps every core busy; a case that never
// ends is caught at any limit.
const DWORD CASE_LIMIT_MS = 60000;

std::string CasesFolder()
{
    const std::string strData = TestDataFolder();
    return strData.empty() ? "" : strData + "cases\\";
}

RunOptions Options(const std::string& strOut)
{
    RunOptions options;
    options.strOutFolder = strOut;
    options.bQuiet = true;
    return options;
}

} // namespace

TEST(Fuzz, SavedCasesPass)
{
    const std::string strCases = CasesFolder();
    ASSERT_FALSE(strCases.empty()) << "TORQU_TEST_DATA is not set";
    // Every folder of cases\ names a target, and the folders hold cases:
    // a missing or empty folder, or one of a renamed target, runs nothing.
    ASSERT_NE(GetFileAttributesA(strCases.c_str()), INVALID_FILE_ATTRIBUTES) << strCases << " is missing";
    WIN32_FIND_DATAA data;
    HANDLE hFolders = FindFirstFileA((strCases + "*").c_str(), &data);
    ASSERT_NE(hFolders, INVALID_HANDLE_VALUE) << strCases;
    do
    {
        if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && data.cFileName[0] != '.')
        {
            EXPECT_TRUE(FindTarget(data.cFileName) != NULL)
                << "cases\\" << data.cFileName << " names no target (tools/fuzz --list names them)";
        }
    } while (FindNextFileA(hFolders, &data));
    FindClose(hFolders);

    std::vector<SavedCase> cases;
    int nTargets = 0;
    for (const Target& target : Targets())
    {
        const std::string strFolder = strCases + target.pszName + "\\";
        HANDLE hFind = FindFirstFileA((strFolder + "*").c_str(), &data);
        if (hFind == INVALID_HANDLE_VALUE)
            continue;
        int nHere = 0;
        do
        {
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            {
                cases.push_back(SavedCase{target.pszName, strFolder + data.cFileName});
                nHere++;
            }
        } while (FindNextFileA(hFind, &data));
        FindClose(hFind);
        EXPECT_GT(nHere, 0) << "cases\\" << target.pszName << " holds no case";
        nTargets += nHere > 0 ? 1 : 0;
    }
    ASSERT_FALSE(cases.empty()) << strCases << " holds no case";
    for (const CaseResult& r : ReplaySupervised(cases, CASE_LIMIT_MS))
    {
        EXPECT_TRUE(r.bPassed) << r.which.strTarget << ": " << r.which.strFile << ": " << r.strReport
                               << " (tools/fuzz --replay runs it again)";
        if (r.bPassed && !testsupport::GuardHeapIsOn())
        {
            EXPECT_EQ(r.strReport, "ok (heap checked)") << r.which.strTarget << ": " << r.which.strFile;
        }
    }
    printf("fuzz: %d saved inputs of %d targets ran again\n", (int)cases.size(), nTargets);
}

// The replay of saved cases names the target and file of each that fails,
// however it fails, and runs the cases after it.
TEST(Fuzz, ReplayNamesEachFailingCaseAndRunsTheRest)
{
    const std::string strFolder = testsupport::MakeTempFolder("fuzzreplay");
    const struct
    {
        const char* pszTarget;
        const char* pszFile;
        const char* pszInput;
        const char* pszReport;   // in the report of a failing case; NULL: passes
    } table[] = {
        {"selftest.crash", "first.bin", "seed", NULL},
        {"selftest.abort", "abort-1.bin", "x", "aborted"},
        {"selftest.hang", "hang-1.bin", "x", "a hang"},
        {"selftest.crash", "crash-1.bin", "x", "crashed: code C0000005"},
        // Wine's heap walk finds the write past the block; the guard heap
        // stops it at the write.
        {"selftest.overrun", "heap-1.bin", "x",
         testsupport::GuardHeapIsOn() ? "crashed: code C0000005" : "the heap is damaged"},
        // A freed block written to, and one freed twice, small and large:
        // the checked heap finds them among the freed blocks it keeps; the
        // guard heap stops the program at the write or the second free.
        {"selftest.afterfree", "heap-2.bin", "x",
         testsupport::GuardHeapIsOn() ? "crashed: code C0000005" : "the heap is damaged"},
        {"selftest.doublefree", "heap-3.bin", "x", testsupport::GuardHeapIsOn() ? "crashed" : "the heap is damaged"},
        {"selftest.afterfree", "heap-4.bin", "L",
         testsupport::GuardHeapIsOn() ? "crashed: code C0000005" : "the heap is damaged"},
        {"selftest.doublefree", "heap-5.bin", "L", testsupport::GuardHeapIsOn() ? "crashed" : "the heap is damaged"},
        {"selftest.nosuch", "any.bin", "seed", "no target"},
        {"selftest.hang", "last.bin", "seed", NULL},
    };
    std::vector<SavedCase> cases;
    for (const auto& row : table)
    {
        const std::string strTargetFolder = strFolder + row.pszTarget;
        CreateDirectoryA(strTargetFolder.c_str(), NULL);
        cases.push_back(SavedCase{row.pszTarget, strTargetFolder + "\\" + row.pszFile});
        ASSERT_TRUE(WriteBytes(cases.back().strFile, FromText(row.pszInput))) << cases.back().strFile;
    }
    const std::vector<CaseResult> results = ReplaySupervised(cases, 3000);
    ASSERT_EQ(results.size(), cases.size());
    for (size_t i = 0; i < cases.size(); i++)
    {
        const CaseResult& r = results[i];
        EXPECT_EQ(r.which.strTarget, cases[i].strTarget);
        EXPECT_EQ(r.which.strFile, cases[i].strFile);
        if (table[i].pszReport == NULL)
        {
            EXPECT_TRUE(r.bPassed) << r.which.strFile << ": " << r.strReport;
            // The children replay under Wine's heap checks (the guard heap
            // takes their place when it is on).
            if (!testsupport::GuardHeapIsOn())
            {
                EXPECT_EQ(r.strReport, "ok (heap checked)") << r.which.strFile;
            }
        }
        else
        {
            EXPECT_FALSE(r.bPassed) << r.which.strFile;
            EXPECT_NE(r.strReport.find(table[i].pszReport), std::string::npos)
                << r.which.strFile << ": " << r.strReport;
        }
    }
    testsupport::RemoveFolderTree(strFolder);
}

TEST(Fuzz, ShortRunOfEveryTargetFindsNothing)
{
    const std::string strOut = testsupport::MakeTempFolder("fuzzout");
    RunOptions options = Options(strOut);
    options.dwSeconds = ShortRunSeconds();
    std::vector<TargetFigures> all;
    for (const Target& target : Targets())
    {
        if (strcmp(target.pszGroup, "selftest") == 0)
            continue;
        all.push_back(RunSupervised(target, options));
        const TargetFigures& f = all.back();
        EXPECT_GT(f.nInputs, 0u) << f.strTarget;
        for (const Failure& failure : f.failures)
            ADD_FAILURE() << f.strTarget << ": " << failure.strKind << " " << failure.strWhere << " at input "
                          << failure.nIndex << " (tools/fuzz --target " << f.strTarget << " --budget "
                          << failure.nIndex + 1 << " saves it)";
    }
    PrintFigures(all, stdout);
    testsupport::RemoveFolderTree(strOut);
}

TEST(Fuzz, CatchesCrashesHangsAndHeapDamageAndSavesTheInput)
{
    const std::string strOut = testsupport::MakeTempFolder("fuzzself");
    RunOptions options = Options(strOut);
    options.nBudget = 150;
    // The budget alone ends these runs, and a child slowed down by a loaded
    // machine (the heap checks make it slower still) is not taken for a hang.
    options.dwHangMs = 4000;
    options.dwSeconds = 0;
    const struct
    {
        const char* pszTarget;
        const char* pszKind;
    } cases[] = {{"selftest.crash", "crash"},
                 {"selftest.hang", "hang"},
                 // The guard heap stops the write past the block where it happens.
                 {"selftest.overrun", testsupport::GuardHeapIsOn() ? "crash" : "heap"}};
    for (const auto& c : cases)
    {
        const Target* pTarget = FindTarget(c.pszTarget);
        ASSERT_TRUE(pTarget != NULL) << c.pszTarget;
        std::vector<Bytes> seeds;
        pTarget->pfnSeeds(seeds);
        // The inputs of one byte are the failures.
        std::vector<uint64_t> expected;
        for (uint64_t i = 0; i < options.nBudget; i++)
            if (MakeInput(seeds, options.ullSeed, c.pszTarget, i).size() == 1)
                expected.push_back(i);
        ASSERT_FALSE(expected.empty()) << c.pszTarget << ": no failing input in the budget";
        const TargetFigures f = RunSupervised(*pTarget, options);
        ASSERT_EQ(f.failures.size(), expected.size()) << c.pszTarget;
        for (size_t i = 0; i < expected.size(); i++)
        {
            EXPECT_EQ(f.failures[i].strKind, c.pszKind) << c.pszTarget;
            EXPECT_EQ(f.failures[i].nIndex, expected[i]) << c.pszTarget;
            // The saved input is the failing one.
            Bytes saved;
            ASSERT_TRUE(ReadBytes(f.failures[i].strFile, saved)) << f.failures[i].strFile;
            EXPECT_TRUE(saved == MakeInput(seeds, options.ullSeed, c.pszTarget, expected[i]));
        }
        EXPECT_EQ(f.nInputs, options.nBudget) << c.pszTarget << ": the run goes on after a failure";
        EXPECT_EQ(f.DistinctFailures(), 1) << c.pszTarget;
    }
    testsupport::RemoveFolderTree(strOut);
}

namespace fuzz {
int DiskRoadsOfSelfTest();
}

// The seeds of a run and the saved inputs replayed take the disk road of a
// target, whatever share of the mutated inputs does.
TEST(Fuzz, SeedsAndSavedInputsTakeTheDiskRoad)
{
    const Target* pTarget = FindTarget("selftest.roads");
    ASSERT_TRUE(pTarget != NULL);
    const std::string strOut = testsupport::MakeTempFolder("fuzzroads");
    RunOptions options = Options(strOut);
    options.nBudget = 1;   // the seed alone: the target crashes when it is kept off the road
    options.dwSeconds = 0;
    const TargetFigures f = RunSupervised(*pTarget, options);
    EXPECT_EQ(f.nInputs, 1u);
    EXPECT_EQ(f.nCrashes, 0) << "a seed was kept off the disk road";
    testsupport::RemoveFolderTree(strOut);

    const int nBefore = DiskRoadsOfSelfTest();
    for (const char* psz : {"x", "not a seed", "seed"})
    {
        std::string strReport;
        EXPECT_EQ(ReplayInput(*pTarget, FromText(psz), strReport), 0) << psz << ": " << strReport;
    }
    FinishTarget();
    EXPECT_EQ(DiskRoadsOfSelfTest() - nBefore, 3) << "a saved input replayed was kept off the disk road";
    // Outside a run of an input, a mutated input takes it only by its share.
    int nTaken = 0;
    for (int i = 0; i < 64; i++)
    {
        const Bytes input = FromText("input " + std::to_string(i));
        nTaken += AlsoThroughDisk(input.data(), input.size()) ? 1 : 0;
    }
    EXPECT_LT(nTaken, 64);
}

TEST(Fuzz, EveryListedReaderHasATarget)
{
    const std::string strData = TestDataFolder();
    ASSERT_FALSE(strData.empty()) << "TORQU_TEST_DATA is not set";
    Bytes text;
    ASSERT_TRUE(ReadBytes(strData + "README", text)) << strData << "README";
    // The table: indented lines of a target's name and its reader.
    std::set<std::string> listed;
    std::string strLine;
    text.push_back('\n');
    for (BYTE c : text)
    {
        if (c != '\n')
        {
            strLine += (char)c;
            continue;
        }
        if (strLine.compare(0, 4, "    ") == 0)
        {
            const size_t nStart = strLine.find_first_not_of(' ');
            const size_t nEnd = strLine.find(' ', nStart);
            if (nStart != std::string::npos && nEnd != std::string::npos)
                listed.insert(strLine.substr(nStart, nEnd - nStart));
        }
        strLine.clear();
    }
    EXPECT_GT(listed.size(), 20u) << "the README's table of readers was not found";
    for (const std::string& strName : listed)
        EXPECT_TRUE(FindTarget(strName) != NULL) << "the README lists the reader of " << strName << ", no target";
    for (const Target& target : Targets())
    {
        if (strcmp(target.pszGroup, "selftest") != 0)
        {
            EXPECT_EQ(listed.count(target.pszName), 1u) << target.pszName << " is not in the README's table";
        }
    }
}

// Fuzzers side by side share one queue of targets: every number is handed
// out once, whichever runner asks first.
TEST(Fuzz, SharedQueueHandsEachTargetToOneRunner)
{
    const std::string strFolder = testsupport::MakeTempFolder("fuzzqueue");
    const std::string strQueue = strFolder + "queue";
    const unsigned nTargets = 60;
    std::vector<std::vector<unsigned>> taken(4);
    std::vector<std::thread> runners;
    for (size_t r = 0; r < taken.size(); r++)
        runners.emplace_back([&, r]() {
            for (;;)
            {
                const unsigned n = TakeFromQueue(strQueue);
                if (n == ~0u || n >= nTargets)
                    break;
                taken[r].push_back(n);
            }
        });
    for (std::thread& t : runners)
        t.join();
    std::multiset<unsigned> all;
    for (const std::vector<unsigned>& v : taken)
        all.insert(v.begin(), v.end());
    EXPECT_EQ(all.size(), nTargets);
    for (unsigned n = 0; n < nTargets; n++)
        EXPECT_EQ(all.count(n), 1u) << n;
    testsupport::RemoveFolderTree(strFolder);
}
