// CZipDll: the loader of the compression library ZipDll.dll, loaded by its
// plain file name at run time. One wrapper per entry point; each returns 0
// when the library or the entry point is missing. The program calls only
// UnZip: nonzero when every entry of the archive was written into the
// existing folder.
#pragma once
#include "fw/afx.h"

class CZipDll
{
public:
    CZipDll();
    virtual ~CZipDll();

    // 1 when loaded (at once when already loaded); 0 when the library
    // cannot be loaded. Missing entry points stay null.
    BOOL Load();
    BOOL IsLoaded() const { return m_hModule != NULL; }

    int Zip(LPCSTR lpszArchive, LPCSTR lpszFolder);
    int UnZip(LPCSTR lpszArchive, LPCSTR lpszFolder);
    int ZipMultiFiles(LPVOID p1, LPVOID p2, LPVOID p3, LPVOID p4, LPVOID p5);
    int PimZipup(LPVOID p1, LPVOID p2, LPVOID p3);
    int PimUnzip(LPVOID p1, LPVOID p2, LPVOID p3);
    int PimSZipup(LPVOID p1, LPVOID p2, LPVOID p3, LPVOID p4);
    int PimSUnzip(LPVOID p1, LPVOID p2, LPVOID p3, LPVOID p4);

private:
    CZipDll(const CZipDll&) = delete;
    CZipDll& operator=(const CZipDll&) = delete;

    typedef int(WINAPI* Fn2)(LPCSTR, LPCSTR);
    typedef int(WINAPI* Fn3)(LPVOID, LPVOID, LPVOID);
    typedef int(WINAPI* Fn4)(LPVOID, LPVOID, LPVOID, LPVOID);
    typedef int(WINAPI* Fn5)(LPVOID, LPVOID, LPVOID, LPVOID, LPVOID);

    HMODULE m_hModule;
    Fn2 m_pfnZip;
    Fn2 m_pfnUnZip;
    Fn5 m_pfnZipMultiFiles;
    Fn3 m_pfnPimZipup;
    Fn3 m_pfnPimUnzip;
    Fn4 m_pfnPimSZipup;
    Fn4 m_pfnPimSUnzip;
};

// The program-wide loader, created and loaded on first use and kept (NULL
// only when it cannot be allocated); ReleaseZipDll deletes it.
CZipDll* GetZipDll();
void ReleaseZipDll();
