// COutDataDll: the loader of an information DLL that answers through its
// one export GetOutData (infoDll.dll, the news DLL, DLLs named by page
// commands), loaded by its plain file name at run time.
#pragma once
#include <windows.h>

class COutDataBuffer;

class COutDataDll
{
public:
    // Loads the DLL at once.
    explicit COutDataDll(LPCSTR lpszName);
    ~COutDataDll();

    // 1 when already loaded; 0 when the DLL cannot be loaded; otherwise
    // whether it has GetOutData.
    int Load(LPCSTR lpszName);
    BOOL IsLoaded() const { return m_hModule != NULL; }

    // The DLL's answer for the buffer, the caller's parameter record and the
    // kind; 0 when the DLL or its export is missing.
    int GetOutData(COutDataBuffer* pBuffer, void* pParam, int nKind);

private:
    COutDataDll(const COutDataDll&) = delete;
    COutDataDll& operator=(const COutDataDll&) = delete;

    typedef int(WINAPI* GetOutDataFn)(COutDataBuffer*, void*, int);

    HMODULE m_hModule;
    GetOutDataFn m_pfnGetOutData;
};

// The program's infoDll.dll loader, created (and loaded) on first use; null
// only when it cannot be allocated. ReleaseInfoDllLoader deletes it.
COutDataDll* GetInfoDllLoader();
void ReleaseInfoDllLoader();
