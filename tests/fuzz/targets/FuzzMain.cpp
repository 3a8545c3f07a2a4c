// The fuzzer's command line (tools/fuzz passes its arguments on):
//   --list                      the targets, their groups and numbers of seeds
//   --budget N                  N inputs per target
//   --seconds S                 at most S seconds per target
//   --target NAME[,NAME...]     targets or groups (packet, archive, file, ini, answer, name, ...); default all
//   --seed S                    the run's seed (default 20261212): the same seed makes the same inputs
//   --out FOLDER                where failing inputs go (<FOLDER>\<target>\<kind>-<input>.bin)
//   --hang-ms MS                an input running longer counts as a hang (default 10000)
//   --check-every N             the heap is checked after every N inputs (default 256); damage found
//                               so is traced to its input by running those inputs again one by one
//   --replay FILE...            runs saved inputs (the target is the name of the file's folder), each
//                               in a child process with the --hang-ms limit: a failing one is named
//                               and the others still run
//   --profile                   runs the targets' inputs in this process, each timed: where the time goes
//   --queue FILE                several fuzzers side by side share the targets: each takes the next
//                               target not yet taken (a count in FILE, an empty file to start) when
//                               it is done with its last, so that none idles while targets are left
// Without any of these the executable runs its ordinary tests: every saved
// case of cases\<target>\ and a short run of every target.
#include "CheckedHeap.h"
#include "FuzzEngine.h"
#include "support/GuardHeap.h"
#include "support/TestRun.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace fuzz;

