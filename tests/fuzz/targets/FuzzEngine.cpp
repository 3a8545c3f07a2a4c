#include "FuzzEngine.h"
#include "CheckedHeap.h"
#include "FuzzHelpers.h"
#include "base/RunLog.h"
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace fuzz {

namespace {

std::vector<Target>& Registry()
{
    static std::vector<Target> targets;
    return targets;
}

// Exit codes of a child that found something itself.
const DWORD EXIT_HEAP_DAMAGED = 0xE0F0F001;
const DWORD EXIT_CPP_EXCEPTION = 0xE0F0F002;
// A replaying child's case that failed by its own check (heap damage, a C++
// exception, a file that cannot be read), and one that aborted.
const DWORD EXIT_CASE_FAILED = 0xE0F0F004;
const DWORD EXIT_ABORTED = 0xE0F0F005;

// What a child tells its supervisor through a shared page.
struct SharedState
{
    volatile LONG nCurrent;     // the input running now
    volatile LONG nNext;        // the first input not yet finished
    volatile LONG nSound;       // the heap was last found sound before this input
    volatile LONG bFinished;
    volatile LONG bHeapChecked; // the child found the heap checks switched on
    volatile LONG bStarted;     // the child has set its target up and runs inputs
    volatile DWORD dwCode;      // exception code of a crash
    volatile DWORD dwOffset;    // its address in the executable, from the image base
    char szReport[200];         // a replayed case's own report of its failure
};

SharedState* g_pShared = NULL;

// How long a child may take to start before its first input counts as hung.
const DWORD START_LIMIT_MS = 60000;

// What this process does when it is not a child: replaying a saved input or
// supervising a target's children. A crash of its own is reported with it
// (the children report theirs to it), then goes on to the system's handling.
char g_szDoing[200] = "starting";

void NoteDoing(const char* pszWhat, const char* pszTarget, unsigned long nValue)
{
    _snprintf(g_szDoing, sizeof(g_szDoing) - 1, "%s %s (%lu)", pszWhat, pszTarget, nValue);
    g_szDoing[sizeof(g_szDoing) - 1] = '\0';
}

// "code C0000005 at module+offset (data address ...)" of an exception.
void DescribeCrash(const EXCEPTION_RECORD* pRecord, char* pszOut, size_t nRoom)
{
    const ULONG_PTR nAt = (ULONG_PTR)pRecord->ExceptionAddress;
    HMODULE hModule = NULL;
    char szModule[MAX_PATH] = "?";
    if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           (LPCSTR)nAt, &hModule) &&
        hModule != NULL)
        GetModuleFileNameA(hModule, szModule, MAX_PATH);
    const char* pszModule = strrchr(szModule, '\\');
    pszModule = pszModule != NULL ? pszModule + 1 : szModule;
    const ULONG_PTR nData = pRecord->NumberParameters >= 2 ? pRecord->ExceptionInformation[1] : 0;
    _snprintf(pszOut, nRoom - 1, "code %08lX at %s+%lX (data address %08lX)", (unsigned long)pRecord->ExceptionCode,
              pszModule, (unsigned long)(nAt - (ULONG_PTR)hModule), (unsigned long)nData);
    pszOut[nRoom - 1] = '\0';
}

LONG WINAPI OwnCrashReport(EXCEPTION_POINTERS* pInfo)
{
    char szCrash[MAX_PATH + 100];
    DescribeCrash(pInfo->ExceptionRecord, szCrash, sizeof(szCrash));
    fprintf(stderr, "fuzz: this process crashed: %s while %s\n", szCrash, g_szDoing);
    fflush(stderr);
    // Ended here: the system's handling would wait for a debugger.
    TerminateProcess(GetCurrentProcess(), (UINT)pInfo->ExceptionRecord->ExceptionCode);
    return EXCEPTION_CONTINUE_SEARCH;
}

// A failed check of the targets' own code (checked indexing) aborts: the
// step it failed in is named first.
void OwnAbortReport(int)
{
    fprintf(stderr, "fuzz: this process stopped on a failed check while %s\n", g_szDoing);
    fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
}

// The supervising process runs the seed makers of every target itself: a
// damaged heap is named at the step that left it so, before a later free
// trips over it far away.
void CheckOwnHeap(const char* pszStep, const char* pszTarget)
{
    if (HeapsAreSound())
        return;
    fprintf(stderr, "fuzz: the heap of this process was found damaged %s %s\n", pszStep, pszTarget);
    fflush(stderr);
    TerminateProcess(GetCurrentProcess(), EXIT_HEAP_DAMAGED);
}

