// CException, the simple exceptions, their throw helpers and the chain of
// TRY blocks behind the CATCH macros.
#include "fw/Exception.h"
#include "fw/ModuleState.h"
#include "fw/File.h"

namespace {

// The innermost TRY block of this thread.
thread_local AFX_EXCEPTION_LINK* t_pLinkTop = NULL;

// A string resource of the resource module (or the instance); FALSE when
// neither holds it.
BOOL LoadResourceString(UINT nID, LPTSTR lpszBuf, UINT nMax)
{
    if (nID == 0 || lpszBuf == NULL || nMax == 0)
        return FALSE;
    // String resources are stored in blocks of sixteen, and RT_STRING looks up a block, not a
    // string: ID 100 gives (100 >> 4) + 1 = block 7. A module may hold the block but not the
    // string, so LoadString's result still decides.
    HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCE((nID >> 4) + 1), RT_STRING);
    return LoadString(hInst, nID, lpszBuf, (int)nMax) > 0;
}

// Copies lpszText into lpszBuf, cut to nMax - 1 bytes without splitting a
// double-byte character.
void CopyText(LPTSTR lpszBuf, UINT nMax, LPCTSTR lpszText)
{
    UINT n = 0;
    for (LPCTSTR p = lpszText; *p != '\0';)
    {
        LPCTSTR pNext = CharNext(p);
        UINT nChar = (UINT)(pNext - p);
        // The test is >= so that one byte stays free for the terminator. With nMax 4 and n at 2, a
        // two-byte character gives 4 >= 4 and is left out whole, never half copied.
        if (n + nChar >= nMax)
            break;
        memcpy(lpszBuf + n, p, nChar);
        n += nChar;
        p = pNext;
    }
    lpszBuf[n] = '\0';
}

const TCHAR szNoErrorMessage[] = _T("没有可用的错误信息。");

} // namespace

/////////////////////////////////////////////////////////////////////////////
// CException

IMPLEMENT_DYNAMIC(CException, CObject)

CException::CException() : m_bAutoDelete(TRUE) {}

CException::CException(BOOL bAutoDelete) : m_bAutoDelete(bAutoDelete) {}

CException::~CException() {}

// The whole chain is searched, not just its top, because a handler may call Delete from inside a
// nested TRY of its own. The links are cleared before the object is freed, so no block keeps a
// dangling pointer.
void CException::Delete()
{
    // A handler that deletes what its CATCH caught leaves nothing for the
    // block's own cleanup to delete again.
    for (AFX_EXCEPTION_LINK* pLink = t_pLinkTop; pLink != NULL; pLink = pLink->m_pLinkPrev)
    {
        if (pLink->m_pException == this)
            pLink->m_pException = NULL;
    }
    if (m_bAutoDelete > 0)
        delete this;
}

BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    // The base class has no text: it clears the outputs it was given and returns FALSE, which
    // sends ReportError to its fallbacks.
    if (pnHelpContext != NULL)
        *pnHelpContext = 0;
    if (lpszError != NULL && nMaxError != 0)
        *lpszError = '\0';
    return FALSE;
}

int CException::ReportError(UINT nType, UINT nMessageID)
{
    TCHAR szMessage[512];
    UINT nHelpContext;
    // Three sources are tried in turn: the exception's own text, the string nMessageID, then the
    // general text. The default nMessageID of 0 fails at once in LoadResourceString, so it leads
    // straight to the last.
    if (!GetErrorMessage(szMessage, _countof(szMessage), &nHelpContext) || szMessage[0] == '\0')
    {
        if (!LoadResourceString(nMessageID, szMessage, _countof(szMessage)))
            CopyText(szMessage, _countof(szMessage), szNoErrorMessage);
    }

    // The caption is the program's name: its executable's title.
    TCHAR szModule[MAX_PATH];
    DWORD nLen = GetModuleFileName(NULL, szModule, _countof(szModule));
    // GetModuleFileName returns the buffer size when the path was cut, so that case is treated
    // like failure and the caption is left empty.
    if (nLen == 0 || nLen >= _countof(szModule))
        szModule[0] = '\0';
    CString strCaption = AfxGetFileTitlePart(szModule);

    return MessageBox(GetActiveWindow(), szMessage, strCaption, nType);
}

/////////////////////////////////////////////////////////////////////////////
// CSimpleException and its kinds

IMPLEMENT_DYNAMIC(CSimpleException, CException)

CSimpleException::CSimpleException()
    : CException(TRUE), m_nResourceID(0), m_lpszDefaultMessage(NULL) {}

CSimpleException::CSimpleException(BOOL bAutoDelete)
    : CException(bAutoDelete), m_nResourceID(0), m_lpszDefaultMessage(NULL) {}

// The message pointer is stored, not copied, so the text must outlive the exception. The classes
// below pass string literals.
CSimpleException::CSimpleException(BOOL bAutoDelete, UINT nResourceID, LPCTSTR lpszDefaultMessage)
    : CException(bAutoDelete), m_nResourceID(nResourceID), m_lpszDefaultMessage(lpszDefaultMessage) {}

CSimpleException::~CSimpleException() {}

