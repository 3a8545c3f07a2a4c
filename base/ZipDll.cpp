/*
 * Loads ZipDll.dll at run time and forwards calls to it through function pointers looked up by
 * name. The pointers start null and are filled by Load, so a wrapper called before loading, or for
 * a name the library lacks, returns 0 instead of calling through null. One shared object is made
 * by the first GetZipDll and lives until ReleaseZipDll.
 */
#include "base/ZipDll.h"
#include <new>

namespace {

template <class T> T Resolve(HMODULE hModule, LPCSTR lpszName)
{
    return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(hModule, lpszName)));
}

CZipDll* s_pZipDll = NULL;

} // namespace

CZipDll::CZipDll()
    : m_hModule(NULL), m_pfnZip(NULL), m_pfnUnZip(NULL), m_pfnZipMultiFiles(NULL), m_pfnPimZipup(NULL),
      m_pfnPimUnzip(NULL), m_pfnPimSZipup(NULL), m_pfnPimSUnzip(NULL)
{
}

CZipDll::~CZipDll()
{
    if (m_hModule != NULL)
        FreeLibrary(m_hModule);
}

BOOL CZipDll::Load()
{
    if (m_hModule != NULL)
        return TRUE;
    m_hModule = LoadLibraryA("ZipDll.dll");
    if (m_hModule == NULL)
        return FALSE;
    m_pfnZip = Resolve<Fn2>(m_hModule, "Zip");
    m_pfnUnZip = Resolve<Fn2>(m_hModule, "UnZip");
    m_pfnZipMultiFiles = Resolve<Fn5>(m_hModule, "ZipMultiFiles");
    m_pfnPimZipup = Resolve<Fn3>(m_hModule, "PimZipup");
    m_pfnPimUnzip = Resolve<Fn3>(m_hModule, "PimUnzip");
    m_pfnPimSZipup = Resolve<Fn4>(m_hModule, "PimSZipup");
    m_pfnPimSUnzip = Resolve<Fn4>(m_hModule, "PimSUnzip");
    return TRUE;
}

int CZipDll::Zip(LPCSTR lpszArchive, LPCSTR lpszFolder)
{
    return m_pfnZip != NULL ? m_pfnZip(lpszArchive, lpszFolder) : 0;
}

int CZipDll::UnZip(LPCSTR lpszArchive, LPCSTR lpszFolder)
{
    return m_pfnUnZip != NULL ? m_pfnUnZip(lpszArchive, lpszFolder) : 0;
}

int CZipDll::ZipMultiFiles(LPVOID p1, LPVOID p2, LPVOID p3, LPVOID p4, LPVOID p5)
{
    return m_pfnZipMultiFiles != NULL ? m_pfnZipMultiFiles(p1, p2, p3, p4, p5) : 0;
}

int CZipDll::PimZipup(LPVOID p1, LPVOID p2, LPVOID p3)
{
    return m_pfnPimZipup != NULL ? m_pfnPimZipup(p1, p2, p3) : 0;
}

int CZipDll::PimUnzip(LPVOID p1, LPVOID p2, LPVOID p3)
{
    return m_pfnPimUnzip != NULL ? m_pfnPimUnzip(p1, p2, p3) : 0;
}

int CZipDll::PimSZipup(LPVOID p1, LPVOID p2, LPVOID p3, LPVOID p4)
{
    return m_pfnPimSZipup != NULL ? m_pfnPimSZipup(p1, p2, p3, p4) : 0;
}

int CZipDll::PimSUnzip(LPVOID p1, LPVOID p2, LPVOID p3, LPVOID p4)
{
    return m_pfnPimSUnzip != NULL ? m_pfnPimSUnzip(p1, p2, p3, p4) : 0;
}

CZipDll* GetZipDll()
{
    if (s_pZipDll == NULL)
    {
        s_pZipDll = new (std::nothrow) CZipDll;
        // When loading fails the object is kept all the same: later calls return it without
        // another try, and its wrappers return 0 until Load is called again and succeeds.
        if (s_pZipDll != NULL)
            s_pZipDll->Load();
    }
    return s_pZipDll;
}

void ReleaseZipDll()
{
    delete s_pZipDll;
    // Cleared so that the next GetZipDll makes and loads a new object instead of returning the
    // deleted one.
    s_pZipDll = NULL;
}
