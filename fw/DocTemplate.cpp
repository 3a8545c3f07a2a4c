// CDocTemplate.
#include "fw/DocTemplate.h"
#include "fw/Document.h"
#include "fw/FrameWnd.h"
#include "fw/CreateContext.h"

// Base for templates that pair a document class with its frame and view classes. It keeps no
// document list: the loops here walk whatever a derived class supplies through GetFirstDocPosition
// and GetNextDoc. LoadTemplate fills m_strDocStrings, and GetDocString cuts single fields out of
// it, so the fields stay empty until it has run. MatchDocType rates a path against the open
// documents and the filter extensions, while CreateNewDocument and CreateNewFrame build the
// objects from their runtime classes.
IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass,
                           CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass)
    : m_bAutoDelete(TRUE), m_nIDResource(nIDResource), m_pDocClass(pDocClass),
      m_pFrameClass(pFrameClass), m_pViewClass(pViewClass)
{
}

CDocTemplate::~CDocTemplate()
{
}

void CDocTemplate::LoadTemplate()
{
    // The strings are loaded once; a later call finds m_strDocStrings filled and skips the
    // resource. A missing resource is only traced, and GetDocString then returns FALSE for the
    // fields after the first.
    if (m_strDocStrings.IsEmpty() && !m_strDocStrings.LoadString(m_nIDResource))
        TRACE("CDocTemplate: no document strings for resource %u.\n", m_nIDResource);
}

void CDocTemplate::AddDocument(CDocument* pDoc)
{
    ASSERT(pDoc->m_pDocTemplate == NULL);
    pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc)
{
    ASSERT(pDoc->m_pDocTemplate == this);
    pDoc->m_pDocTemplate = NULL;
}

BOOL CDocTemplate::GetDocString(CString& rString, enum DocStringIndex index) const
{
    return AfxExtractSubString(rString, m_strDocStrings, (int)index);
}

// An open document wins over the extension test, and rpDocMatch is set only in that case. With a
// filter of ".txt;.log", the path "C:\v1.0\a.TXT" gives ".TXT", which equals the first token
// without regard to case, so the result is yesAttemptNative. A path with no extension or another
// one still gets yesAttemptForeign.
CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCTSTR lpszPathName, CDocument*& rpDocMatch)
{
    rpDocMatch = NULL;
    POSITION pos = GetFirstDocPosition();
    while (pos != NULL)
    {
        CDocument* pDoc = GetNextDoc(pos);
        if (AfxComparePath(pDoc->GetPathName(), lpszPathName))
        {
            rpDocMatch = pDoc;
            return yesAlreadyOpen;
        }
    }

    // One of the template's extensions ("*.ext" patterns are not matched).
    CString strFilterExt;
    if (GetDocString(strFilterExt, filterExt) && !strFilterExt.IsEmpty())
    {
        // The extension: from the last '.' of the last path component.
        LPCTSTR lpszDot = NULL;
        // CharNextA steps over whole double-byte characters, whose second byte can have the same
        // value as a backslash. A separator resets lpszDot, so a dot in a folder name is not taken
        // for an extension.
        for (LPCTSTR p = lpszPathName; *p != '\0'; p = ::CharNextA(p))
        {
            if (*p == '.')
                lpszDot = p;
            else if (*p == '\\' || *p == '/')
                lpszDot = NULL;
        }
        if (lpszDot != NULL)
        {
            int iStart = 0;
            while (iStart != -1)
            {
                // Tokenize sets iStart to -1 once no token is left, which ends the loop.
                CString strExt = strFilterExt.Tokenize(";", iStart);
                if (iStart != -1 && lstrcmpi(lpszDot, strExt) == 0)
                    return yesAttemptNative;
            }
        }
    }
    return yesAttemptForeign;
}

