// The page document of the program.
#include "app/VelmoranDoc.h"
#include "chart/pageview/ViewCutPage.h"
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
    // As in MFC, a document with m_bAutoDelete set deletes itself when its last view goes. The
    // flag stays off during the loop, so that this object outlives its frames.
    BOOL bAutoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;
    // Starts again from the first view each round, because destroying a frame can take several
    // views with it and leave a kept position stale.
    for (;;)
    {
        POSITION pos = GetFirstViewPosition();
        if (pos == NULL)
            break;
        CView* pView = GetNextView(pos);
        CFrameWnd* pFrame = pView != NULL ? pView->GetParentFrame() : NULL;
        // Without a frame to destroy, the same view would come back each round and the loop would
        // not end.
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

BOOL CVelmoranDoc::CanSavePage(CString* pstrWhy)
{
    // The generic security page (type -1) is kept only while its chart is a
    // K-line page (page kinds 4 and 5); other charts are not saved.
    POSITION pos = GetFirstViewPosition();
    // Only the first view decides; without a view or frame of the expected class the page counts
    // as savable.
    CViewCutPage* pView = pos != NULL ? dynamic_cast<CViewCutPage*>(GetNextView(pos)) : NULL;
    CKqChildFrame* pFrame = pView != NULL ? dynamic_cast<CKqChildFrame*>(pView->GetParentFrame()) : NULL;
    if (pFrame == NULL || pFrame->GetPageDefineRef().pageType != -1 || pView->IsPageType(4) || pView->IsPageType(5))
        return TRUE;
    if (pstrWhy != NULL)
        *pstrWhy = "此页面只在显示K线图时保存，请先切换到K线图。";
    return FALSE;
}

BOOL CVelmoranDoc::DoSave(LPCTSTR lpszPathName, BOOL bReplace)
{
    // Asks without a text pointer, so a refusal here gives the caller FALSE and no reason.
    if (!CanSavePage())
        return FALSE;
    return CKqDoc::DoSave(lpszPathName, bReplace);
}

HMENU CVelmoranDoc::GetDefaultMenu()
{
    return NULL;
}
