// The page document of the program.
#include "app/VelmoranDoc.h"
#include "pages/KqChildFrame.h"

IMPLEMENT_DYNCREATE(CVelmoranDoc, CKqDoc)

BEGIN_MESSAGE_MAP(CVelmoranDoc, CKqDoc)
END_MESSAGE_MAP()

CVelmoranDoc::CVelmoranDoc() {}

CVelmoranDoc::~CVelmoranDoc() {}

BOOL CVelmoranDoc::OnNewDocument()
{
    return CKqDoc::OnNewDocument() ? TRUE : FALSE;
}

void CVelmoranDoc::OnCloseDocument()
{
    BOOL bAutoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;
    for (;;)
    {
        POSITION pos = GetFirstViewPosition();
        if (pos == NULL)
            break;
        CView* pView = GetNextView(pos);
        CFrameWnd* pFrame = pView != NULL ? pView->GetParentFrame() : NULL;
        if (pView == NULL || pFrame == NULL)
            break;
        PreCloseFrame(pFrame);
        pFrame->DestroyWindow();
    }
    m_bAutoDelete = bAutoDelete;
    DeleteContents();
    if (m_bAutoDelete)
        delete this;
}

BOOL CVelmoranDoc::DoSave(LPCTSTR lpszPathName, BOOL bReplace)
{
    CKqChildFrame* pFrame = GetDocumentPageFrame(this);
    if (pFrame != NULL && pFrame->GetPageDefineRef().pageType == -1)
    {
        // The chart host's page kind decides; no chart page exists yet.
        return FALSE;
    }
    return CKqDoc::DoSave(lpszPathName, bReplace);
}

HMENU CVelmoranDoc::GetDefaultMenu()
{
    return NULL;
}