LONG WINAPI ChildCrashFilter(EXCEPTION_POINTERS* pInfo)
{
    DWORD dwCode = pInfo->ExceptionRecord->ExceptionCode;
    if (g_pShared != NULL)
    {
        g_pShared->dwCode = dwCode;
        const ULONG_PTR nBase = (ULONG_PTR)GetModuleHandleA(NULL);
        const ULONG_PTR nAt = (ULONG_PTR)pInfo->ExceptionRecord->ExceptionAddress;
        g_pShared->dwOffset = nAt >= nBase ? (DWORD)(nAt - nBase) : (DWORD)nAt;
    }
    TerminateProcess(GetCurrentProcess(), dwCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

// A replaying child's crash: described for the supervisor, which names the
// case.
LONG WINAPI ReplayChildCrash(EXCEPTION_POINTERS* pInfo)
{
    if (g_pShared != NULL)
    {
        g_pShared->dwCode = pInfo->ExceptionRecord->ExceptionCode;
        char szCrash[MAX_PATH + 100];
        DescribeCrash(pInfo->ExceptionRecord, szCrash, sizeof(szCrash));
        _snprintf(g_pShared->szReport, sizeof(g_pShared->szReport) - 1, "crashed: %s", szCrash);
    }
    TerminateProcess(GetCurrentProcess(), pInfo->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

// A failed check (checked indexing) in a child aborts: the supervisor is
// told so by the exit code.
void ChildAbortReport(int)
{
    if (g_pShared != NULL)
        g_pShared->dwCode = EXIT_ABORTED;
    TerminateProcess(GetCurrentProcess(), EXIT_ABORTED);
}

// Values that sit on the edges of the length fields of our records.
const uint32_t BOUNDARIES[] = {0, 1, 0xFFFFFFFFu, 0x7FFF, 0x8000, 0xFFFF, 0x7FFFFFFF, 0x80000000u, 2, 0x10000,
                               0xFF, 0x100, 20, 40};

void PutValue(Bytes& b, size_t nAt, uint32_t nValue, size_t nWidth)
{
    for (size_t k = 0; k < nWidth && nAt + k < b.size(); k++)
        b[nAt + k] = (BYTE)(nValue >> (8 * k));
}

// An offset weighted towards the start, where the headers lie.
size_t PickOffset(Rng& rng, size_t nSize)
{
    if (nSize == 0)
        return 0;
    if (rng.OneIn(2))
        return rng.Below(std::min<size_t>(nSize, 64));
    return rng.Below(nSize);
}

void MutateOnce(Bytes& b, const std::vector<Bytes>& seeds, Rng& rng)
{
    switch (rng.Below(11))
    {
    case 0: // bit flips
    {
        if (b.empty())
            break;
        const size_t n = 1 + rng.Below(4);
        for (size_t k = 0; k < n; k++)
            b[rng.Below(b.size())] ^= (BYTE)(1u << rng.Below(8));
        break;
    }
    case 1: // random bytes
    {
        if (b.empty())
            break;
        const size_t n = 1 + rng.Below(4);
        for (size_t k = 0; k < n; k++)
            b[PickOffset(rng, b.size())] = (BYTE)rng.Next();
        break;
    }
    case 2: // a length field overwritten with a boundary value
    case 3:
    {
        if (b.empty())
            break;
        static const size_t WIDTHS[] = {1, 2, 4};
        const size_t nWidth = WIDTHS[rng.Below(3)];
        size_t nAt = PickOffset(rng, b.size());
        if (rng.OneIn(2))
            nAt &= ~(nWidth - 1);   // aligned, as most fields are
        uint32_t nValue = BOUNDARIES[rng.Below(sizeof(BOUNDARIES) / sizeof(BOUNDARIES[0]))];
        if (rng.OneIn(4))
            nValue = (uint32_t)b.size() + (uint32_t)rng.Below(9) - 4;   // near the real length
        PutValue(b, nAt, nValue, nWidth);
        break;
    }
    case 4: // truncation
        if (!b.empty())
            b.resize(rng.OneIn(4) ? rng.Below(std::min<size_t>(b.size(), 32)) : rng.Below(b.size()));
        break;
    case 5: // splice with another seed
    {
        const Bytes& other = seeds[rng.Below(seeds.size())];
        const size_t nCut = rng.Below(b.size() + 1);
        const size_t nFrom = rng.Below(other.size() + 1);
        b.resize(nCut);
        b.insert(b.end(), other.begin() + nFrom, other.end());
        break;
    }
    case 6: // a part repeated
    {
        if (b.empty() || b.size() > (1u << 20))
            break;
        const size_t nFrom = rng.Below(b.size());
        const size_t nLength = 1 + rng.Below(std::min<size_t>(b.size() - nFrom, 512));
        const size_t nTimes = 1 + rng.Below(rng.OneIn(8) ? 64 : 4);
        const Bytes part(b.begin() + nFrom, b.begin() + nFrom + nLength);
        const size_t nAt = rng.Below(b.size() + 1);
        // The copies go in at once: one move of what follows, not one a copy.
        Bytes parts;
        parts.reserve(nLength * nTimes);
        for (size_t k = 0; k < nTimes; k++)
            parts.insert(parts.end(), part.begin(), part.end());
        b.insert(b.begin() + nAt, parts.begin(), parts.end());
        break;
    }
    case 7: // bytes inserted
    {
        const size_t n = 1 + rng.Below(16);
        const size_t nAt = rng.Below(b.size() + 1);
        Bytes more(n);
        for (BYTE& c : more)
            c = rng.OneIn(2) ? 0 : (BYTE)rng.Next();
        b.insert(b.begin() + nAt, more.begin(), more.end());
        break;
    }
    case 8: // bytes removed
    {
        if (b.empty())
            break;
        const size_t nAt = rng.Below(b.size());
        const size_t n = 1 + rng.Below(std::min<size_t>(b.size() - nAt, 16));
        b.erase(b.begin() + nAt, b.begin() + nAt + n);
        break;
    }
    case 9: // a run of one byte value
    {
        if (b.empty())
            break;
        const size_t nAt = rng.Below(b.size());
        const size_t n = 1 + rng.Below(std::min<size_t>(b.size() - nAt, 32));
        const BYTE c = rng.OneIn(2) ? (rng.OneIn(2) ? 0x00 : 0xFF) : (BYTE)rng.Next();
        memset(&b[nAt], c, n);
        break;
    }
    default: // a few bytes copied from elsewhere in the input
    {
        if (b.size() < 2)
            break;
        const size_t nFrom = rng.Below(b.size()), nTo = rng.Below(b.size());
        const size_t n = 1 + rng.Below(std::min(b.size() - nFrom, b.size() - nTo));
        memmove(&b[nTo], &b[nFrom], std::min<size_t>(n, 8));
        break;
    }
    }
}

std::string ExeFolder()
{
    char sz[MAX_PATH] = {};
    GetModuleFileNameA(NULL, sz, MAX_PATH);
    std::string s = sz;
    return s.substr(0, s.rfind('\\') + 1);
}

void MakeFolders(const std::string& strPath)
{
    for (size_t i = 3; i < strPath.size(); i++)
        if (strPath[i] == '\\')
            CreateDirectoryA(strPath.substr(0, i).c_str(), NULL);
    CreateDirectoryA(strPath.c_str(), NULL);
}

std::string Hex(DWORD dw)
{
    char sz[16];
    sprintf(sz, "%08lX", (unsigned long)dw);
    return sz;
}

const Target* g_pRunning = NULL;

void SetUpOnce(const Target& target)
{
    if (g_pRunning == &target)
        return;
    if (g_pRunning != NULL && g_pRunning->pfnTearDown != NULL)
        g_pRunning->pfnTearDown();
    g_pRunning = NULL;
    if (target.pfnSetUp != NULL)
        target.pfnSetUp();
    g_pRunning = &target;
}

// The input is handed to the target at the very end of a region that a
// page without access follows, so that a read one byte past the input
// faults at once.
const BYTE* GuardedCopy(const Bytes& input)
{
    static BYTE* s_pRegion = NULL;
    static size_t s_nRoom = 0;
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    const size_t nPage = info.dwPageSize;
    const size_t nNeed = (input.size() + nPage - 1) / nPage * nPage;
    if (s_pRegion == NULL || nNeed > s_nRoom)
    {
        if (s_pRegion != NULL)
            VirtualFree(s_pRegion, 0, MEM_RELEASE);
        s_nRoom = std::max<size_t>(nNeed, 1u << 20);
        s_pRegion = (BYTE*)VirtualAlloc(NULL, s_nRoom + nPage, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        DWORD dwOld = 0;
        if (s_pRegion == NULL || !VirtualProtect(s_pRegion + s_nRoom, nPage, PAGE_NOACCESS, &dwOld))
        {
            fprintf(stderr, "fuzz: no guarded region\n");
            ExitProcess(3);
        }
    }
    BYTE* p = s_pRegion + s_nRoom - input.size();
    if (!input.empty())
        memcpy(p, input.data(), input.size());
    return p;
}

bool g_bEveryRoad = false;
const uint64_t NO_INDEX = ~0ull;
uint64_t g_nInputIndex = NO_INDEX;

// Runs the target on one input (its number in the run, or NO_INDEX); false
// when a C++ exception came out of it. With bEveryRoad the input also takes
// the target's slow roads.
// The run log's lines of the inputs that keep off the disk road: counted in
// memory (see RunOne).
uint64_t g_nRunLogLines = 0;
void CountRunLogLine(const CString& strLine)
{
    g_nRunLogLines += strLine.IsEmpty() ? 0 : 1;
}

bool RunOne(const Target& target, const Bytes& input, bool bEveryRoad, uint64_t nIndex)
{
    g_bEveryRoad = bEveryRoad;
    g_nInputIndex = nIndex;
    // The run log's lines go to the file for the inputs of the disk road
    // and to memory for the others: the file's open, append and close cost
    // Wine more than most readers' whole input, and a refused input writes
    // a line of its own (its type and length) nearly every time.
    SetRunLogSink(AlsoThroughDisk(input.data(), input.size()) ? NULL : CountRunLogLine);
    try
    {
        target.pfnRun(GuardedCopy(input), input.size());
    }
    catch (...)
    {
        g_bEveryRoad = false;
        g_nInputIndex = NO_INDEX;
        return false;
    }
    g_bEveryRoad = false;
    g_nInputIndex = NO_INDEX;
    return true;
}

// Whether the heap checks of this process catch a write past a block of
// malloc and new: a block with one byte written past its end must make the
// heap unsound. The block is left in place (freeing it would report it) and
// mended after.
bool HeapChecksAreOn()
{
    HANDLE hHeap = CheckedHeapHandle();
    BYTE* p = (BYTE*)HeapAlloc(hHeap, 0, 13);
    if (p == NULL)
        return false;
    const BYTE cWas = p[13];
    p[13] ^= 0x5A;
    const bool bCaught = HeapValidate(hHeap, 0, p) == FALSE;
    p[13] = cWas;
    HeapFree(hHeap, 0, p);
    return bCaught;
}

// Switches Wine's heap checks on for the children of this executable: the
// image's global flags (tail and free checking, parameter validation), as
// WINEDEBUG=warn+heap does for a whole run.
void SwitchHeapChecksOnForChildren()
{
    static bool s_bDone = false;
    if (s_bDone)
        return;
    s_bDone = true;
    char szExe[MAX_PATH] = {};
    GetModuleFileNameA(NULL, szExe, MAX_PATH);
    const char* pszName = strrchr(szExe, '\\');
    pszName = pszName != NULL ? pszName + 1 : szExe;
    std::string strKey = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Image File Execution Options\\";
    strKey += pszName;
    HKEY hKey = NULL;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, strKey.c_str(), 0, NULL, 0, KEY_SET_VALUE, NULL, &hKey, NULL) !=
        ERROR_SUCCESS)
        return;
    // Tail and free checking: a write past a block or into a freed one is
    // found by the heap walk after the input (or after every --check-every
    // inputs, then traced to its input). Not parameter validation (0x40):
    // Wine then checks the block at every allocation and free, which made
    // the targets that allocate much four times slower and finds no damage
    // the walk does not.
    const DWORD dwFlags = 0x10 | 0x20;
    RegSetValueExA(hKey, "GlobalFlag", 0, REG_DWORD, (const BYTE*)&dwFlags, sizeof(dwFlags));
    RegCloseKey(hKey);
}

} // namespace

void FinishTarget()
{
    if (g_pRunning != NULL && g_pRunning->pfnTearDown != NULL)
        g_pRunning->pfnTearDown();
    g_pRunning = NULL;
}

TargetRegistration::TargetRegistration(const Target& target)
{
    Registry().push_back(target);
}

const std::vector<Target>& Targets()
{
    std::vector<Target>& targets = Registry();
    std::sort(targets.begin(), targets.end(),
              [](const Target& a, const Target& b) { return strcmp(a.pszName, b.pszName) < 0; });
    return targets;
}

const Target* FindTarget(const std::string& strName)
{
    for (const Target& target : Targets())
        if (strName == target.pszName)
            return &target;
    return NULL;
}

uint64_t Rng::Next()
{
    uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t HashText(const char* psz)
{
    uint64_t h = 1469598103934665603ull;
    for (; *psz; psz++)
        h = (h ^ (BYTE)*psz) * 1099511628211ull;
    return h;
}

Bytes MakeInput(const std::vector<Bytes>& seeds, uint64_t ullRunSeed, const char* pszTarget, uint64_t nIndex)
{
    if (seeds.empty())
        return Bytes();
    if (nIndex < seeds.size())
        return seeds[(size_t)nIndex];
    Rng rng(ullRunSeed ^ HashText(pszTarget) ^ (nIndex * 0xD1B54A32D192ED03ull));
    Bytes b = seeds[rng.Below(seeds.size())];
    const size_t nMutations = 1 + rng.Below(rng.OneIn(4) ? 8 : 3);
    for (size_t k = 0; k < nMutations; k++)
        MutateOnce(b, seeds, rng);
    if (b.size() > (4u << 20))
        b.resize(4u << 20);
    return b;
}

int TargetFigures::DistinctFailures() const
{
    std::set<std::string> kinds;
    for (const Failure& f : failures)
        kinds.insert(f.strKind + " " + f.strWhere);
    return (int)kinds.size();
}

bool HeapsAreSound()
{
    HANDLE heaps[256];
    DWORD n = GetProcessHeaps(256, heaps);
    if (n > 256)
        n = 256;
    for (DWORD i = 0; i < n; i++)
        if (!HeapValidate(heaps[i], 0, NULL))
            return false;
    return CheckedBlocksAreSound(stderr);
}

bool ReadBytes(const std::string& strPath, Bytes& bytes)
{
    bytes.clear();
    HANDLE h = CreateFileA(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD dwSize = GetFileSize(h, NULL);
    bytes.resize(dwSize);
    DWORD dwRead = 0;
    bool bOk = dwSize == 0 || (ReadFile(h, bytes.data(), dwSize, &dwRead, NULL) && dwRead == dwSize);
    CloseHandle(h);
    return bOk;
}

bool WriteBytes(const std::string& strPath, const Bytes& bytes)
{
    HANDLE h = CreateFileA(strPath.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD dwWritten = 0;
    bool bOk = bytes.empty() || (WriteFile(h, bytes.data(), (DWORD)bytes.size(), &dwWritten, NULL) &&
                                 dwWritten == bytes.size());
    CloseHandle(h);
    return bOk;
}

namespace {

// Waits for a child's end, watching its inputs through the shared page: a
// child slow to start on a loaded machine (a new process under Wine, the
// target's set-up) is not its first input hanging, though a start that
// never ends is; once it runs inputs, one that runs longer than dwHangMs
// ends it (true: a hang). pfnLook is given the child's next input at every
// look.
bool WatchChild(HANDLE hProcess, const SharedState& shared, DWORD dwHangMs, const std::function<void(LONG)>& pfnLook)
{
    LONG nWatched = shared.nCurrent, nWatchedNext = shared.nNext;
    DWORD dwSince = GetTickCount();
    bool bStarted = false;
    while (WaitForSingleObject(hProcess, 50) == WAIT_TIMEOUT)
    {
        const LONG nNow = shared.nCurrent, nNowNext = shared.nNext;
        if (!bStarted)
        {
            if (shared.bStarted != 0)
            {
                bStarted = true;
                dwSince = GetTickCount();
            }
            else if (GetTickCount() - dwSince <= std::max<DWORD>(dwHangMs, START_LIMIT_MS))
                continue;
        }
        pfnLook(nNowNext);
        if (nNow != nWatched || nNowNext != nWatchedNext)
        {
            nWatched = nNow;
            nWatchedNext = nNowNext;
            dwSince = GetTickCount();
        }
        else if (nNowNext <= nNow && GetTickCount() - dwSince > dwHangMs)
        {
            TerminateProcess(hProcess, 0xE0F0F003);
            WaitForSingleObject(hProcess, INFINITE);
            return true;
        }
    }
    return false;
}

} // namespace

int RunChild(int argc, char** argv)
{
    std::string strTarget, strShared;
    uint64_t ullSeed = 0;
    LONG nFrom = 0, nTo = 0, nCheckEvery = 1;
    DWORD dwDeadline = 0;
    for (int i = 1; i + 1 < argc; i++)
    {
        const std::string a = argv[i];
        if (a == "--target")
            strTarget = argv[++i];
        else if (a == "--seed")
            ullSeed = _strtoui64(argv[++i], NULL, 10);
        else if (a == "--from")
            nFrom = strtol(argv[++i], NULL, 10);
        else if (a == "--to")
            nTo = strtol(argv[++i], NULL, 10);
        else if (a == "--deadline")
            dwDeadline = strtoul(argv[++i], NULL, 10);
        else if (a == "--shared")
            strShared = argv[++i];
        else if (a == "--check-every")
            nCheckEvery = strtol(argv[++i], NULL, 10);
    }
    const Target* pTarget = FindTarget(strTarget);
    HANDLE hMap = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, strShared.c_str());
    if (pTarget == NULL || hMap == NULL)
        return 2;
    g_pShared = (SharedState*)MapViewOfFile(hMap, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(SharedState));
    if (g_pShared == NULL)
        return 2;
    SetUnhandledExceptionFilter(ChildCrashFilter);
    g_pShared->bHeapChecked = HeapChecksAreOn() ? 1 : 0;

    std::vector<Bytes> seeds;
    pTarget->pfnSeeds(seeds);
    SetUpOnce(*pTarget);
    InterlockedExchange(&g_pShared->nSound, nFrom);
    InterlockedExchange(&g_pShared->bStarted, 1);
    for (LONG i = nFrom; i < nTo; i++)
    {
        // Every child runs at least one input, however late it started.
        if (dwDeadline != 0 && i > nFrom && (LONG)(GetTickCount() - dwDeadline) >= 0)
        {
            if (!HeapsAreSound())
                TerminateProcess(GetCurrentProcess(), EXIT_HEAP_DAMAGED);
            break;
        }
        InterlockedExchange(&g_pShared->nCurrent, i);
        const Bytes input = MakeInput(seeds, ullSeed, pTarget->pszName, (uint64_t)i);
        if (!RunOne(*pTarget, input, (size_t)i < seeds.size(), (uint64_t)i))
        {
            g_pShared->dwCode = EXIT_CPP_EXCEPTION;
            TerminateProcess(GetCurrentProcess(), EXIT_CPP_EXCEPTION);
        }
        // The heap is checked after every input, or after every nCheckEvery
        // and the last: the supervisor then looks for the input that
        // damaged it among those since the last check.
        if (nCheckEvery <= 1 || (i - nFrom + 1) % nCheckEvery == 0 || i + 1 == nTo)
        {
            if (!HeapsAreSound())
                TerminateProcess(GetCurrentProcess(), EXIT_HEAP_DAMAGED);
            InterlockedExchange(&g_pShared->nSound, i + 1);
        }
        InterlockedExchange(&g_pShared->nNext, i + 1);
    }
    if (!HeapsAreSound())
        TerminateProcess(GetCurrentProcess(), EXIT_HEAP_DAMAGED);
    FinishTarget();
    InterlockedExchange(&g_pShared->bFinished, 1);
    return 0;
}

TargetFigures RunSupervised(const Target& target, const RunOptions& options)
{
    TargetFigures figures;
    figures.strTarget = target.pszName;
    SetUnhandledExceptionFilter(OwnCrashReport);
    signal(SIGABRT, OwnAbortReport);
    CheckOwnHeap("before making the seeds of", target.pszName);
    NoteDoing("making the seeds of", target.pszName, 0);
    SwitchHeapChecksOnForChildren();
    std::vector<Bytes> seeds;
    target.pfnSeeds(seeds);
    CheckOwnHeap("after making the seeds of", target.pszName);

    char szExe[MAX_PATH] = {};
    GetModuleFileNameA(NULL, szExe, MAX_PATH);
    const std::string strOut =
        (options.strOutFolder.empty() ? ExeFolder() + "fuzz-failures\\" : options.strOutFolder) + target.pszName;
    const DWORD dwDeadline = options.dwSeconds != 0 ? GetTickCount() + options.dwSeconds * 1000 : 0;
    const LONG nEnd = options.nBudget != 0 ? (LONG)std::min<uint64_t>(options.nBudget, 0x7FFFFFFF) : 0x7FFFFFFF;
    LONG nNext = 0;
    LONG nFurthest = 0;          // inputs below it have run
    LONG nSearchEnd = -1;        // while the damaging input is looked for: the last input that may be it
    DWORD dwReported = GetTickCount();
    bool bHeapChecked = true;
    while (nNext < nEnd)
    {
        if (dwDeadline != 0 && nSearchEnd < 0 && (LONG)(GetTickCount() - dwDeadline) >= 0)
            break;
        char szShared[64];
        static LONG s_nShared = 0;
        sprintf(szShared, "TorquFuzz_%lu_%ld", GetCurrentProcessId(), InterlockedIncrement(&s_nShared));
        HANDLE hMap = CreateFileMappingA(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, sizeof(SharedState), szShared);
        SharedState* pShared = hMap ? (SharedState*)MapViewOfFile(hMap, FILE_MAP_ALL_ACCESS, 0, 0, 0) : NULL;
        if (pShared == NULL)
        {
            fprintf(stderr, "fuzz: no page shared with a child (error %lu)\n", GetLastError());
            if (hMap != NULL)
                CloseHandle(hMap);
            break;
        }
        memset((void*)pShared, 0, sizeof(*pShared));
        pShared->nCurrent = nNext;
        pShared->nNext = nNext;
        const bool bSearching = nSearchEnd >= 0;
        NoteDoing("supervising the children of", target.pszName, (unsigned long)nNext);
        char szCommand[1024];
        sprintf(szCommand,
                "\"%s\" --child --target %s --seed %llu --from %ld --to %ld --deadline %lu --shared %s --check-every %ld",
                szExe, target.pszName, (unsigned long long)options.ullSeed, nNext, bSearching ? nSearchEnd + 1 : nEnd,
                bSearching ? 0ul : (unsigned long)dwDeadline, szShared, bSearching ? 1l : (long)options.nCheckEvery);
        STARTUPINFOA si = {};
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi = {};
        if (!CreateProcessA(szExe, szCommand, NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi))
        {
            fprintf(stderr, "fuzz: cannot start a child (error %lu)\n", GetLastError());
            UnmapViewOfFile(pShared);
            CloseHandle(hMap);
            break;
        }
        const bool bHang = WatchChild(pi.hProcess, *pShared, options.dwHangMs, [&](LONG nNowNext) {
            if (!options.bQuiet && GetTickCount() - dwReported >= 60000)
            {
                dwReported = GetTickCount();
                fprintf(stdout, "fuzz: %s: %ld inputs so far, %u failures\n", target.pszName, nNowNext,
                        (unsigned)figures.failures.size());
                fflush(stdout);
            }
        });
        DWORD dwExit = 0;
        GetExitCodeProcess(pi.hProcess, &dwExit);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        bHeapChecked = bHeapChecked && pShared->bHeapChecked != 0;
        LONG nFailed = pShared->nCurrent;
        const LONG nDone = pShared->nNext;
        const LONG nSound = pShared->nSound;
        const bool bFinished = pShared->bFinished != 0;
        const DWORD dwCode = pShared->dwCode, dwOffset = pShared->dwOffset;
        UnmapViewOfFile(pShared);
        CloseHandle(hMap);
        nFurthest = std::max(nFurthest, nDone);
        if (!bHang && dwExit == 0 && bFinished)
        {
            nNext = nDone;
            if (!bSearching)
                break;   // budget or time spent
            // The damage did not come again input by input: it is counted
            // at the input after which it was found.
            nFailed = nSearchEnd;
            nSearchEnd = -1;
            dwExit = EXIT_HEAP_DAMAGED;
        }
        else if (!bHang && dwExit == EXIT_HEAP_DAMAGED && !bSearching && nSound < nFailed)
        {
            // Found at a check after several inputs: they run again one by
            // one, with the heap checked after each.
            nSearchEnd = nFailed;
            nNext = nSound;
            continue;
        }
        if (!bHang && dwExit == 2 && nDone == nNext)
        {
            fprintf(stderr, "fuzz: the child of %s could not start its run\n", target.pszName);
            break;
        }
        Failure failure;
        failure.nIndex = (uint64_t)nFailed;
        if (bHang)
        {
            failure.strKind = "hang";
            figures.nHangs++;
        }
        else if (dwExit == EXIT_HEAP_DAMAGED)
        {
            failure.strKind = "heap";
            figures.nHeapErrors++;
        }
        else
        {
            failure.strKind = "crash";
            failure.strWhere = dwExit == EXIT_CPP_EXCEPTION ? std::string("C++ exception")
                                                            : Hex(dwCode != 0 ? dwCode : dwExit) + "@" + Hex(dwOffset);
            figures.nCrashes++;
        }
        nFurthest = std::max(nFurthest, nFailed + 1);
        MakeFolders(strOut);
        char szName[64];
        sprintf(szName, "\\%s-%ld.bin", failure.strKind.c_str(), nFailed);
        failure.strFile = strOut + szName;
        WriteBytes(failure.strFile, MakeInput(seeds, options.ullSeed, target.pszName, (uint64_t)nFailed));
        if (!options.bQuiet)
            fprintf(stdout, "fuzz: %s: %s %s at input %ld, saved as %s\n", target.pszName, failure.strKind.c_str(),
                    failure.strWhere.c_str(), nFailed, failure.strFile.c_str());
        figures.failures.push_back(failure);
        nNext = nFailed + 1;
        if (nSearchEnd >= 0 && (failure.strKind == "heap" || nNext > nSearchEnd))
            nSearchEnd = -1;   // found (or the range is done)
        if (figures.failures.size() >= 50)
            break;   // enough to mend for now
    }
    figures.nInputs = (uint64_t)nFurthest;
    CheckOwnHeap("after supervising the children of", target.pszName);
    NoteDoing("having supervised", target.pszName, (unsigned long)nFurthest);
    if (!bHeapChecked)
        fprintf(stdout, "fuzz: %s: the heap checks were off in a child (set WINEDEBUG=warn+heap)\n",
                target.pszName);
    return figures;
}

bool InputTakesEveryRoad()
{
    return g_bEveryRoad;
}

bool RunningInputIndex(uint64_t& nIndex)
{
    nIndex = g_nInputIndex;
    return g_nInputIndex != NO_INDEX;
}

namespace {

// Runs a saved input in this process, the heap checked after it.
int ReplayHere(const Target& target, const Bytes& input, std::string& strReport)
{
    NoteDoing("replaying a saved input of", target.pszName, (unsigned long)input.size());
    SetUpOnce(target);
    if (!RunOne(target, input, true, NO_INDEX))
    {
        strReport = "a C++ exception came out of the target";
        return 1;
    }
    if (!HeapsAreSound())
    {
        strReport = "the heap is damaged";
        return 1;
    }
    strReport = HeapChecksAreOn() ? "ok (heap checked)" : "ok (heap checks off: set WINEDEBUG=warn+heap)";
    NoteDoing("having replayed a saved input of", target.pszName, (unsigned long)input.size());
    return 0;
}

} // namespace

int ReplayInput(const Target& target, const Bytes& input, std::string& strReport)
{
    SetUnhandledExceptionFilter(OwnCrashReport);
    signal(SIGABRT, OwnAbortReport);
    return ReplayHere(target, input, strReport);
}

// Replaying saved cases in children: the supervisor writes the cases to a
// list file (a line of target, tab, file each), the child runs them from the
// shared state's nNext on, marking each as it starts (nCurrent) and ends.
namespace {

bool WriteCaseList(const std::string& strPath, const std::vector<SavedCase>& cases)
{
    std::string strText;
    for (const SavedCase& c : cases)
        strText += c.strTarget + "\t" + c.strFile + "\n";
    return WriteBytes(strPath, Bytes(strText.begin(), strText.end()));
}

bool ReadCaseList(const std::string& strPath, std::vector<SavedCase>& cases)
{
    Bytes text;
    if (!ReadBytes(strPath, text))
        return false;
    std::string strLine;
    for (BYTE c : text)
    {
        if (c != '\n')
        {
            strLine += (char)c;
            continue;
        }
        const size_t nTab = strLine.find('\t');
        if (nTab == std::string::npos)
            return false;
        cases.push_back(SavedCase{strLine.substr(0, nTab), strLine.substr(nTab + 1)});
        strLine.clear();
    }
    return true;
}

} // namespace

int RunReplayChild(int argc, char** argv)
{
    std::string strShared, strList;
    for (int i = 1; i + 1 < argc; i++)
    {
        const std::string a = argv[i];
        if (a == "--shared")
            strShared = argv[++i];
        else if (a == "--list")
            strList = argv[++i];
    }
    HANDLE hMap = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, strShared.c_str());
    if (hMap == NULL)
        return 2;
    g_pShared = (SharedState*)MapViewOfFile(hMap, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(SharedState));
    std::vector<SavedCase> cases;
    if (g_pShared == NULL || !ReadCaseList(strList, cases))
        return 2;
    SetUnhandledExceptionFilter(ReplayChildCrash);
    signal(SIGABRT, ChildAbortReport);
    g_pShared->bHeapChecked = HeapChecksAreOn() ? 1 : 0;
    InterlockedExchange(&g_pShared->bStarted, 1);
    for (LONG i = g_pShared->nNext; i < (LONG)cases.size(); i++)
    {
        InterlockedExchange(&g_pShared->nCurrent, i);
        const Target* pTarget = FindTarget(cases[i].strTarget);
        Bytes input;
        std::string strReport;
        if (pTarget == NULL)
            strReport = "no target of this name (tools/fuzz --list names them)";
        else if (!ReadBytes(cases[i].strFile, input))
            strReport = "the file cannot be read";
        else if (ReplayHere(*pTarget, input, strReport) == 0)
        {
            InterlockedExchange(&g_pShared->nNext, i + 1);
            continue;
        }
        lstrcpynA(g_pShared->szReport, strReport.c_str(), sizeof(g_pShared->szReport));
        TerminateProcess(GetCurrentProcess(), EXIT_CASE_FAILED);
    }
    FinishTarget();
    InterlockedExchange(&g_pShared->bFinished, 1);
    return 0;
}

std::vector<CaseResult> ReplaySupervised(const std::vector<SavedCase>& cases, DWORD dwLimitMs)
{
    // The children replay under the heap checks, as the fuzzing children run.
    SwitchHeapChecksOnForChildren();
    std::vector<CaseResult> results;
    for (const SavedCase& c : cases)
        results.push_back(CaseResult{c, false, "not run"});
    char szExe[MAX_PATH] = {}, szTemp[MAX_PATH] = {}, szList[MAX_PATH] = {};
    GetModuleFileNameA(NULL, szExe, MAX_PATH);
    GetTempPathA(MAX_PATH, szTemp);
    if (cases.empty() || GetTempFileNameA(szTemp, "fzr", 0, szList) == 0 || !WriteCaseList(szList, cases))
    {
        for (CaseResult& r : results)
            r.strReport = "the list of cases could not be written";
        return results;
    }
    LONG nNext = 0;
    while (nNext < (LONG)cases.size())
    {
        char szShared[64];
        static LONG s_nShared = 0;
        sprintf(szShared, "TorquReplay_%lu_%ld", GetCurrentProcessId(), InterlockedIncrement(&s_nShared));
        HANDLE hMap = CreateFileMappingA(INVALID_HANDLE_VALUE, NULL, PAGE_READWRITE, 0, sizeof(SharedState), szShared);
        SharedState* pShared = hMap ? (SharedState*)MapViewOfFile(hMap, FILE_MAP_ALL_ACCESS, 0, 0, 0) : NULL;
        char szCommand[MAX_PATH * 2 + 128];
        sprintf(szCommand, "\"%s\" --replay-child --shared %s --list \"%s\"", szExe, szShared, szList);
        STARTUPINFOA si = {};
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi = {};
        if (pShared != NULL)
        {
            memset((void*)pShared, 0, sizeof(*pShared));
            pShared->nCurrent = pShared->nNext = nNext;
        }
        if (pShared == NULL || !CreateProcessA(szExe, szCommand, NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi))
        {
            for (LONG i = nNext; i < (LONG)cases.size(); i++)
                results[i].strReport = "no child could be started to replay it (error " +
                                       std::to_string(GetLastError()) + ")";
            if (pShared != NULL)
                UnmapViewOfFile(pShared);
            if (hMap != NULL)
                CloseHandle(hMap);
            break;
        }
        const bool bHang = WatchChild(pi.hProcess, *pShared, dwLimitMs, [](LONG) {});
        DWORD dwExit = 0;
        GetExitCodeProcess(pi.hProcess, &dwExit);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
        const LONG nDone = pShared->nNext, nFailed = pShared->nCurrent;
        const bool bStarted = pShared->bStarted != 0;
        for (LONG i = nNext; i < nDone; i++)
        {
            results[i].bPassed = true;
            results[i].strReport =
                pShared->bHeapChecked != 0 ? "ok (heap checked)" : "ok (heap checks off: set WINEDEBUG=warn+heap)";
        }
        const bool bFinished = pShared->bFinished != 0;
        char szWhy[320];
        if (bHang)
            sprintf(szWhy, "no end within %lu ms (a hang)", (unsigned long)dwLimitMs);
        else if (dwExit == EXIT_CASE_FAILED)
            lstrcpynA(szWhy, (const char*)pShared->szReport, sizeof(szWhy));
        else if (dwExit == EXIT_ABORTED || dwExit == 3)
            sprintf(szWhy, "aborted (a failed check)");
        else if (pShared->szReport[0] != '\0')
            lstrcpynA(szWhy, (const char*)pShared->szReport, sizeof(szWhy));
        else if (!bStarted)
            sprintf(szWhy, "the replaying child did not start (exit code %08lX)", (unsigned long)dwExit);
        else
            sprintf(szWhy, "the replaying child ended with code %08lX", (unsigned long)dwExit);
        UnmapViewOfFile(pShared);
        CloseHandle(hMap);
        if (!bHang && dwExit == 0 && bFinished)
            break;
        if (!bStarted)
        {
            for (LONG i = nNext; i < (LONG)cases.size(); i++)
                results[i].strReport = szWhy;
            break;
        }
        // A fault after the case's end (the target's tear-down) is its case's.
        results[nFailed].bPassed = false;
        results[nFailed].strReport = nDone > nFailed ? std::string("after its end: ") + szWhy : std::string(szWhy);
        nNext = std::max(nDone, nFailed + 1);
    }
    DeleteFileA(szList);
    return results;
}

void PrintFigures(const std::vector<TargetFigures>& figures, FILE* pOut)
{
    fprintf(pOut, "%-22s %12s %8s %6s %12s %9s\n", "target", "inputs", "crashes", "hangs", "heap errors",
            "distinct");
    for (const TargetFigures& f : figures)
        fprintf(pOut, "%-22s %12llu %8d %6d %12d %9d\n", f.strTarget.c_str(), (unsigned long long)f.nInputs,
                f.nCrashes, f.nHangs, f.nHeapErrors, f.DistinctFailures());
    fflush(pOut);
}


void ProfileTarget(const Target& target, const RunOptions& options, FILE* pOut)
{
    std::vector<Bytes> seeds;
    target.pfnSeeds(seeds);
    LARGE_INTEGER freq, t0, t1;
    QueryPerformanceFrequency(&freq);
    auto Micro = [&freq](LONGLONG n) { return (double)n * 1e6 / (double)freq.QuadPart; };
    QueryPerformanceCounter(&t0);
    SetUpOnce(target);
    QueryPerformanceCounter(&t1);
    const double dSetUp = Micro(t1.QuadPart - t0.QuadPart);
    const uint64_t nEnd = options.nBudget != 0 ? options.nBudget : ~0ull;
    const DWORD dwStart = GetTickCount();
    struct Timed
    {
        double dMicro;
        uint64_t nIndex;
        size_t nSize;
    };
    std::vector<Timed> times;
    double dSeeds = 0, dMutated = 0, dChecks = 0;
    // The processor time of this thread as well: on a busy machine the
    // clock also counts the time other processes had the core.
    auto ThreadMicro = []() {
        FILETIME ftCreated, ftExited, ftKernel, ftUser;
        if (!GetThreadTimes(GetCurrentThread(), &ftCreated, &ftExited, &ftKernel, &ftUser))
            return 0.0;
        const ULONGLONG n = (((ULONGLONG)ftKernel.dwHighDateTime << 32) | ftKernel.dwLowDateTime) +
                            (((ULONGLONG)ftUser.dwHighDateTime << 32) | ftUser.dwLowDateTime);
        return (double)n / 10.0;
    };
    double dThreadAtSeedsEnd = -1;
    LARGE_INTEGER tMutated = {}, tEnd = {};
    uint64_t i = 0;
    for (; i < nEnd; i++)
    {
        if (options.dwSeconds != 0 && i >= seeds.size() && GetTickCount() - dwStart >= options.dwSeconds * 1000)
            break;
        if (i == seeds.size())
        {
            dThreadAtSeedsEnd = ThreadMicro();
            QueryPerformanceCounter(&tMutated);
        }
        const Bytes input = MakeInput(seeds, options.ullSeed, target.pszName, i);
        QueryPerformanceCounter(&t0);
        RunOne(target, input, i < seeds.size(), i);
        QueryPerformanceCounter(&t1);
        const double d = Micro(t1.QuadPart - t0.QuadPart);
        (i < seeds.size() ? dSeeds : dMutated) += d;
        if (i >= seeds.size())
            times.push_back(Timed{d, i, input.size()});
        if ((i + 1) % (uint64_t)std::max(1L, options.nCheckEvery) == 0)
        {
            QueryPerformanceCounter(&t0);
            HeapsAreSound();
            QueryPerformanceCounter(&t1);
            dChecks += Micro(t1.QuadPart - t0.QuadPart);
        }
    }
    const double dThread = dThreadAtSeedsEnd >= 0 ? ThreadMicro() - dThreadAtSeedsEnd : 0;
    QueryPerformanceCounter(&tEnd);
    const double dLoop = dThreadAtSeedsEnd >= 0 ? Micro(tEnd.QuadPart - tMutated.QuadPart) : 0;
    FinishTarget();
    std::sort(times.begin(), times.end(), [](const Timed& a, const Timed& b) { return a.dMicro > b.dMicro; });
    const size_t nMutated = times.size();
    double dTop = 0;
    for (size_t k = 0; k < nMutated && k < nMutated / 100 + 1; k++)
        dTop += times[k].dMicro;
    // The rates count everything a child does per input: making it, the
    // target's run and the heap checks.
    fprintf(pOut, "profile %s: set-up %.0f us; %llu seeds %.0f us; %llu mutated inputs, %.0f a second (%.0f a second "
                  "of this thread's processor time): the target's runs %.0f us, the heap checks %.0f us, the rest "
                  "(making the inputs) %.0f us; median run %.1f us, the slowest 1%% %.0f%% of the runs' time\n",
            target.pszName, dSetUp, (unsigned long long)std::min<uint64_t>(i, seeds.size()), dSeeds,
            (unsigned long long)nMutated, dLoop > 0 ? nMutated * 1e6 / dLoop : 0.0,
            dThread > 0 ? nMutated * 1e6 / dThread : 0.0, dMutated, dChecks, std::max(0.0, dLoop - dMutated - dChecks),
            nMutated ? times[nMutated / 2].dMicro : 0.0, dMutated > 0 ? 100.0 * dTop / dMutated : 0.0);
    for (size_t k = 0; k < nMutated && k < 8; k++)
        fprintf(pOut, "  input %llu, %u bytes: %.0f us\n", (unsigned long long)times[k].nIndex,
                (unsigned)times[k].nSize, times[k].dMicro);
    // The three slowest inputs are kept beside the failing ones, to be run again.
    for (size_t k = 0; k < nMutated && k < 3 && !options.strOutFolder.empty(); k++)
    {
        const std::string strFolder = options.strOutFolder + target.pszName;
        MakeFolders(strFolder);
        char szName[64];
        sprintf(szName, "\\slow-%llu.bin", (unsigned long long)times[k].nIndex);
        WriteBytes(strFolder + szName, MakeInput(seeds, options.ullSeed, target.pszName, times[k].nIndex));
        fprintf(pOut, "  saved as %s%s\n", strFolder.c_str(), szName);
    }
    fflush(pOut);
}


// The next target of a queue shared by fuzzers running side by side: the
// file holds the number of targets taken so far, read and counted up under
// a lock of the file. ~0u when the file cannot be used.
unsigned TakeFromQueue(const std::string& strQueue)
{
    HANDLE h = INVALID_HANDLE_VALUE;
    for (int nTry = 0; nTry < 200 && h == INVALID_HANDLE_VALUE; nTry++)
    {
        h = CreateFileA(strQueue.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                        OPEN_ALWAYS, 0, NULL);
        if (h == INVALID_HANDLE_VALUE)
            Sleep(10);
    }
    if (h == INVALID_HANDLE_VALUE)
        return ~0u;
    OVERLAPPED at = {};
    if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK, 0, sizeof(DWORD), 0, &at))
    {
        CloseHandle(h);
        return ~0u;
    }
    DWORD dwTaken = 0, dwRead = 0, dwWritten = 0;
    SetFilePointer(h, 0, NULL, FILE_BEGIN);
    if (!ReadFile(h, &dwTaken, sizeof(dwTaken), &dwRead, NULL) || dwRead != sizeof(dwTaken))
        dwTaken = 0;
    const DWORD dwNext = dwTaken + 1;
    SetFilePointer(h, 0, NULL, FILE_BEGIN);
    const bool bWritten = WriteFile(h, &dwNext, sizeof(dwNext), &dwWritten, NULL) && dwWritten == sizeof(dwNext);
    FlushFileBuffers(h);
    UnlockFileEx(h, 0, sizeof(DWORD), 0, &at);
    CloseHandle(h);
    return bWritten ? (unsigned)dwTaken : ~0u;
}

}
