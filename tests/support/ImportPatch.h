// Sends this executable's calls of functions it imports from a DLL to
// functions of a test's own, by rewriting the slots of its import table.
#pragma once
#include <windows.h>

namespace testsupport {

struct ImportHook
{
    const char* pszName;   // the imported function
    void* pHook;           // what its callers reach from now on
    void** ppOriginal;     // receives the function it replaces
};

// Patches every slot of the hooks' functions among this executable's
// imports from the DLL (compared without case); a hook whose function is
// not imported is left as it is, or, with bAllOrNone, nothing is patched.
// The number of hooks patched.
int PatchImports(const char* pszDll, const ImportHook* pHooks, int nHooks, BOOL bAllOrNone);
// The same for the imports of a loaded module (an executable or a DLL). A
// slot that already leads to its hook is left, and its original is not
// taken from it.
int PatchModuleImports(HMODULE hModule, const char* pszDll, const ImportHook* pHooks, int nHooks, BOOL bAllOrNone);

}
