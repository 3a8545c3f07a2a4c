/*
 * Loads the communication library and forwards calls to it through one table of function pointers
 * that all loader objects share. Each successful constructor counts itself, and the first one
 * fills the table. The forwarding calls read that table and not the object's own handle, so they
 * work on an object whose own load failed as long as another loader holds the library. The last
 * destructor to give back a load empties the table again.
 */
#include "market/RuvuRivaDll.h"
#include "base/SysPath.h"

#include <mutex>

namespace
{
// Program-wide: the library's module and its exports.
struct RuvuRivaExports
{
    HMODULE hModule;
    PFN_PimCommInit pfnCommInit;
    PFN_PimConnect pfnConnect;
    PFN_PimIsConnect pfnIsConnect;
    PFN_PimDisconnect pfnDisconnect;
    PFN_PimSendData pfnSendData;
    PFN_PimSendFile pfnSendFile;
    PFN_PimGetLastError pfnGetLastError;
    PFN_PimSetCommOptions pfnSetCommOptions;
    PFN_SetControlColor pfnSetControlColor;
    PFN_PimGetConnectStatus pfnGetConnectStatus;
};
RuvuRivaExports g_exports;
// Loaders live on several threads (the data tools' links): the exports are
// filled by the first loader and cleared by the last one, under the lock.
std::mutex g_exportsLock;
// Counts successful loads only, so it matches the number of objects whose m_hModule is set.
int g_nLoaders = 0;

// T is deduced from the field passed in, so the cast always fits that field's type. An export the
// library lacks leaves NULL, which the forwarding calls test for.
template <class T>
void Resolve(T& pfn, LPCSTR lpszName)
{
    pfn = g_exports.hModule != NULL ? reinterpret_cast<T>((void*)::GetProcAddress(g_exports.hModule, lpszName))
                                    : NULL;
}
} // namespace

CRuvuRivaDll::CRuvuRivaDll() : m_hModule(NULL)
{
    // By full path from the program folder, never through the current
    // folder or PATH; its own dependencies are looked up beside it.
    CString strPath = GetAppDir() + RUVURIVA_DLL_NAME;
    std::lock_guard<std::mutex> lock(g_exportsLock);
    HMODULE hModule = ::LoadLibraryExA(strPath, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
    // A failed load is not counted, and the NULL left in m_hModule tells the destructor there is
    // nothing to give back.
    if (hModule == NULL)
        return;
    m_hModule = hModule;
    // The test sees the count before this object: 0 for the first loader, which goes on to fill
    // the table, 1 or more for later ones, which keep the addresses already there.
    if (g_nLoaders++ > 0 && g_exports.hModule != NULL)
        return;
    // Resolve reads this handle, so it must be set before the calls below.
    g_exports.hModule = hModule;
    Resolve(g_exports.pfnCommInit, "PimCommInit");
    Resolve(g_exports.pfnConnect, "PimConnect");
    Resolve(g_exports.pfnIsConnect, "PimIsConnect");
    Resolve(g_exports.pfnDisconnect, "PimDisconnect");
    Resolve(g_exports.pfnSendData, "PimSendData");
    Resolve(g_exports.pfnSendFile, "PimSendFile");
    Resolve(g_exports.pfnGetLastError, "PimGetLastError");
    Resolve(g_exports.pfnSetCommOptions, "PimSetCommOptions");
    Resolve(g_exports.pfnSetControlColor, "SetControlColor");
    Resolve(g_exports.pfnGetConnectStatus, "PimGetConnectStatus");
}

CRuvuRivaDll::~CRuvuRivaDll()
{
    // Held until the end, so no new loader can fill the table between the count reaching 0 and the
    // clearing.
    std::lock_guard<std::mutex> lock(g_exportsLock);
    if (m_hModule == NULL)
        return;
    // The last loader clears the exports; each loader frees its own load.
    if (--g_nLoaders == 0)
        memset(&g_exports, 0, sizeof(g_exports));
    ::FreeLibrary(m_hModule);
    m_hModule = NULL;
}

BOOL CRuvuRivaDll::IsLoaded()
{
    return g_exports.hModule != NULL;
}

int CRuvuRivaDll::CommInit(LPCSTR lpszIniPath, ServerConfigBlock* pBlock)
{
    return g_exports.pfnCommInit != NULL ? g_exports.pfnCommInit(lpszIniPath, pBlock) : 0;
}

int CRuvuRivaDll::Connect(ServerConfigBlock* pBlock)
{
    return g_exports.pfnConnect != NULL ? g_exports.pfnConnect(pBlock) : 0;
}

int CRuvuRivaDll::IsConnect(long lHandle)
{
    return g_exports.pfnIsConnect != NULL ? g_exports.pfnIsConnect(lHandle) : 0;
}

int CRuvuRivaDll::Disconnect(long lHandle)
{
    return g_exports.pfnDisconnect != NULL ? g_exports.pfnDisconnect(lHandle) : 0;
}

int CRuvuRivaDll::SendData(long lHandle, const void* pData, int nLength)
{
    return g_exports.pfnSendData != NULL ? g_exports.pfnSendData(lHandle, pData, nLength) : 0;
}

int CRuvuRivaDll::SendFile(long lHandle, int nValue)
{
    return g_exports.pfnSendFile != NULL ? g_exports.pfnSendFile(lHandle, nValue) : 0;
}

int CRuvuRivaDll::GetLastError(char* pBuffer, int nLength)
{
    return g_exports.pfnGetLastError != NULL ? g_exports.pfnGetLastError(pBuffer, nLength) : 0;
}

int CRuvuRivaDll::SetCommOptions(int nReserved, ServerConfigBlock* pBlock, void* pTarget, int nOption,
                                 ServerConfigBlock* pBlock2)
{
    return g_exports.pfnSetCommOptions != NULL ? g_exports.pfnSetCommOptions(nReserved, pBlock, pTarget, nOption, pBlock2)
                                               : 0;
}

void CRuvuRivaDll::SetControlColor(long lColor1, long lColor2)
{
    if (g_exports.pfnSetControlColor != NULL)
        g_exports.pfnSetControlColor(lColor1, lColor2);
}

int CRuvuRivaDll::GetConnectStatus(long lHandle, int nValue)
{
    // A missing export gives -1 here, so a test for 0 does not catch it.
    return g_exports.pfnGetConnectStatus != NULL ? g_exports.pfnGetConnectStatus(lHandle, nValue) : -1;
}
