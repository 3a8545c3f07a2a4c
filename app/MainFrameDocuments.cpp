// The main frame's opening of a SplitDir file by name (not used by the
// program).
#include "app/MainFrame.h"
#include "base/InfoConfig.h"
#include "base/SysPath.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"

// Opens a file of the split directory as a document, or brings forward the view of one opened
// earlier under the same name. The name is checked first, then the file must exist and not be a
// directory, then a page frame with a window must be active. m_documentsByName carries the state
// from call to call: a successful open adds the entry that a later call looks up.
BOOL CMainFrame::OpenDocumentByName(LPCSTR lpszName)
{
    // The name comes from outside the frame: it must stay inside SplitDir\.
    if (lpszName == NULL || !IsSafeNameComponent(lpszName) || strstr(lpszName, "..") != NULL)
        return FALSE;
    const CString strPath = GetSysPath(SYSPATH_SPLITDIR) + lpszName;
    const DWORD dwAttributes = ::GetFileAttributesA(strPath);
    if (dwAttributes == INVALID_FILE_ATTRIBUTES || (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return FALSE;
    CKqChildFrame* pFrame = GetActiveChildFrame(this);
    if (pFrame == NULL || pFrame->m_hWnd == NULL)
        return FALSE;
    void* pKnown = NULL;
    if (m_documentsByName.Lookup(lpszName, pKnown))
    {
        CDocument* pDoc = (CDocument*)pKnown;
        POSITION pos = pDoc->GetFirstViewPosition();
        CView* pView = pos != NULL ? pDoc->GetNextView(pos) : NULL;
        if (pView != NULL && pView->GetParentFrame() != NULL)
        {
            pView->GetParentFrame()->ActivateFrame();
            return TRUE;
        }
        m_documentsByName.RemoveKey(lpszName);
    }
    // The active document's own template opens the file, so with no document in the page frame the
    // result is FALSE.
    CDocument* pActive = pFrame->GetActiveDocument();
    CDocTemplate* pTemplate = pActive != NULL ? pActive->GetDocTemplate() : NULL;
    CDocument* pDoc = pTemplate != NULL ? pTemplate->OpenDocumentFile(strPath) : NULL;
    if (pDoc == NULL)
        return FALSE;
    m_documentsByName.SetAt(lpszName, pDoc);
    return TRUE;
}
