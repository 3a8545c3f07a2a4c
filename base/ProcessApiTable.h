// The process functions of the process lists, looked up at run time: the
// Toolhelp functions of KERNEL32.DLL and the process-status functions of
// PSAPI.DLL (loaded when not loaded yet, and then freed at program exit).
#pragma once
#include <windows.h>
#include <tlhelp32.h>

struct ProcessApiTable
{
    typedef HANDLE(WINAPI* SnapshotFn)(DWORD, DWORD);
    typedef BOOL(WINAPI* ProcessWalkFn)(HANDLE, PROCESSENTRY32*);
    typedef BOOL(WINAPI* EnumProcessesFn)(DWORD*, DWORD, DWORD*);
    typedef DWORD(WINAPI* ModuleFileNameFn)(HANDLE, HMODULE, LPSTR, DWORD);
    typedef BOOL(WINAPI* EnumModulesFn)(HANDLE, HMODULE*, DWORD, DWORD*);

    SnapshotFn pfnCreateSnapshot;
    ProcessWalkFn pfnProcessFirst;
    ProcessWalkFn pfnProcessNext;
    EnumProcessesFn pfnEnumProcesses;
    ModuleFileNameFn pfnModuleFileName;
    EnumModulesFn pfnEnumModules;
    BOOL bToolhelp;
    BOOL bPsapi;
    HMODULE hKernel;
    HMODULE hPsapi;
    BOOL bLoadedPsapi;
};

// Looks the functions up again and returns the program-wide table.
const ProcessApiTable& LoadProcessApiTable();
