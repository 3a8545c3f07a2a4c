// CMultiDocTemplate.
#include "fw/MultiDocTemplate.h"
#include "fw/Document.h"
#include "fw/FrameWnd.h"
#include "fw/WinApp.h"
#include "fw/afxres.h"

IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass,
                                     CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass),
      m_hMenuShared(NULL), m_hAccelTable(NULL), m_nUntitledCount(0)
{
    // A virtual call in a constructor stops at this class: an override of LoadTemplate in a
    // derived class is not reached from here.
    LoadTemplate();
}

CMultiDocTemplate::~CMultiDocTemplate()
{
    // Documents still open lose their template.
    POSITION pos = m_docList.GetHeadPosition();
    while (pos != NULL)
    {
        CDocument* pDoc = (CDocument*)m_docList.GetNext(pos);
        // GetNext has already advanced pos. Clearing the pointer keeps a document that outlives
        // the template from reaching freed memory through it; the documents themselves are not
        // deleted here.
        pDoc->m_pDocTemplate = NULL;
    }
    // Only the menu is destroyed: the system itself frees tables loaded by LoadAccelerators.
    if (m_hMenuShared != NULL)
        ::DestroyMenu(m_hMenuShared);
}

void CMultiDocTemplate::LoadTemplate()
{
    CDocTemplate::LoadTemplate();
    // A second call must not load the menu again, or the first handle would be lost without being
    // destroyed.
    if (m_nIDResource != 0 && m_hMenuShared == NULL)
    {
        // The module is chosen by where the menu is found, and the accelerators are then loaded
        // from the same module.
        HINSTANCE hInst = AfxFindResourceHandle(MAKEINTRESOURCE(m_nIDResource), RT_MENU);
        m_hMenuShared = ::LoadMenu(hInst, MAKEINTRESOURCE(m_nIDResource));
        m_hAccelTable = ::LoadAccelerators(hInst, MAKEINTRESOURCE(m_nIDResource));
    }
}

void CMultiDocTemplate::AddDocument(CDocument* pDoc)
{
    CDocTemplate::AddDocument(pDoc);
    m_docList.AddTail(pDoc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc)
{
    CDocTemplate::RemoveDocument(pDoc);
    POSITION pos = m_docList.Find(pDoc);
    if (pos != NULL)
        m_docList.RemoveAt(pos);
}

POSITION CMultiDocTemplate::GetFirstDocPosition() const
{
    return m_docList.GetHeadPosition();
}

// Advances rPos, which must not be NULL on entry; it becomes NULL after the last document.
CDocument* CMultiDocTemplate::GetNextDoc(POSITION& rPos) const
{
    return (CDocument*)m_docList.GetNext(rPos);
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument)
{
    CString strDocName;
    if (GetDocString(strDocName, CDocTemplate::docName) && !strDocName.IsEmpty())
    {
        CString strNumber;
        // The number is only previewed here; OpenDocumentFile raises the count once the new
        // document has succeeded. With a count of 2 and the name "Doc" the title is "Doc3", and a
        // failed attempt leaves 3 for the next one.
        strNumber.Format("%d", m_nUntitledCount + 1);
        strDocName += strNumber;
    }
    else
    {
        strDocName = AfxLoadFrameworkString(AFX_IDS_UNTITLED);
    }
    pDocument->SetTitle(strDocName);
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible)
{
    CDocument* pDocument = CreateNewDocument();
    if (pDocument == NULL)
    {
        AfxMessageBox(AfxLoadFrameworkString(AFX_IDP_FAILED_TO_CREATE_DOC), MB_OK,
                      AFX_IDP_FAILED_TO_CREATE_DOC);
        return NULL;
    }

    // The document must survive a frame that fails half way.
    BOOL bAutoDelete = pDocument->m_bAutoDelete;
    pDocument->m_bAutoDelete = FALSE;
    CFrameWnd* pFrame = CreateNewFrame(pDocument, NULL);
    // Put back before the test, so that the flag is right on both paths and destroying the frame
    // later can again take the document along.
    pDocument->m_bAutoDelete = bAutoDelete;
    if (pFrame == NULL)
    {
        AfxMessageBox(AfxLoadFrameworkString(AFX_IDP_FAILED_TO_CREATE_DOC), MB_OK,
                      AFX_IDP_FAILED_TO_CREATE_DOC);
        // No frame is left to take the document with it, so it is deleted by hand.
        delete pDocument;
        return NULL;
    }

    if (lpszPathName == NULL)
    {
        SetDefaultTitle(pDocument);
        // Set before OnNewDocument, so that an override can already see the flag.
        if (!bMakeVisible)
            pDocument->m_bEmbedded = TRUE;
        if (!pDocument->OnNewDocument())
        {
            pFrame->DestroyWindow();   // takes the document with it
            return NULL;
        }
        m_nUntitledCount++;
    }
    else
    {
        // From here on a failure shows no message of its own. The path is stored only after the
        // read has succeeded, so during OnOpenDocument it is known from the argument alone.
        if (!pDocument->OnOpenDocument(lpszPathName))
        {
            pFrame->DestroyWindow();
            return NULL;
        }
        pDocument->SetPathName(lpszPathName);
    }

    // Comes last, so that the views get their initial update when the document already holds its
    // data.
    InitialUpdateFrame(pFrame, pDocument, bMakeVisible);
    return pDocument;
}
