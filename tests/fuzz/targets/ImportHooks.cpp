/*
 * Fills each hook's slot with the library's own function, then patches the program's imports one
 * library at a time, gathering that library's hooks into a single call.
 */
#include "ImportHooks.h"
#include "support/ImportPatch.h"
#include <cstring>
#include <vector>

namespace fuzz {

void HookProgramImports(const ImportHook* pHooks, size_t nHooks)
{
    // GetModuleHandleA loads nothing, so the library must already be in the process for its
    // function to be found here.
    for (size_t i = 0; i < nHooks; i++)
        *pHooks[i].ppReal = (void*)GetProcAddress(GetModuleHandleA(pHooks[i].pszDll), pHooks[i].pszName);
    // One patch of the imports of each library.
    for (size_t i = 0; i < nHooks; i++)
    {
        // An earlier hook naming the same library, in whatever letter case, has already covered
        // this one.
        bool bDone = false;
        for (size_t j = 0; j < i && !bDone; j++)
            bDone = _stricmp(pHooks[j].pszDll, pHooks[i].pszDll) == 0;
        if (bDone)
            continue;
        std::vector<testsupport::ImportHook> hooks;
        for (size_t j = i; j < nHooks; j++)
            if (_stricmp(pHooks[j].pszDll, pHooks[i].pszDll) == 0)
                hooks.push_back({pHooks[j].pszName, pHooks[j].pHook, pHooks[j].ppReal});
        testsupport::PatchImports(pHooks[i].pszDll, hooks.data(), (int)hooks.size(), FALSE);
    }
}

}
