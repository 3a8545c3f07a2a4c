// CPsapiLoader: the running processes through the process-status library
// (PSAPI.DLL, loaded at run time), and another running copy of a program.
// Callers keep one on the stack for one task.
#pragma once
#include "fw/afx.h"

#pragma pack(push, 1)
struct ProcessRecord
{
    long lProcessId;
    char szPath[MAX_PATH];   // full path of the first module; empty when it cannot be read
    char szName[256];        // file name with extension ("System Idle Process" for 0, "System" for 8)
};
#pragma pack(pop)
static_assert(sizeof(ProcessRecord) == 520, "process record");

class CPsapiLoader
{
public:
    CPsapiLoader();
    ~CPsapiLoader();

    // Loads PSAPI.DLL (the handle is kept even when exports are missing)
    // and resolves its three entries; TRUE only when all three exist.
    BOOL InitPSAPI();
    // Frees the library; the result of freeing, 0 when nothing was loaded.
    BOOL Unload();
    // Without records and with capacity 0: nCount = the number of running
    // processes. With records: fills up to nCapacity of them and sets
    // nCount to the number filled. FALSE when the processes cannot be
    // listed (or records are missing with a capacity given).
    BOOL GetProcessList(ProcessRecord* pRecords, int nCapacity, int& nCount);
    // The id of another running process (not this one) whose executable
    // path equals the path without regard to case; 0 when none.
    DWORD FindOtherProcess(LPCSTR lpszPath);

private:
    CPsapiLoader(const CPsapiLoader&) = delete;
    CPsapiLoader& operator=(const CPsapiLoader&) = delete;

    typedef BOOL(WINAPI* EnumProcessesProc)(DWORD*, DWORD, DWORD*);
    typedef BOOL(WINAPI* EnumProcessModulesProc)(HANDLE, HMODULE*, DWORD, DWORD*);
    typedef DWORD(WINAPI* GetModuleFileNameExProc)(HANDLE, HMODULE, LPSTR, DWORD);

    EnumProcessesProc m_pfnEnumProcesses;
    EnumProcessModulesProc m_pfnEnumProcessModules;
    GetModuleFileNameExProc m_pfnGetModuleFileNameEx;
    HMODULE m_hLibrary;
};
