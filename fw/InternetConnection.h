// CInternetConnection: a connection of a CInternetSession to one server
// (InternetConnect); the base of the HTTP connection. Closing the session
// handle first closes the connection's handles with it.
#pragma once
#include "fw/FwDefs.h"
#include <wininet.h>
#include "fw/Object.h"
#include "fw/String.h"
#include "fw/InternetSession.h"

class CInternetConnection : public CObject
{
    DECLARE_DYNAMIC(CInternetConnection)

public:
    // A context of 1 uses the session's.
    CInternetConnection(CInternetSession* pSession, LPCTSTR pstrServer,
                        INTERNET_PORT nPort = INTERNET_INVALID_PORT_NUMBER,
                        DWORD_PTR dwContext = 1);
    virtual ~CInternetConnection();

    BOOL QueryOption(DWORD dwOption, LPVOID lpBuffer, LPDWORD lpdwBufLen) const;
    BOOL QueryOption(DWORD dwOption, DWORD& dwValue) const;
    BOOL QueryOption(DWORD dwOption, CString& refString) const;
    BOOL SetOption(DWORD dwOption, LPVOID lpBuffer, DWORD dwBufferLength, DWORD dwFlags = 0);
    BOOL SetOption(DWORD dwOption, DWORD dwValue, DWORD dwFlags = 0);

    DWORD_PTR GetContext() const { return m_dwContext; }
    CInternetSession* GetSession() const { return m_pSession; }
    CString GetServerName() const { return m_strServerName; }
    // The port given to the constructor (0: the service's default).
    INTERNET_PORT GetPort() const { return m_nPort; }
    operator HINTERNET() const { return m_hConnection; }
    virtual void Close();

protected:
    HINTERNET m_hConnection;
    DWORD_PTR m_dwContext;
    CInternetSession* m_pSession;
    CString m_strServerName;
    INTERNET_PORT m_nPort;
};
