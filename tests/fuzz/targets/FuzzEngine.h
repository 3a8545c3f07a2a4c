// A small in-process mutation fuzzer of our own for the parsers of answers
// and files. Each target has seed inputs (the shapes the test fixtures and
// the ordinary tests use) and a function that feeds one input to the parser.
// Input number i of a run is made from the seeds by a generator seeded with
// the run's seed, the target's name and i only, so any input of any run can
// be made again without the ones before it: a child process runs the
// inputs, and the supervising process that started it rebuilds the input a
// child died on, saves it and starts a new child after it.
#pragma once
#include <windows.h>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

typedef std::vector<BYTE> Bytes;

struct Target
{
    const char* pszName;     // also the folder name of its saved inputs
    const char* pszGroup;    // packet, archive, file, ini, answer
    void (*pfnSeeds)(std::vector<Bytes>& seeds);
    void (*pfnRun)(const BYTE* pData, size_t nSize);
    // Once per process before the first input, and after the last (may be null).
    void (*pfnSetUp)();
    void (*pfnTearDown)();
};

// Registers a target at start-up (see FUZZ_TARGET).
struct TargetRegistration
{
    explicit TargetRegistration(const Target& target);
};
#define FUZZ_TARGET(id, name, group, seeds, run, setup, teardown)                                      \
    static const ::fuzz::TargetRegistration g_fuzzTarget_##id(                                        \
        ::fuzz::Target{name, group, seeds, run, setup, teardown})

const std::vector<Target>& Targets();
const Target* FindTarget(const std::string& strName);

// A small fast generator (splitmix64).
class Rng
{
public:
    explicit Rng(uint64_t ullSeed) : m_state(ullSeed) {}
    uint64_t Next();
    // 0 .. n-1 (0 for n 0).
    size_t Below(size_t n) { return n == 0 ? 0 : (size_t)(Next() % n); }
    bool OneIn(unsigned n) { return Below(n) == 0; }

private:
    uint64_t m_state;
};

uint64_t HashText(const char* psz);

// Input number nIndex of a run: inputs below the number of seeds are the
// seeds as they are; the others are one to four mutations of a seed.
Bytes MakeInput(const std::vector<Bytes>& seeds, uint64_t ullRunSeed, const char* pszTarget, uint64_t nIndex);

// What a supervised run of one target found.
struct Failure
{
    std::string strKind;     // crash, hang, heap
    std::string strWhere;    // exception code and module offset, or ""
    uint64_t nIndex;
    std::string strFile;     // where the input was saved
};
struct TargetFigures
{
    std::string strTarget;
    uint64_t nInputs = 0;
    int nCrashes = 0;
    int nHangs = 0;
    int nHeapErrors = 0;
    std::vector<Failure> failures;
    int DistinctFailures() const;
};

struct RunOptions
{
    uint64_t ullSeed = 20261212;
    uint64_t nBudget = 0;          // inputs per target; 0: by time only
    DWORD dwSeconds = 0;           // per target; 0: by budget only
    DWORD dwHangMs = 10000;        // an input running longer is a hang
    // The heap is checked after every this many inputs (and after the
    // last); damage found so is traced to its input by running the inputs
    // since the last check again, checking after each.
    LONG nCheckEvery = 256;
    std::string strOutFolder;      // <folder>\<target>\<kind>-<index>.bin
    bool bQuiet = false;
};

// Runs one target in child processes of this executable until the budget
// is spent; failing inputs are saved under the out folder.
TargetFigures RunSupervised(const Target& target, const RunOptions& options);

// The child's side (command line "--child ..."); returns the exit code.
int RunChild(int argc, char** argv);

// Whether the input being run takes every road its target has (see
// AlsoThroughDisk): the seeds of a run and every saved input replayed do,
// so the slow roads stay covered by the short runs and the saved cases
// however rarely a mutated input takes them.
bool InputTakesEveryRoad();

// The number in its run of the input being run (false outside a run:
// a saved input replayed, say).
bool RunningInputIndex(uint64_t& nIndex);

// Runs one saved input in this process with the heap checked after it;
// 0 when the target came through, 1 when the heap was damaged (a crash or a
// hang shows itself). A crash of this process, here or while RunSupervised
// watches children, is reported on stderr with the target and input or
// step it was at before the system's own handling.
int ReplayInput(const Target& target, const Bytes& input, std::string& strReport);

// A saved input (its target and file) and what its replay found.
struct SavedCase
{
    std::string strTarget;
    std::string strFile;
};
struct CaseResult
{
    SavedCase which;
    bool bPassed;
    std::string strReport;   // "ok (heap checked)", or what went wrong
};

// Replays saved inputs one after the other in child processes of this
// executable: a case that damages the heap, throws, aborts, crashes or runs
// longer than dwLimitMs fails by itself, and the cases after it run on in a
// new child. A result for every case, in their order.
std::vector<CaseResult> ReplaySupervised(const std::vector<SavedCase>& cases, DWORD dwLimitMs);

// The replaying child's side (command line "--replay-child ...").
int RunReplayChild(int argc, char** argv);

// Tears down the target that ReplayInput set up last.
void FinishTarget();

// TRUE when every heap of the process is sound.
bool HeapsAreSound();

// Whole files, as bytes.
bool ReadBytes(const std::string& strPath, Bytes& bytes);
bool WriteBytes(const std::string& strPath, const Bytes& bytes);

// The next target of a queue shared by fuzzers running side by side (the
// number of targets taken before, counted in the file under its lock);
// ~0u when the file cannot be used.
unsigned TakeFromQueue(const std::string& strQueue);

// Prints the figures as a table.
void PrintFigures(const std::vector<TargetFigures>& figures, FILE* pOut);

// Where a target's time goes: its inputs run in this process (the budget,
// or the seconds), each one timed, the heap checked as a child checks it;
// prints the inputs a second past the seeds, the share of the seeds, of the
// heap checks and of the slowest inputs, and those inputs (index and size).
void ProfileTarget(const Target& target, const RunOptions& options, FILE* pOut);

}
