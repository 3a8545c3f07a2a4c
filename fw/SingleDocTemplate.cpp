// CSingleDocTemplate.
#include "fw/SingleDocTemplate.h"
#include "fw/Document.h"
#include "fw/FrameWnd.h"
#include "fw/WinApp.h"
#include "fw/afxres.h"

// Keeps at most one document, in m_pOnlyDoc, and lets OpenDocumentFile serve both the first open
// and later ones. The first open creates the document and frame; a later one asks the document to
// save, then loads into the same objects. AddDocument and RemoveDocument keep m_pOnlyDoc in step
// with the base class, and the position methods present it as a list of zero or one.
// OpenDocumentFile tracks in bCreated what has to be taken down on failure.
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass,
                                       CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass), m_pOnlyDoc(NULL)
{
    LoadTemplate();
}

CSingleDocTemplate::~CSingleDocTemplate()
{
    // A document that outlives its template must not keep a pointer to it.
    if (m_pOnlyDoc != NULL)
        m_pOnlyDoc->m_pDocTemplate = NULL;
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc)
{
    ASSERT(m_pOnlyDoc == NULL);
    CDocTemplate::AddDocument(pDoc);
    m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc)
{
    ASSERT(m_pOnlyDoc == pDoc);
    CDocTemplate::RemoveDocument(pDoc);
    m_pOnlyDoc = NULL;
}

POSITION CSingleDocTemplate::GetFirstDocPosition() const
{
    // The position is only a marker: GetNextDoc answers it with the document and then sets it to
    // NULL, so a loop runs once, or not at all when there is no document.
    return m_pOnlyDoc == NULL ? NULL : BEFORE_START_POSITION;
}

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& rPos) const
{
    CDocument* pDoc = NULL;
    if (rPos == BEFORE_START_POSITION)
        pDoc = m_pOnlyDoc;
    rPos = NULL;
    return pDoc;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CString strDocName;
    // An empty name in the resource string counts as missing, so the title falls back to the
    // untitled text.
    if (!GetDocString(strDocName, CDocTemplate::docName) || strDocName.IsEmpty())
        strDocName = AfxLoadFrameworkString(AFX_IDS_UNTITLED);
    pDocument->SetTitle(strDocName);
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible)
{
    CDocument* pDocument = NULL;
    CFrameWnd* pFrame = NULL;
    BOOL bCreated = FALSE;

    if (m_pOnlyDoc != NULL)
    {
        // The document and the main frame are reused.
        pDocument = m_pOnlyDoc;
        // FALSE stops the open before anything has changed, so the current document stays in
        // place.
        if (!pDocument->SaveModified())
            return NULL;
        CWnd* pMainWnd = AfxGetMainWnd();
        if (pMainWnd != NULL && pMainWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            pFrame = (CFrameWnd*)pMainWnd;
    }
    else
    {
        pDocument = CreateNewDocument();
        bCreated = TRUE;
    }

    if (pDocument == NULL)
    {
        AfxMessageBox(AfxLoadFrameworkString(AFX_IDP_FAILED_TO_CREATE_DOC), MB_OK,
                      AFX_IDP_FAILED_TO_CREATE_DOC);
        return NULL;
    }

    if (pFrame == NULL)
    {
        // Auto-delete is off while the frame is made: a failed frame may take its views down, and
        // the document must survive that because pDocument is still used below. The saved value is
        // put back on success and failure alike.
        BOOL bAutoDelete = pDocument->m_bAutoDelete;
        pDocument->m_bAutoDelete = FALSE;
        pFrame = CreateNewFrame(pDocument, NULL);
        pDocument->m_bAutoDelete = bAutoDelete;
        if (pFrame == NULL)
        {
            AfxMessageBox(AfxLoadFrameworkString(AFX_IDP_FAILED_TO_CREATE_DOC), MB_OK,
                          AFX_IDP_FAILED_TO_CREATE_DOC);
            // Only a document made by this call is deleted; a reused one stays with the template.
            if (bCreated)
                delete pDocument;
            return NULL;
        }
        // Set for a reused document too, since its frame is now new: a later failure destroys that
        // frame, and success may make it the main window.
        bCreated = TRUE;
    }

    if (lpszPathName == NULL)
    {
        SetDefaultTitle(pDocument);
        if (!bMakeVisible)
            pDocument->m_bEmbedded = TRUE;
        if (!pDocument->OnNewDocument())
        {
            if (bCreated)
                pFrame->DestroyWindow();
            return NULL;
        }
    }
    else
    {
        // The flag is cleared so that, after a failed load, IsModified tells whether the load
        // touched the document. If it did not, the old flag returns and unsaved changes still
        // count as unsaved.
        BOOL bWasModified = pDocument->IsModified();
        pDocument->SetModifiedFlag(FALSE);
        if (!pDocument->OnOpenDocument(lpszPathName))
        {
            if (bCreated)
                pFrame->DestroyWindow();
            else if (!pDocument->IsModified())
                pDocument->SetModifiedFlag(bWasModified);   // untouched
            else
            {
                // The failed read spoilt the document: start a new one.
                SetDefaultTitle(pDocument);
                pDocument->OnNewDocument();
            }
            return NULL;
        }
        pDocument->SetPathName(lpszPathName);
    }

    CWinThread* pThread = AfxGetThread();
    // An existing main window is never replaced.
    if (bCreated && pThread != NULL && pThread->m_pMainWnd == NULL)
        pThread->m_pMainWnd = pFrame;
    InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
    return pDocument;
}
