// COleException: a failed OLE call and its status code.
#pragma once
#include "fw/FwDefs.h"
#include <ole2.h>
#include "fw/Exception.h"

class COleException : public CException
{
    DECLARE_DYNAMIC(COleException)

public:
    COleException();
    virtual ~COleException();

    SCODE m_sc;

    // The status code for any framework exception: m_sc of an OLE
    // exception, E_OUTOFMEMORY, E_NOTIMPL, E_INVALIDARG for the memory,
    // not-supported and invalid-argument exceptions, else E_UNEXPECTED.
    static SCODE PASCAL Process(const CException* pAnyException);

    // The system's text for m_sc; FALSE, with an empty string, when none.
    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL);
};

[[noreturn]] void AFXAPI AfxThrowOleException(SCODE sc);
