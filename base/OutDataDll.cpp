// Loading an information DLL by name and calling its GetOutData.
#include "base/OutDataDll.h"
#include <new>

namespace {
COutDataDll* s_pInfoDll = NULL;
}

COutDataDll::COutDataDll(LPCSTR lpszName) : m_hModule(NULL), m_pfnGetOutData(NULL)
{
    Load(lpszName);
}

COutDataDll::~COutDataDll()
{
    if (m_hModule != NULL)
        ::FreeLibrary(m_hModule);
}

int COutDataDll::Load(LPCSTR lpszName)
{
    // The first module stays: a later call with another name returns 1 without loading it, even if
    // the export was not found.
    if (m_hModule != NULL)
        return 1;
    if (lpszName == NULL || *lpszName == '\0')
        return 0;
    m_hModule = ::LoadLibraryA(lpszName);
    if (m_hModule == NULL)
        return 0;
    // Without the export the module stays loaded, so IsLoaded is true while GetOutData answers 0.
    m_pfnGetOutData = reinterpret_cast<GetOutDataFn>(::GetProcAddress(m_hModule, "GetOutData"));
    return m_pfnGetOutData != NULL ? 1 : 0;
}

int COutDataDll::GetOutData(COutDataBuffer* pBuffer, void* pParam, int nKind)
{
    if (m_pfnGetOutData == NULL)
        return 0;
    return m_pfnGetOutData(pBuffer, pParam, nKind);
}

COutDataDll* GetInfoDllLoader()
{
    // The loader is kept even if its DLL did not load, so later calls here do not try again.
    if (s_pInfoDll == NULL)
        s_pInfoDll = new (std::nothrow) COutDataDll("infoDll.dll");
    return s_pInfoDll;
}

void ReleaseInfoDllLoader()
{
    delete s_pInfoDll;
    s_pInfoDll = NULL;
}
