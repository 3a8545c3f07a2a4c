/*
 * Compares the paths of the running processes with a set of texts. The processes come from
 * CPsapiLoader in two calls, the first without a buffer to get the count, the second to fill the
 * records.
 */
#include "base/ProcessSearch.h"
#include "base/PsapiLoader.h"
#include <algorithm>
#include <string.h>
#include <vector>

int FindProcessesByName(const CStringArray* pTexts, CStringArray* pPaths, CDWordArray* pIds)
{
    if (pTexts == NULL || pPaths == NULL || pIds == NULL)
        return 0;
    CPsapiLoader loader;
    int nCount = 0;
    if (!loader.InitPSAPI() || !loader.GetProcessList(NULL, 0, nCount))
        return 0;
    // At least one record, so that data() is a real buffer even for a count of 0.
    std::vector<ProcessRecord> records((size_t)std::max(nCount, 1));
    if (!loader.GetProcessList(records.data(), nCount, nCount))
        return 0;
    for (int i = 0; i < nCount; i++)
    {
        const ProcessRecord& record = records[i];
        if (record.szPath[0] == '\0')
            continue;
        for (INT_PTR t = 0; t < pTexts->GetSize(); t++)
        {
            // An empty text is passed over because strstr finds it in every path.
            if (!pTexts->GetAt(t).IsEmpty() && strstr(record.szPath, pTexts->GetAt(t)) != NULL)
            {
                pPaths->Add(record.szPath);
                pIds->Add((DWORD)record.lProcessId);
                // Without this, a path holding two of the texts would be added twice.
                break;
            }
        }
    }
    return (int)pPaths->GetSize();
}
