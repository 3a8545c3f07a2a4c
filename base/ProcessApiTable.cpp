/*
 * Fills one static table with functions looked up by name, so that the program starts even where
 * one of them is absent, and works out which of the two process interfaces is complete. Every call
 * of LoadProcessApiTable writes to the same table, to which all callers hold a reference.
 */
#include "base/ProcessApiTable.h"

namespace {

template <class T> T Resolve(HMODULE hModule, LPCSTR lpszName)
{
    // A null module gives a null pointer, so a PSAPI.DLL that cannot be loaded simply leaves its
    // functions null.
    return hModule != NULL ? reinterpret_cast<T>(reinterpret_cast<void*>(::GetProcAddress(hModule, lpszName))) : NULL;
}

// Frees PSAPI.DLL at program exit when the table loaded it.
struct TableHolder
{
    ProcessApiTable table = {};
    ~TableHolder()
    {
        if (table.bLoadedPsapi && table.hPsapi != NULL)
            ::FreeLibrary(table.hPsapi);
    }
};

TableHolder s_holder;

} // namespace

const ProcessApiTable& LoadProcessApiTable()
{
    ProcessApiTable& t = s_holder.table;
    t.hKernel = ::GetModuleHandleA("KERNEL32.DLL");
    t.pfnCreateSnapshot = Resolve<ProcessApiTable::SnapshotFn>(t.hKernel, "CreateToolhelp32Snapshot");
    t.pfnProcessFirst = Resolve<ProcessApiTable::ProcessWalkFn>(t.hKernel, "Process32First");
    t.pfnProcessNext = Resolve<ProcessApiTable::ProcessWalkFn>(t.hKernel, "Process32Next");
    // The handle is kept between calls, so a successful LoadLibrary happens once and is matched by
    // the one FreeLibrary of the holder. A module that was already loaded is not freed here.
    if (t.hPsapi == NULL)
    {
        t.hPsapi = ::GetModuleHandleA("PSAPI.DLL");
        if (t.hPsapi == NULL)
        {
            t.hPsapi = ::LoadLibraryA("PSAPI.DLL");
            t.bLoadedPsapi = t.hPsapi != NULL;
        }
    }
    t.pfnEnumProcesses = Resolve<ProcessApiTable::EnumProcessesFn>(t.hPsapi, "EnumProcesses");
    t.pfnModuleFileName = Resolve<ProcessApiTable::ModuleFileNameFn>(t.hPsapi, "GetModuleFileNameExA");
    t.pfnEnumModules = Resolve<ProcessApiTable::EnumModulesFn>(t.hPsapi, "EnumProcessModules");
    // An interface counts as usable only with all three functions; callers can then use them
    // without testing each pointer.
    t.bToolhelp = t.pfnCreateSnapshot != NULL && t.pfnProcessFirst != NULL && t.pfnProcessNext != NULL;
    t.bPsapi = t.pfnEnumProcesses != NULL && t.pfnModuleFileName != NULL && t.pfnEnumModules != NULL;
    return t;
}
