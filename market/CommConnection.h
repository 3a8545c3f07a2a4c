// CCommConnection: one link to one server through the communication
// library: the library's handle of the link (first field: the block's
// handle address is the connection itself), the loader, the block handed
// to the library and the login data that travels with the connect call.
// Every operation does nothing and returns 0 without a loader.
#pragma once
#include "fw/afx.h"
#include "market/RuvuRivaDll.h"

class CCommConnection
{
public:
    // Zeroes the block and the login fields, creates the loader.
    CCommConnection();
    // Frees the login data, disconnects the handle, destroys the loader.
    ~CCommConnection();

    int CommInit(LPCSTR lpszIniPath);
    // Copies the login data into the block when there is any, then connects.
    int Connect();
    int IsConnected();
    // -1 without a loader.
    int GetConnectStatus(int nValue);
    // Disconnects and forgets the handle; the library's result.
    int Disconnect();
    // Needs a handle; the library's result (0: not sent).
    int SendData(const void* pData, int nLength);
    int SendFile(int nValue);
    int GetLastError(char* pBuffer, int nLength);
    // The window NULL: the block's notify window.
    int SetCommOptions(int nOption, HWND hWnd);
    void SetControlColor(long lColor1, long lColor2);
    // Keeps a copy of the login data (none for a length of 0).
    void SetLoginData(const void* pData, int nLength, long lValue);

    BOOL HasHandle() const { return m_lHandle != 0; }
    BOOL OwnsHandle(long lHandle) const { return m_lHandle == lHandle; }
    BOOL HasOptionFlags(WORD wValue) const { return m_block.wOptionFlags == wValue; }

    long GetHandle() const { return m_lHandle; }
    void SetHandle(long lHandle) { m_lHandle = lHandle; }
    ServerConfigBlock& GetBlock() { return m_block; }
    const ServerConfigBlock& GetBlock() const { return m_block; }
    CRuvuRivaDll* GetLoader() const { return m_pLoader; }
    int GetLoginDataLength() const { return m_nLoginDataLength; }
    const BYTE* GetLoginData() const { return m_pLoginData; }
    long GetLoginValue() const { return m_lLoginValue; }

private:
    long m_lHandle;              // the library's handle; 0: no link
    CRuvuRivaDll* m_pLoader;     // owned
    ServerConfigBlock m_block;
    short m_nSpare;
    short m_nLoginDataLength;
    BYTE* m_pLoginData;          // owned
    long m_lLoginValue;

    CCommConnection(const CCommConnection&) = delete;
    CCommConnection& operator=(const CCommConnection&) = delete;
};
