// The page template.
#include "pages/KqMultiDocTemplate.h"
#include "pages/KqChildFrame.h"
#include "pages/PageDefine.h"
#include "pages/PageFrames.h"
#include "pages/SystemPages.h"
#include "fw/afxres.h"
#include <io.h>

// Opens a page as a document in its own frame, and reuses the frame when a page of that name is
// already open. OpenPage looks for the frame first, then builds the page's file path and hands it
// to the three-argument OpenDocumentFile. That one makes the document, has CreateNewFrame make the
// frame with the page's definition, and only then reads the file and shows the page. The
// two-argument form takes the same road without a definition.
IMPLEMENT_DYNAMIC(CKqMultiDocTemplate, CMultiDocTemplate)

CKqMultiDocTemplate::CKqMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                         CRuntimeClass* pViewClass)
    : CMultiDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{
}

CKqMultiDocTemplate::~CKqMultiDocTemplate() {}

void CKqMultiDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible)
{
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

void CKqMultiDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CMultiDocTemplate::SetDefaultTitle(pDocument);
}

CDocument* CKqMultiDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible)
{
    return OpenDocumentFile(lpszPathName, bMakeVisible, NULL);
}

// The frame object comes from the runtime class given to the constructor. The definition has to go
// in before LoadFrame, which creates the window and, through the context, the view.
CFrameWnd* CKqMultiDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther, const CPageDefine* pDefine)
{
    if (m_pFrameClass == NULL)
        return NULL;
    CObject* pObject = m_pFrameClass->CreateObject();
    if (pObject == NULL)
        return NULL;
    if (!pObject->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
    {
        // No window exists yet, so nothing else would free the object.
        delete pObject;
        return NULL;
    }
    CFrameWnd* pFrame = (CFrameWnd*)pObject;
    if (pDefine != NULL && pFrame->IsKindOf(RUNTIME_CLASS(CKqChildFrame)))
        ((CKqChildFrame*)pFrame)->SetPageDefine(*pDefine, FALSE);
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    if (!pFrame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, NULL, &context))
        return NULL;   // a frame that fails deletes itself
    return pFrame;
}

namespace {

void ActivateFramePageView(CFrameWnd* pFrame)
{
    if (pFrame != NULL && pFrame->IsKindOf(RUNTIME_CLASS(CKqChildFrame)))
        ((CKqChildFrame*)pFrame)->ActivatePageView(NULL);
}

void ShowCreateFailure()
{
    AfxMessageBox(AfxLoadFrameworkString(AFX_IDP_FAILED_TO_CREATE_DOC), MB_OK, AFX_IDP_FAILED_TO_CREATE_DOC);
}

} // namespace

CDocument* CKqMultiDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible, const CPageDefine* pDefine)
{
    // Mode 4 asks for read access; an unreadable path ends here without a message, before anything
    // is made.
    if (lpszPathName != NULL && _access(lpszPathName, 4) != 0)
        return NULL;
    CDocument* pDocument = CreateNewDocument();
    if (pDocument == NULL)
    {
        ShowCreateFailure();
        return NULL;
    }
    BOOL bAutoDelete = pDocument->m_bAutoDelete;
    // A frame that fails while being created could otherwise take the document with it, and the
    // delete below would free it twice.
    pDocument->m_bAutoDelete = FALSE;
    CFrameWnd* pFrame = CreateNewFrame(pDocument, NULL, pDefine);
    pDocument->m_bAutoDelete = bAutoDelete;
    if (pFrame == NULL)
    {
        if (lpszPathName == NULL)
            ShowCreateFailure();
        delete pDocument;
        return NULL;
    }
    if (lpszPathName == NULL)
    {
        SetDefaultTitle(pDocument);
        if (!bMakeVisible)
            pDocument->m_bEmbedded = TRUE;
        if (!pDocument->OnNewDocument())
        {
            // Auto-delete is back on, so the document goes with its last view and is not deleted
            // here.
            pFrame->DestroyWindow();
            return NULL;
        }
        m_nUntitledCount++;
        InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
        ActivateFramePageView(pFrame);
        return pDocument;
    }
    AfxGetApp()->DoWaitCursor(1);
    if (!pDocument->OnOpenDocument(lpszPathName))
    {
        pFrame->SetActiveView(NULL, FALSE);
        pFrame->DestroyWindow();
        AfxGetApp()->DoWaitCursor(-1);
        return NULL;
    }
    // Set only after a successful read, so a file that fails does not enter the recent file list.
    pDocument->SetPathName(lpszPathName, TRUE);
    AfxGetApp()->DoWaitCursor(-1);
    InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
    ActivateFramePageView(pFrame);
    return pDocument;
}

CFrameWnd* CKqMultiDocTemplate::OpenPage(const CPageDefine* pDefine)
{
    if (pDefine == NULL)
        return NULL;
    CKqChildFrame* pFound = FindPageFrameByName(pDefine->name);
    if (pFound != NULL)
    {
        // Request sending is off only during the activation; afterwards the earlier setting is put
        // back, whatever it was.
        int nOld = SetRequestSendEnabled(0);
        if (pFound != (CWnd*)AfxGetMainWnd())
            pFound->ActivateFrame();
        SetRequestSendEnabled(nOld);
        return pFound;
    }
    CString strPath = GetPageFilePath(*pDefine, ".qte");
    if (strPath.IsEmpty() || OpenDocumentFile(strPath, TRUE, pDefine) == NULL)
        return NULL;
    // OpenDocumentFile returns the document, so the frame is taken as the active child.
    return GetActiveChildFrame(NULL);
}
