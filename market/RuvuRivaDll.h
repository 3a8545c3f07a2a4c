// CRuvuRivaDll: loads the communication library by name and forwards its
// ten exports. The module handle and the export addresses are program-wide,
// shared by all loader objects (on any thread): the first loader fills
// them, the last one clears them; an operation whose export is missing
// returns 0 (GetConnectStatus -1, SetControlColor nothing).
#pragma once
#include "fw/afx.h"
#include "market/RuvuRivaApi.h"

class CRuvuRivaDll : public CObject
{
public:
    // Loads "RuvuRiva.dll" with the system's search and resolves the exports
    // (a missing library or export leaves NULL).
    CRuvuRivaDll();
    // Frees its own load of the library; the last loader clears the
    // program-wide handle and exports.
    virtual ~CRuvuRivaDll();

    virtual int CommInit(LPCSTR lpszIniPath, ServerConfigBlock* pBlock);
    virtual int Connect(ServerConfigBlock* pBlock);
    virtual int IsConnect(long lHandle);
    virtual int Disconnect(long lHandle);
    virtual int SendData(long lHandle, const void* pData, int nLength);
    virtual int SendFile(long lHandle, int nValue);
    virtual int GetLastError(char* pBuffer, int nLength);
    virtual int SetCommOptions(int nReserved, ServerConfigBlock* pBlock, void* pTarget, int nOption,
                               ServerConfigBlock* pBlock2);
    virtual void SetControlColor(long lColor1, long lColor2);
    virtual int GetConnectStatus(long lHandle, int nValue);

    // Whether the library was found (the program-wide handle is set).
    static BOOL IsLoaded();

private:
    HMODULE m_hModule;   // this loader's load of the library
};
