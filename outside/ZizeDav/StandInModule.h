// The stand-in library's own module: its windows' classes are registered
// there.
#pragma once
#include <windows.h>

inline HINSTANCE StandInModule()
{
    HMODULE hModule = NULL;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       (LPCSTR)&StandInModule, &hModule);
    return hModule;
}