namespace {

std::vector<std::string> SplitList(const std::string& strList)
{
    std::vector<std::string> parts;
    size_t nStart = 0;
    while (nStart <= strList.size())
    {
        size_t nEnd = strList.find(',', nStart);
        if (nEnd == std::string::npos)
            nEnd = strList.size();
        if (nEnd > nStart)
            parts.push_back(strList.substr(nStart, nEnd - nStart));
        nStart = nEnd + 1;
    }
    return parts;
}

bool Selected(const Target& target, const std::vector<std::string>& names)
{
    if (names.empty())
        return strcmp(target.pszGroup, "selftest") != 0;
    for (const std::string& s : names)
        if (s == target.pszName || s == target.pszGroup)
            return true;
    return false;
}

// The target of a saved input: the name of its folder.
std::string TargetOfFile(const std::string& strPath)
{
    std::string s = strPath;
    for (char& c : s)
        if (c == '/')
            c = '\\';
    const size_t nSlash = s.rfind('\\');
    if (nSlash == std::string::npos || nSlash == 0)
        return "";
    const size_t nBefore = s.rfind('\\', nSlash - 1);
    return s.substr(nBefore == std::string::npos ? 0 : nBefore + 1,
                    nSlash - (nBefore == std::string::npos ? 0 : nBefore + 1));
}

// Each saved input runs in a child of its own road (see ReplaySupervised):
// one that fails, aborts, crashes or hangs is named, and the rest run on.
int Replay(const std::vector<std::string>& files, const std::string& strTarget, DWORD dwLimitMs)
{
    std::vector<SavedCase> cases;
    for (const std::string& strFile : files)
        cases.push_back(SavedCase{strTarget.empty() ? TargetOfFile(strFile) : strTarget, strFile});
    int nFailed = 0;
    for (const CaseResult& r : ReplaySupervised(cases, dwLimitMs))
    {
        fprintf(stdout, "fuzz: %s: %s: %s\n", r.which.strFile.c_str(), r.which.strTarget.c_str(),
                r.strReport.c_str());
        nFailed += r.bPassed ? 0 : 1;
    }
    fflush(stdout);
    return nFailed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    // The guard heap when the environment asks for it (a fault then stops
    // the input at the faulting instruction), else Wine's checked heap.
    if (!testsupport::InstallGuardHeapIfAsked() && !InstallCheckedHeap())
        fprintf(stderr, "fuzz: the runtime's allocation functions were not found: writes past heap blocks go unseen\n");
    if (argc > 1 && strcmp(argv[1], "--child") == 0)
        return RunChild(argc, argv);
    if (argc > 1 && strcmp(argv[1], "--replay-child") == 0)
        return RunReplayChild(argc, argv);

    RunOptions options;
    std::vector<std::string> names, replays;
    std::string strQueue;
    bool bFuzz = false, bList = false, bReplay = false, bProfile = false;
    for (int i = 1; i < argc; i++)
    {
        const std::string a = argv[i];
        const bool bHasValue = i + 1 < argc;
        if (a == "--list")
            bList = bFuzz = true;
        else if (a == "--budget" && bHasValue)
            options.nBudget = _strtoui64(argv[++i], NULL, 10), bFuzz = true;
        else if (a == "--seconds" && bHasValue)
            options.dwSeconds = strtoul(argv[++i], NULL, 10), bFuzz = true;
        else if (a == "--target" && bHasValue)
            names = SplitList(argv[++i]), bFuzz = true;
        else if (a == "--seed" && bHasValue)
            options.ullSeed = _strtoui64(argv[++i], NULL, 10), bFuzz = true;
        else if (a == "--out" && bHasValue)
            options.strOutFolder = argv[++i], bFuzz = true;
        else if (a == "--check-every" && bHasValue)
            options.nCheckEvery = std::max(1L, strtol(argv[++i], NULL, 10)), bFuzz = true;
        else if (a == "--hang-ms" && bHasValue)
            options.dwHangMs = strtoul(argv[++i], NULL, 10), bFuzz = true;
        else if (a == "--queue" && bHasValue)
            strQueue = argv[++i], bFuzz = true;
        else if (a == "--profile")
            bProfile = bFuzz = true;
        else if (a == "--replay")
            bReplay = bFuzz = true;
        else if (bReplay && a.compare(0, 2, "--") != 0)
            replays.push_back(a);
        else if (bFuzz)
        {
            fprintf(stderr, "fuzz: unknown argument %s\n", a.c_str());
            return 2;
        }
    }
    if (!bFuzz)
        return testsupport::RunTests(argc, argv);
    if (bList)
    {
        for (const Target& target : Targets())
        {
            std::vector<Bytes> seeds;
            target.pfnSeeds(seeds);
            fprintf(stdout, "%-22s %-8s seeds: %u\n", target.pszName, target.pszGroup, (unsigned)seeds.size());
        }
        return 0;
    }
    if (bReplay)
        return Replay(replays, names.size() == 1 ? names[0] : "", options.dwHangMs);
    if (options.nBudget == 0 && options.dwSeconds == 0)
        options.nBudget = 10000;
    if (!options.strOutFolder.empty() && options.strOutFolder.back() != '\\' && options.strOutFolder.back() != '/')
        options.strOutFolder += '\\';

    std::vector<TargetFigures> all;
    int nUnknown = 0;
    for (const std::string& s : names)
    {
        bool bKnown = false;
        for (const Target& target : Targets())
            bKnown = bKnown || s == target.pszName || s == target.pszGroup;
        if (!bKnown)
        {
            fprintf(stderr, "fuzz: no target or group named %s (--list names them)\n", s.c_str());
            nUnknown++;
        }
    }
    if (nUnknown != 0)
        return 2;
    if (bProfile)
    {
        for (const Target& target : Targets())
            if (Selected(target, names))
                ProfileTarget(target, options, stdout);
        return 0;
    }
    std::vector<const Target*> selected;
    for (const Target& target : Targets())
        if (Selected(target, names))
            selected.push_back(&target);
    for (size_t nNext = 0;; nNext++)
    {
        if (!strQueue.empty())
        {
            const unsigned nTaken = TakeFromQueue(strQueue);
            if (nTaken == ~0u)
            {
                fprintf(stderr, "fuzz: the queue %s cannot be used\n", strQueue.c_str());
                return 2;
            }
            nNext = nTaken;
        }
        if (nNext >= selected.size())
            break;
        const Target& target = *selected[nNext];
        const DWORD dwStart = GetTickCount();
        all.push_back(RunSupervised(target, options));
        const TargetFigures& f = all.back();
        fprintf(stdout, "fuzz: %s: %llu inputs in %.1f s, %d crashes, %d hangs, %d heap errors\n", f.strTarget.c_str(),
                (unsigned long long)f.nInputs, (GetTickCount() - dwStart) / 1000.0, f.nCrashes, f.nHangs,
                f.nHeapErrors);
        fflush(stdout);
    }
    fprintf(stdout, "\n");
    PrintFigures(all, stdout);
    // One line per target for tools that merge the figures of several runs.
    for (const TargetFigures& f : all)
        fprintf(stdout, "fuzz-row %s %llu %d %d %d %d\n", f.strTarget.c_str(), (unsigned long long)f.nInputs,
                f.nCrashes, f.nHangs, f.nHeapErrors, f.DistinctFailures());
    int nFailures = 0;
    for (const TargetFigures& f : all)
        for (const Failure& failure : f.failures)
        {
            if (nFailures++ == 0)
                fprintf(stdout, "\nfailing inputs (tools/fuzz --replay FILE runs one again):\n");
            fprintf(stdout, "  %s %s %s\n", failure.strKind.c_str(), failure.strWhere.c_str(), failure.strFile.c_str());
        }
    return nFailures == 0 ? 0 : 1;
}
