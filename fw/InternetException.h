// CInternetException: a failed WinInet call, with its error code and the
// context value of the operation.
#pragma once
#include "fw/FwDefs.h"
#include <wininet.h>
#include "fw/Exception.h"
#include "fw/String.h"

class CInternetException : public CException
{
    DECLARE_DYNAMIC(CInternetException)

public:
    explicit CInternetException(DWORD dwError);
    virtual ~CInternetException();

    DWORD_PTR m_dwContext;
    DWORD m_dwError;

    // The error's text from wininet.dll's messages (else the system's);
    // for ERROR_INTERNET_EXTENDED_ERROR the server's last response follows.
    // FALSE, with an empty string, when there is no text for the code.
    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL);
};

// Throws a CInternetException; dwError 0 takes the thread's last error.
[[noreturn]] void AFXAPI AfxThrowInternetException(DWORD_PTR dwContext, DWORD dwError = 0);
