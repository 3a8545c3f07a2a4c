/*
 * Binds the component's entry points at run time, so the program itself does not need the DLL in
 * order to start. Load has to succeed before the four forwarding calls have an effect; until then
 * their pointers are null. The module handle doubles as the loaded flag and is released by the
 * destructor.
 */
#include "base/DownloadDll.h"
#include "base/DownloadFileItem.h"
#include <string>

namespace {

template <class T> T Resolve(HMODULE hModule, LPCSTR lpszName)
{
    return reinterpret_cast<T>(reinterpret_cast<void*>(::GetProcAddress(hModule, lpszName)));
}

} // namespace

CDownloadDll::CDownloadDll()
    : m_hModule(NULL), m_pfnStart(NULL), m_pfnEnd(NULL), m_pfnOperator(NULL), m_pfnSetOption(NULL)
{
}

CDownloadDll::~CDownloadDll()
{
    if (m_hModule != NULL)
        ::FreeLibrary(m_hModule);
}

int CDownloadDll::Load()
{
    if (m_hModule != NULL)
        return 1;
    // By its full path: never a Download.dll found along the search path.
    char szExe[MAX_PATH] = "";
    ::GetModuleFileNameA(NULL, szExe, MAX_PATH);
    std::string strPath(szExe);
    // The + 1 keeps the backslash: C:\App\x.exe gives C:\App\Download.dll.
    strPath = strPath.substr(0, strPath.rfind('\\') + 1) + "Download.dll";
    m_hModule = ::LoadLibraryA(strPath.c_str());
    if (m_hModule == NULL)
        return 0;
    // A missing export does not fail the load: its pointer is null and Load still answers 1.
    m_pfnStart = Resolve<ItemFn>(m_hModule, "PimStart");
    m_pfnEnd = Resolve<IntFn>(m_hModule, "PimEnd");
    m_pfnOperator = Resolve<ItemFn>(m_hModule, "OperatorA");
    m_pfnSetOption = Resolve<IntFn>(m_hModule, "PimSetOption");
    return 1;
}

int CDownloadDll::Start(DownloadFileItem* pBlock)
{
    return m_pfnStart != NULL ? m_pfnStart(pBlock) : 0;
}

int CDownloadDll::End(int nValue)
{
    return m_pfnEnd != NULL ? m_pfnEnd(nValue) : 0;
}

int CDownloadDll::Operator(DownloadFileItem* pItem)
{
    return m_pfnOperator != NULL ? m_pfnOperator(pItem) : 0;
}

int CDownloadDll::SetOption(int nValue)
{
    return m_pfnSetOption != NULL ? m_pfnSetOption(nValue) : 0;
}