// Returns NULL when there is no class, creation fails or the object is not a CDocument. On success
// the document is already attached to this template through AddDocument, and the caller has to
// dispose of it.
CDocument* CDocTemplate::CreateNewDocument()
{
    if (m_pDocClass == NULL)
    {
        TRACE("CDocTemplate: no document class.\n");
        return NULL;
    }
    CObject* pObject = m_pDocClass->CreateObject();
    if (pObject == NULL)
        return NULL;
    if (!pObject->IsKindOf(RUNTIME_CLASS(CDocument)))
    {
        delete pObject;
        return NULL;
    }
    CDocument* pDocument = (CDocument*)pObject;
    AddDocument(pDocument);
    return pDocument;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther)
{
    // The context carries the document, view class and template to LoadFrame. It lives on the
    // stack, so nothing may keep its address after this call.
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;

    if (m_pFrameClass == NULL)
    {
        TRACE("CDocTemplate: no frame class.\n");
        return NULL;
    }
    CObject* pObject = m_pFrameClass->CreateObject();
    if (pObject == NULL)
        return NULL;
    if (!pObject->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
    {
        // No window exists yet, so the object has to be deleted directly here, unlike after a
        // failed LoadFrame.
        delete pObject;
        return NULL;
    }
    CFrameWnd* pFrame = (CFrameWnd*)pObject;

    // A frame that fails deletes itself (PostNcDestroy).
    if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, NULL, &context))
    {
        TRACE("CDocTemplate: the frame could not be created.\n");
        return NULL;
    }
    return pFrame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

// Stops at the first document whose SaveModified returns FALSE; those handled before it are not
// undone.
BOOL CDocTemplate::SaveAllModified()
{
    POSITION pos = GetFirstDocPosition();
    while (pos != NULL)
    {
        CDocument* pDoc = GetNextDoc(pos);
        if (!pDoc->SaveModified())
            return FALSE;
    }
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL)
{
    POSITION pos = GetFirstDocPosition();
    while (pos != NULL)
    {
        CDocument* pDoc = GetNextDoc(pos);   // pos moves on before pDoc goes
        pDoc->OnCloseDocument();
    }
}

void CDocTemplate::OnIdle()
{
    POSITION pos = GetFirstDocPosition();
    while (pos != NULL)
    {
        CDocument* pDoc = GetNextDoc(pos);
        pDoc->OnIdle();
    }
}

BOOL CDocTemplate::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL AFXAPI AfxComparePath(LPCTSTR lpszPath1, LPCTSTR lpszPath2)
{
    // An empty path equals nothing, not even another empty one, so MatchDocType cannot take a
    // document without a path for an open file.
    if (lpszPath1 == NULL || lpszPath2 == NULL || *lpszPath1 == '\0' || *lpszPath2 == '\0')
        return FALSE;
    TCHAR szFull1[_MAX_PATH], szFull2[_MAX_PATH];
    AfxFullPath(szFull1, lpszPath1);
    AfxFullPath(szFull2, lpszPath2);
    return ::CompareString(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, szFull1, -1, szFull2, -1) ==
           CSTR_EQUAL;
}

// Field numbers start at 0: in "A\nB\n\nD", field 1 is "B", field 2 is empty but returns TRUE, and
// field 4 returns FALSE. lpszFullString must not point into rString, which is emptied before the
// text is read.
BOOL AFXAPI AfxExtractSubString(CString& rString, LPCTSTR lpszFullString, int iSubString,
                                TCHAR chSep)
{
    rString.Empty();
    if (lpszFullString == NULL || iSubString < 0)
        return FALSE;
    // Skip iSubString fields (the separator is a single-byte character;
    // lead bytes of double-byte characters are stepped over).
    while (iSubString--)
    {
        while (*lpszFullString != '\0' && *lpszFullString != chSep)
            lpszFullString = ::CharNextA(lpszFullString);
        if (*lpszFullString == '\0')
            return FALSE;
        ++lpszFullString;
    }
    LPCTSTR lpszEnd = lpszFullString;
    while (*lpszEnd != '\0' && *lpszEnd != chSep)
        lpszEnd = ::CharNextA(lpszEnd);
    rString = CString(lpszFullString, (int)(lpszEnd - lpszFullString));
    return TRUE;
}
