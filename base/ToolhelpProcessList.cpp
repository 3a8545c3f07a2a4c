/*
 * Fills the process list from one Toolhelp snapshot, using functions from a table that may lack
 * them.
 */
#include "base/ToolhelpProcessList.h"
#include "base/ProcessApiTable.h"
#include "base/TextField.h"

BOOL CToolhelpProcessList::Refresh()
{
    // Comes before both early returns, so a failed refresh does not keep the old entries.
    Clear();
    const ProcessApiTable& api = LoadProcessApiTable();
    if (!api.bToolhelp)
        return FALSE;
    HANDLE hSnapshot = api.pfnCreateSnapshot(TH32CS_SNAPPROCESS, 0);
    if (hSnapshot == INVALID_HANDLE_VALUE)
        return FALSE;
    PROCESSENTRY32 entry;
    memset(&entry, 0, sizeof(entry));
    // Toolhelp refuses the first call unless dwSize holds the structure size.
    entry.dwSize = sizeof(entry);
    for (BOOL bMore = api.pfnProcessFirst(hSnapshot, &entry); bMore; bMore = api.pfnProcessNext(hSnapshot, &entry))
        Append(entry.th32ProcessID, TextOfField(entry.szExeFile, sizeof(entry.szExeFile)));
    ::CloseHandle(hSnapshot);
    return TRUE;
}
