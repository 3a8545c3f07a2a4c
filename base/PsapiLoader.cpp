/*
 * Lists running processes through entry points looked up in PSAPI.DLL at run time. InitPSAPI must
 * succeed before GetProcessList can work, because the listing goes through the function pointers
 * it fills in. FindOtherProcess builds on GetProcessList, and the destructor frees the library.
 */
#include "base/PsapiLoader.h"
#include <algorithm>
#include <string.h>
#include <vector>

CPsapiLoader::CPsapiLoader()
    : m_pfnEnumProcesses(NULL), m_pfnEnumProcessModules(NULL), m_pfnGetModuleFileNameEx(NULL), m_hLibrary(NULL)
{
}

CPsapiLoader::~CPsapiLoader()
{
    Unload();
}

BOOL CPsapiLoader::InitPSAPI()
{
    if (m_hLibrary == NULL)
        m_hLibrary = ::LoadLibraryA("PSAPI.DLL");
    if (m_hLibrary == NULL)
        return FALSE;
    // A missing export leaves its pointer null while the library stays loaded, so a later call
    // looks all three up again without loading it twice.
    m_pfnEnumProcesses = (EnumProcessesProc)(void*)::GetProcAddress(m_hLibrary, "EnumProcesses");
    m_pfnEnumProcessModules = (EnumProcessModulesProc)(void*)::GetProcAddress(m_hLibrary, "EnumProcessModules");
    m_pfnGetModuleFileNameEx = (GetModuleFileNameExProc)(void*)::GetProcAddress(m_hLibrary, "GetModuleFileNameExA");
    return m_pfnEnumProcesses != NULL && m_pfnEnumProcessModules != NULL && m_pfnGetModuleFileNameEx != NULL;
}

BOOL CPsapiLoader::Unload()
{
    if (m_hLibrary == NULL)
        return FALSE;
    BOOL bFreed = ::FreeLibrary(m_hLibrary);
    m_hLibrary = NULL;
    // The pointers lead into the freed library, so they are cleared with it; GetProcessList then
    // returns FALSE instead of calling through them.
    m_pfnEnumProcesses = NULL;
    m_pfnEnumProcessModules = NULL;
    m_pfnGetModuleFileNameEx = NULL;
    return bFreed;
}

BOOL CPsapiLoader::GetProcessList(ProcessRecord* pRecords, int nCapacity, int& nCount)
{
    if (m_pfnEnumProcesses == NULL || m_pfnEnumProcessModules == NULL || m_pfnGetModuleFileNameEx == NULL)
        return FALSE;
    // The id buffer grows until the list fits with room to spare.
    std::vector<DWORD> ids(256);
    DWORD dwBytes = 0;
    for (;;)
    {
        const DWORD dwSize = (DWORD)(ids.size() * sizeof(DWORD));
        if (!m_pfnEnumProcesses(ids.data(), dwSize, &dwBytes))
            return FALSE;
        // EnumProcesses does not report a short buffer, so a completely filled one may be cut off.
        // With 256 ids, 1024 bytes returned means another try with 512.
        if (dwBytes < dwSize)
            break;
        if (ids.size() >= 1024 * 1024)
            return FALSE;
        ids.resize(ids.size() * 2);
    }
    const int nProcesses = (int)(dwBytes / sizeof(DWORD));
    if (pRecords == NULL)
    {
        if (nCapacity != 0)
            return FALSE;
        nCount = nProcesses;
        return TRUE;
    }
    nCount = std::min(nCapacity, nProcesses);
    for (int i = 0; i < nCount; i++)
    {
        ProcessRecord& record = pRecords[i];
        // Zeroing ends both strings in advance; the strncpy below relies on it, since it copies at
        // most one byte less than szName holds.
        memset(&record, 0, sizeof(record));
        record.lProcessId = (long)ids[i];
        if (ids[i] == 0 || ids[i] == 8)
        {
            strcpy(record.szName, ids[i] == 0 ? "System Idle Process" : "System");
            continue;
        }
        HANDLE hProcess = ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, ids[i]);
        // A process that cannot be opened still keeps its place in the list, with its id and empty
        // strings.
        if (hProcess == NULL)
            continue;
        HMODULE hModule = NULL;
        DWORD dwNeeded = 0;
        // Room for one handle is enough, as only the first module, the executable, is wanted.
        if (m_pfnEnumProcessModules(hProcess, &hModule, sizeof(hModule), &dwNeeded)
            && m_pfnGetModuleFileNameEx(hProcess, hModule, record.szPath, sizeof(record.szPath)) > 0)
        {
            record.szPath[sizeof(record.szPath) - 1] = '\0';
            const char* pszName = strrchr(record.szPath, '\\');
            strncpy(record.szName, pszName != NULL ? pszName + 1 : record.szPath, sizeof(record.szName) - 1);
        }
        ::CloseHandle(hProcess);
    }
    return TRUE;
}

DWORD CPsapiLoader::FindOtherProcess(LPCSTR lpszPath)
{
    int nCount = 0;
    if (lpszPath == NULL || !GetProcessList(NULL, 0, nCount) || nCount <= 0)
        return 0;
    std::vector<ProcessRecord> records((size_t)nCount);
    // The capacity is passed by value and nCount is then set to the number filled, so the loop
    // below stays right when processes have ended since the first call.
    if (!GetProcessList(records.data(), nCount, nCount))
        return 0;
    const DWORD dwSelf = ::GetCurrentProcessId();
    for (int i = 0; i < nCount; i++)
    {
        // Records without a path are passed over, so an unreadable process cannot match an empty
        // search path.
        if ((DWORD)records[i].lProcessId != dwSelf && records[i].szPath[0] != '\0'
            && lstrcmpiA(records[i].szPath, lpszPath) == 0)
            return (DWORD)records[i].lProcessId;
    }
    return 0;
}
