// CDownloadDll: the loader of the download component Download.dll, taken
// from the program folder by its full path. Its four stdcall entry points
// take one argument each; a call whose entry point is missing does nothing
// and answers 0.
#pragma once
#include <windows.h>

struct DownloadFileItem;

class CDownloadDll
{
public:
    CDownloadDll();
    virtual ~CDownloadDll();

    // 1 when loaded (at once when already loaded); 0 when the DLL cannot be.
    int Load();
    BOOL IsLoaded() const { return m_hModule != NULL; }

    // Starts the download manager with its parameter block (an item whose
    // texts and notify window say where it works and whom it tells).
    int Start(DownloadFileItem* pBlock);
    int End(int nValue);
    int Operator(DownloadFileItem* pItem);
    int SetOption(int nValue);

private:
    CDownloadDll(const CDownloadDll&) = delete;
    CDownloadDll& operator=(const CDownloadDll&) = delete;

    typedef int(WINAPI* IntFn)(int);
    typedef int(WINAPI* ItemFn)(DownloadFileItem*);

    HMODULE m_hModule;
    ItemFn m_pfnStart;
    IntFn m_pfnEnd;
    ItemFn m_pfnOperator;
    IntFn m_pfnSetOption;
};