BOOL CSimpleException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, PUINT pnHelpContext)
{
    if (pnHelpContext != NULL)
        *pnHelpContext = 0;
    if (lpszError == NULL || nMaxError == 0)
        return FALSE;
    // The resource goes through a local buffer so that CopyText, not LoadString, does the cut to
    // the caller's size.
    TCHAR szText[256];
    if (LoadResourceString(m_nResourceID, szText, _countof(szText)))
    {
        CopyText(lpszError, nMaxError, szText);
        return TRUE;
    }
    if (m_lpszDefaultMessage != NULL)
    {
        CopyText(lpszError, nMaxError, m_lpszDefaultMessage);
        return TRUE;
    }
    *lpszError = '\0';
    return FALSE;
}

// Both constructors hand over the built-in text, so GetErrorMessage succeeds for these classes
// whenever the caller gives a buffer. Resource ID 0 means no resource is looked up.
#define IMPLEMENT_SIMPLE_EXCEPTION(class_name, text) \
    IMPLEMENT_DYNAMIC(class_name, CSimpleException) \
    class_name::class_name() : CSimpleException(TRUE, 0, _T(text)) {} \
    class_name::class_name(BOOL bAutoDelete, UINT nResourceID) \
        : CSimpleException(bAutoDelete, nResourceID, _T(text)) {} \
    class_name::~class_name() {}

IMPLEMENT_SIMPLE_EXCEPTION(CMemoryException, "内存不足。")
IMPLEMENT_SIMPLE_EXCEPTION(CNotSupportedException, "尝试了不受支持的操作。")
IMPLEMENT_SIMPLE_EXCEPTION(CInvalidArgException, "遇到了无效的参数。")
IMPLEMENT_SIMPLE_EXCEPTION(CResourceException, "所需的资源不可用。")
IMPLEMENT_SIMPLE_EXCEPTION(CUserException, "发生了未知错误。")

void AFXAPI AfxThrowMemoryException()
{
    // Built on the first call with auto-delete off, so Delete leaves it in place for the next
    // throw and no exception object has to be allocated when memory has run out. The other helpers
    // follow the same pattern.
    static CMemoryException s_memoryException(FALSE, 0);
    THROW(&s_memoryException);
}

void AFXAPI AfxThrowNotSupportedException()
{
    static CNotSupportedException s_notSupportedException(FALSE, 0);
    THROW(&s_notSupportedException);
}

void AFXAPI AfxThrowInvalidArgException()
{
    static CInvalidArgException s_invalidArgException(FALSE, 0);
    THROW(&s_invalidArgException);
}

void AFXAPI AfxThrowResourceException()
{
    static CResourceException s_resourceException(FALSE, 0);
    THROW(&s_resourceException);
}

void AFXAPI AfxThrowUserException()
{
    static CUserException s_userException(FALSE, 0);
    THROW(&s_userException);
}

BOOL AFXAPI AfxFormatFileErrorMessage(LPTSTR lpszError, UINT nMaxError,
    LPCTSTR lpszFormat, LPCTSTR lpszFileName)
{
    if (lpszError == NULL || nMaxError == 0)
        return FALSE;
    if (lpszFileName == NULL || *lpszFileName == '\0')
        lpszFileName = _T("未命名文件");
    CString strText;
    for (LPCTSTR p = lpszFormat; *p != '\0'; ++p)
    {
        // Reading p[1] is valid even at the last character, where it is the terminator. The extra
        // ++p skips the digit: "%1 missing" with a.txt becomes "a.txt missing". Any other percent
        // sign is copied as it stands.
        if (p[0] == '%' && p[1] == '1')
            strText += lpszFileName, ++p;
        else
            strText += *p;
    }
    CopyText(lpszError, nMaxError, strText);
    return TRUE;
}

/////////////////////////////////////////////////////////////////////////////
// TRY blocks

AFX_EXCEPTION_LINK::AFX_EXCEPTION_LINK() : m_pLinkPrev(t_pLinkTop), m_pException(NULL)
{
    // The initializer has already saved the old top in m_pLinkPrev, so this pushes the block.
    // Links must be destroyed in reverse order of creation, which local variables in nested TRY
    // blocks ensure.
    t_pLinkTop = this;
}

AFX_EXCEPTION_LINK::~AFX_EXCEPTION_LINK()
{
    AfxTryCleanup();
}

void AFXAPI AfxTryCleanup()
{
    // The block is unlinked and its pointer cleared before Delete runs, so the chain that Delete
    // walks no longer contains it.
    AFX_EXCEPTION_LINK* pLinkTop = t_pLinkTop;
    if (pLinkTop == NULL)
        return;
    t_pLinkTop = pLinkTop->m_pLinkPrev;
    CException* pException = pLinkTop->m_pException;
    pLinkTop->m_pException = NULL;
    if (pException != NULL)
        pException->Delete();
}

void AFXAPI AfxThrowLastCleanup()
{
    // THROW_LAST calls this before rethrowing. Unwinding destroys the link, which would otherwise
    // delete the exception while it is still on its way to an outer handler.
    if (t_pLinkTop != NULL)
        t_pLinkTop->m_pException = NULL;
}
