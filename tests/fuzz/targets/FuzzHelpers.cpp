#include "FuzzHelpers.h"
#include "support/TestFiles.h"
#include <cstring>

namespace fuzz {

std::string TestDataFolder()
{
    char szData[1024] = {};
    DWORD n = GetEnvironmentVariableA("TORQU_TEST_DATA", szData, sizeof(szData));
    if (n == 0 || n >= sizeof(szData))
        return "";
    std::string strPath = szData;
    if (!strPath.empty() && strPath[0] == '/')
        strPath = "Z:" + strPath;   // Wine's drive of the Unix root
    for (char& c : strPath)
        if (c == '/')
            c = '\\';
    if (strPath.back() != '\\')
        strPath += '\\';
    return strPath;
}

bool ReadTestFixture(const char* pszRelative, Bytes& bytes)
{
    const std::string strData = TestDataFolder();
    if (strData.empty())
        return false;
    // TORQU_TEST_DATA is tests\fuzz\targets\: the tests' folder is two up.
    std::string strPath = strData + "..\\..\\" + pszRelative;
    for (char& c : strPath)
        if (c == '/')
            c = '\\';
    return ReadBytes(strPath, bytes);
}

void AddFixtureSeed(std::vector<Bytes>& seeds, const char* pszRelative)
{
    Bytes bytes;
    if (ReadTestFixture(pszRelative, bytes) && !bytes.empty())
        seeds.push_back(bytes);
}

namespace {

// One input in nShare of a run, chosen by its bytes and its number in the
// run (the seeds and the saved inputs replayed, all of them), or every
// input when the environment variable is set.
bool InputOfShare(const BYTE* pData, size_t nSize, uint64_t nShare, uint64_t nSalt, const bool& bEveryInput)
{
    if (InputTakesEveryRoad() || bEveryInput)
        return true;
    // The bytes taken four at a time: a 64-bit multiplication is three on
    // the 32-bit build, and every input is hashed twice (the engine's run
    // log and the target's own road).
    uint64_t h = 1469598103934665603ull ^ nSize ^ nSalt;
    size_t i = 0;
    for (; i + 4 <= nSize; i += 4)
    {
        uint32_t nWord;
        memcpy(&nWord, pData + i, 4);
        h = (h ^ nWord) * 1099511628211ull;
    }
    for (; i < nSize; i++)
        h = (h ^ pData[i]) * 1099511628211ull;
    // With the input's number in its run: a short input that mutations
    // make again and again (a seed cut to two bytes) would otherwise take
    // the slow road every time it comes. The run that traces an input
    // again gives it the same number.
    uint64_t nIndex = 0;
    if (RunningInputIndex(nIndex))
    {
        h ^= nIndex * 0x9E3779B97F4A7C15ull;
        h = (h ^ (h >> 31)) * 0xBF58476D1CE4E5B9ull;
    }
    return (h >> 32) % nShare == 0;
}

} // namespace

bool AlsoThroughDisk(const BYTE* pData, size_t nSize)
{
    // TORQU_FUZZ_EVERY_INPUT_ON_DISK=1 sends every input down the disk road
    // (slow): for a long check of what the memory road stands in for.
    static const bool s_bEveryInput = GetEnvironmentVariableA("TORQU_FUZZ_EVERY_INPUT_ON_DISK", NULL, 0) > 0;
    return InputOfShare(pData, nSize, DISK_ROAD_SHARE, 0, s_bEveryInput);
}

bool AlsoPainted(const BYTE* pData, size_t nSize)
{
    static const bool s_bEveryInput = GetEnvironmentVariableA("TORQU_FUZZ_PAINT_EVERY_INPUT", NULL, 0) > 0;
    // A salt of its own: the painted inputs are not those of the disk road.
    return InputOfShare(pData, nSize, PAINT_SHARE, 0x5041494E54ull, s_bEveryInput);
}

std::string MakeWorkFolder(const char* pszTag)
{
    return testsupport::MakeTempFolder(pszTag);
}

std::string MakeFastWorkFolder(const char* pszTag)
{
    static const std::string s_strRoot = []() -> std::string {
        const DWORD dw = GetFileAttributesA("Z:\\dev\\shm\\");
        if (dw == INVALID_FILE_ATTRIBUTES || (dw & FILE_ATTRIBUTE_DIRECTORY) == 0)
            return "";
        const std::string strRoot = "Z:\\dev\\shm\\torqu-fuzz\\";
        CreateDirectoryA(strRoot.c_str(), NULL);
        const DWORD dwRoot = GetFileAttributesA(strRoot.c_str());
        return dwRoot != INVALID_FILE_ATTRIBUTES && (dwRoot & FILE_ATTRIBUTE_DIRECTORY) != 0 ? strRoot : "";
    }();
    // Process ids are counted by each Wine server: the name also carries the
    // prefix's mark, so that runs of other prefixes (other checkouts, test
    // groups on a desktop of their own) never take or remove each other's
    // folders in the shared memory folder.
    static const DWORD s_dwPrefixMark = [] {
        char szPrefix[MAX_PATH * 2] = "";
        const DWORD n = GetEnvironmentVariableA("WINEPREFIX", szPrefix, sizeof(szPrefix));
        DWORD dwHash = 2166136261u;
        for (DWORD i = 0; i < n && i < sizeof(szPrefix); ++i)
            dwHash = (dwHash ^ (BYTE)szPrefix[i]) * 16777619u;
        return dwHash;
    }();
    if (!s_strRoot.empty())
    {
        static LONG s_nCount = 0;
        char szName[MAX_PATH + 64];
        wsprintfA(szName, "%s%s_%08lx_%lu_%ld\\", s_strRoot.c_str(), pszTag, (unsigned long)s_dwPrefixMark,
                  GetCurrentProcessId(), InterlockedIncrement(&s_nCount));
        const std::string strFolder = szName;
        // A folder of an earlier run of this prefix with the same process id
        // goes first.
        testsupport::RemoveFolderTree(strFolder);
        if (CreateDirectoryA(strFolder.c_str(), NULL))
            return strFolder;
    }
    return MakeWorkFolder(pszTag);
}

void RemoveWorkFolder(const std::string& strFolder)
{
    testsupport::RemoveFolderTree(strFolder);
}

}
