/*
 * Rebuilds the process list from the registry's performance data. Refresh reads the table of
 * counter names, finds in it the indexes of the process object and its id counter, queries that
 * object into a growing buffer, and appends the parsed processes. The list is cleared first, so a
 * failure at any step leaves it empty and returns FALSE.
 */
#include "base/PerfDataProcessList.h"
#include "base/PerfProcessData.h"
#include "base/RunLog.h"
#include <vector>

namespace {

const DWORD FIRST_SIZE = 51200;
const DWORD GROWTH = 25600;
const DWORD MAX_SIZE = 16 * 1024 * 1024;

} // namespace

BOOL CPerfDataProcessList::Refresh()
{
    Clear();
    CString strKey;
    // The format makes "009" of 9, the key of the English names, which the search for "Process"
    // depends on.
    strKey.Format("%s\\%03x", "software\\microsoft\\windows nt\\currentversion\\perflib", 9);
    HKEY hKey = NULL;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, strKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
    {
        WriteRunLog("RegOpenKeyEx() failed");
        return FALSE;
    }
    DWORD dwSize = 0;
    DWORD dwType = 0;
    BOOL bOk = FALSE;
    if (::RegQueryValueExA(hKey, "Counters", NULL, &dwType, NULL, &dwSize) == ERROR_SUCCESS && dwSize > 0 &&
        dwSize < MAX_SIZE)
    {
        // The two extra zero bytes end the text even if the stored value lacks its terminators.
        std::vector<char> names(dwSize + 2, '\0');
        if (::RegQueryValueExA(hKey, "Counters", NULL, &dwType, (BYTE*)names.data(), &dwSize) == ERROR_SUCCESS)
        {
            CString strObject;
            DWORD dwIdIndex = 0;
            if (FindPerfProcessIndexes(names.data(), dwSize, strObject, dwIdIndex))
            {
                std::vector<BYTE> data(FIRST_SIZE);
                LONG lResult;
                for (;;)
                {
                    // Set anew on each pass, because the call overwrites it, and for performance
                    // data it holds no usable size after ERROR_MORE_DATA; hence the growth in
                    // fixed steps.
                    DWORD dwData = (DWORD)data.size();
                    lResult = ::RegQueryValueExA(HKEY_PERFORMANCE_DATA, strObject, NULL, &dwType, data.data(), &dwData);
                    if (lResult != ERROR_MORE_DATA || data.size() + GROWTH > MAX_SIZE)
                    {
                        // Cut to the bytes filled in, so that the parser's bounds checks go by
                        // real data.
                        data.resize(lResult == ERROR_SUCCESS ? dwData : 0);
                        break;
                    }
                    data.resize(data.size() + GROWTH);
                }
                std::vector<std::pair<DWORD, std::string>> processes;
                if (lResult == ERROR_SUCCESS && ReadPerfProcesses(data.data(), data.size(), dwIdIndex, processes))
                {
                    for (const auto& process : processes)
                        Append(process.first, process.second.c_str());
                    bOk = TRUE;
                }
            }
        }
    }
    else
        WriteRunLog("RegQueryValueEx() failed");
    ::RegCloseKey(HKEY_PERFORMANCE_DATA);
    ::RegCloseKey(hKey);
    return bOk;
}
