/*
 * Walks the import table of a PE image already loaded in memory, compares the imported names with
 * the hooks, and overwrites the address slots that match. It works in passes: collect the slots,
 * save the originals, then write the hooks. No slot is written before the number of hooks found is
 * known, so an all-or-none call can give up with the module untouched.
 */
#include "ImportPatch.h"
#include <cstring>
#include <vector>

namespace testsupport {

int PatchImports(const char* pszDll, const ImportHook* pHooks, int nHooks, BOOL bAllOrNone)
{
    return PatchModuleImports(GetModuleHandleA(NULL), pszDll, pHooks, nHooks, bAllOrNone);
}

int PatchModuleImports(HMODULE hModule, const char* pszDll, const ImportHook* pHooks, int nHooks, BOOL bAllOrNone)
{
    BYTE* pBase = reinterpret_cast<BYTE*>(hModule);
    const IMAGE_NT_HEADERS* pNt =
        reinterpret_cast<const IMAGE_NT_HEADERS*>(pBase + reinterpret_cast<IMAGE_DOS_HEADER*>(pBase)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = pNt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (dir.VirtualAddress == 0)
        return 0;
    // The slots are found first: (slot, hook) pairs.
    std::vector<std::pair<void**, int>> slots;
    // One flag per hook, not per slot: a function imported through two descriptors has both slots
    // patched but counts once.
    std::vector<bool> found((size_t)nHooks, false);
    for (const IMAGE_IMPORT_DESCRIPTOR* pImport =
             reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(pBase + dir.VirtualAddress);
         pImport->Name != 0; pImport++)
    {
        // Names can only be read through OriginalFirstThunk, since the loader overwrites the
        // FirstThunk table with the functions' addresses.
        if (_stricmp(reinterpret_cast<const char*>(pBase + pImport->Name), pszDll) != 0 ||
            pImport->OriginalFirstThunk == 0)
            continue;
        const IMAGE_THUNK_DATA* pNames = reinterpret_cast<const IMAGE_THUNK_DATA*>(pBase + pImport->OriginalFirstThunk);
        IMAGE_THUNK_DATA* pSlots = reinterpret_cast<IMAGE_THUNK_DATA*>(pBase + pImport->FirstThunk);
        for (; pNames->u1.AddressOfData != 0; pNames++, pSlots++)
        {
            // An import by ordinal carries no name to compare.
            if (IMAGE_SNAP_BY_ORDINAL(pNames->u1.Ordinal))
                continue;
            const char* pszName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(pBase + pNames->u1.AddressOfData)->Name;
            for (int i = 0; i < nHooks; i++)
                if (strcmp(pszName, pHooks[i].pszName) == 0)
                {
                    slots.push_back({reinterpret_cast<void**>(&pSlots->u1.Function), i});
                    found[(size_t)i] = true;
                }
        }
    }
    int nFound = 0;
    for (bool b : found)
        nFound += b ? 1 : 0;
    if (bAllOrNone && nFound != nHooks)
        return 0;
    // Originals are saved before the first slot changes, so a hook that is called at once finds
    // its original set. A slot that already leads to its hook is passed over, or the hook would
    // get itself as its original and call itself without end.
    for (const auto& slot : slots)
        if (*slot.first != pHooks[slot.second].pHook)
            *pHooks[slot.second].ppOriginal = *slot.first;
    for (const auto& slot : slots)
    {
        if (*slot.first == pHooks[slot.second].pHook)
            continue;
        DWORD dwOld = 0;
        if (VirtualProtect(slot.first, sizeof(void*), PAGE_READWRITE, &dwOld))
        {
            *slot.first = pHooks[slot.second].pHook;
            VirtualProtect(slot.first, sizeof(void*), dwOld, &dwOld);
        }
    }
    return nFound;
}

}
