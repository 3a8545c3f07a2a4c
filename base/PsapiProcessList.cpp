/*
 * Refresh rebuilds the list from one enumeration of process ids and asks FirstModulePath for the
 * path of each, using the function table from LoadProcessApiTable.
 */
#include "base/PsapiProcessList.h"
#include "base/ProcessApiTable.h"
#include <vector>

namespace {

const DWORD MAX_PROCESSES = 10000;
const DWORD MAX_MODULES = 2000;

CString FirstModulePath(const ProcessApiTable& api, DWORD dwId)
{
    HANDLE hProcess = ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, dwId);
    if (hProcess == NULL)
        return CString();
    std::vector<HMODULE> modules(MAX_MODULES);
    DWORD dwNeeded = 0;
    char szPath[MAX_PATH] = "";
    // The size check makes sure that at least one handle was reported before modules[0] is used;
    // on failure szPath stays empty.
    if (api.pfnEnumModules(hProcess, modules.data(), (DWORD)(modules.size() * sizeof(HMODULE)), &dwNeeded) &&
        dwNeeded >= sizeof(HMODULE))
        api.pfnModuleFileName(hProcess, modules[0], szPath, MAX_PATH);
    ::CloseHandle(hProcess);
    szPath[MAX_PATH - 1] = '\0';
    return szPath;
}

} // namespace

BOOL CPsapiProcessList::Refresh()
{
    Clear();
    const ProcessApiTable& api = LoadProcessApiTable();
    if (!api.bPsapi)
        return FALSE;
    std::vector<DWORD> ids(MAX_PROCESSES);
    DWORD dwBytes = 0;
    if (!api.pfnEnumProcesses(ids.data(), (DWORD)(ids.size() * sizeof(DWORD)), &dwBytes))
        return FALSE;
    // dwBytes is a byte count: 400 bytes are 100 ids. The bound keeps the loop inside the buffer.
    const DWORD dwCount = dwBytes / sizeof(DWORD) < MAX_PROCESSES ? dwBytes / sizeof(DWORD) : MAX_PROCESSES;
    // Processes whose path cannot be read are appended too, with an empty path.
    for (DWORD i = 0; i < dwCount; i++)
        Append(ids[i], FirstModulePath(api, ids[i]));
    return TRUE;
}
