// Points the fuzz program's own imports of system functions at functions
// of the fuzzer (the product's readers are linked into the program, so
// their calls go through these imports). Each hook's slot gets what the
// import held before (another hook, or the system's function), so hooks
// set one after the other call on through each other; a function the
// program does not import is taken from its library, so that a hook can
// always call on.
#pragma once
#include <windows.h>
#include <cstddef>

namespace fuzz {

struct ImportHook
{
    const char* pszDll;
    const char* pszName;
    void* pHook;
    void** ppReal;
};

void HookProgramImports(const ImportHook* pHooks, size_t nHooks);

}
