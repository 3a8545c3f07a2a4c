// CException and the simple exceptions; the TRY/CATCH macros.
//
// Exceptions are thrown as pointers (THROW(new CFileException(...)) or the
// AfxThrow... helpers) and caught as pointers. A handler that catches with
// plain C++ calls e->Delete() when done; the CATCH macros delete the caught
// exception themselves when the TRY block ends, unless THROW_LAST passes it on.
#pragma once
#include "fw/FwDefs.h"
#include "fw/Object.h"

class CException : public CObject
{
    DECLARE_DYNAMIC(CException)

public:
    CException();                           // auto-deleting
    explicit CException(BOOL bAutoDelete);
    virtual ~CException();

    // Frees the exception if it is auto-deleting; static exceptions stay.
    void Delete();

    // Copies the text that describes the error; FALSE when there is none.
    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL);
    // Shows the error text in a message box owned by the active window (the
    // string resource nMessageID, or a general text, when there is none);
    // returns the message box result.
    virtual int ReportError(UINT nType = MB_OK, UINT nMessageID = 0);

    BOOL m_bAutoDelete;
};

// An exception whose text is a fixed message: a string resource when the
// resource module holds it, else the class's own text.
class CSimpleException : public CException
{
    DECLARE_DYNAMIC(CSimpleException)

public:
    CSimpleException();
    explicit CSimpleException(BOOL bAutoDelete);
    virtual ~CSimpleException();

    virtual BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext = NULL);

protected:
    CSimpleException(BOOL bAutoDelete, UINT nResourceID, LPCTSTR lpszDefaultMessage);

    UINT m_nResourceID;
    LPCTSTR m_lpszDefaultMessage;
};

class CMemoryException : public CSimpleException
{
    DECLARE_DYNAMIC(CMemoryException)
public:
    CMemoryException();
    CMemoryException(BOOL bAutoDelete, UINT nResourceID);
    virtual ~CMemoryException();
};

class CNotSupportedException : public CSimpleException
{
    DECLARE_DYNAMIC(CNotSupportedException)
public:
    CNotSupportedException();
    CNotSupportedException(BOOL bAutoDelete, UINT nResourceID);
    virtual ~CNotSupportedException();
};

class CInvalidArgException : public CSimpleException
{
    DECLARE_DYNAMIC(CInvalidArgException)
public:
    CInvalidArgException();
    CInvalidArgException(BOOL bAutoDelete, UINT nResourceID);
    virtual ~CInvalidArgException();
};

class CResourceException : public CSimpleException
{
    DECLARE_DYNAMIC(CResourceException)
public:
    CResourceException();
    CResourceException(BOOL bAutoDelete, UINT nResourceID);
    virtual ~CResourceException();
};

// Thrown to abandon an operation after the user has been told why.
class CUserException : public CSimpleException
{
    DECLARE_DYNAMIC(CUserException)
public:
    CUserException();
    CUserException(BOOL bAutoDelete, UINT nResourceID);
    virtual ~CUserException();
};

// The memory, not-supported, invalid-argument, resource and user exceptions
// are static objects: Delete() leaves them alone.
[[noreturn]] void AFXAPI AfxThrowMemoryException();
[[noreturn]] void AFXAPI AfxThrowNotSupportedException();
[[noreturn]] void AFXAPI AfxThrowInvalidArgException();
[[noreturn]] void AFXAPI AfxThrowResourceException();
[[noreturn]] void AFXAPI AfxThrowUserException();

// The error text of a file or archive exception: lpszFormat with "%1"
// replaced by the file name (or "an unnamed file" when it is empty), cut to
// nMaxError - 1 bytes; FALSE when there is no room at all.
BOOL AFXAPI AfxFormatFileErrorMessage(LPTSTR lpszError, UINT nMaxError,
    LPCTSTR lpszFormat, LPCTSTR lpszFileName);

// One TRY block on the thread's chain of handlers: owns the exception its
// CATCH caught and deletes it when the block ends.
struct AFX_EXCEPTION_LINK
{
    AFX_EXCEPTION_LINK* m_pLinkPrev;
    CException* m_pException;

    AFX_EXCEPTION_LINK();
    ~AFX_EXCEPTION_LINK();
};

// Deletes the current block's exception and unlinks the block.
void AFXAPI AfxTryCleanup();
// Keeps the current block's exception alive for THROW_LAST.
void AFXAPI AfxThrowLastCleanup();

#define TRY { AFX_EXCEPTION_LINK _afxExceptionLink; try {

#define CATCH(class, e) } catch (class* e) \
    { ASSERT(e->IsKindOf(RUNTIME_CLASS(class))); \
      _afxExceptionLink.m_pException = e;

#define AND_CATCH(class, e) } catch (class* e) \
    { ASSERT(e->IsKindOf(RUNTIME_CLASS(class))); \
      _afxExceptionLink.m_pException = e;

#define END_CATCH } }

#define THROW(e) throw e;
#define THROW_LAST() (AfxThrowLastCleanup(), throw)

#define CATCH_ALL(e) } catch (CException* e) \
    { { ASSERT(e->IsKindOf(RUNTIME_CLASS(CException))); \
        _afxExceptionLink.m_pException = e;

#define AND_CATCH_ALL(e) } catch (CException* e) \
    { { ASSERT(e->IsKindOf(RUNTIME_CLASS(CException))); \
        _afxExceptionLink.m_pException = e;

#define END_CATCH_ALL } } }

#define END_TRY } catch (CException* e) \
    { ASSERT(e->IsKindOf(RUNTIME_CLASS(CException))); \
      _afxExceptionLink.m_pException = e; } }

#define DELETE_EXCEPTION(e) do { if (e) { (e)->Delete(); } } while (0)
