// CKqPreviewFrame: the window a page view's print preview runs in: the
// kit's print frame (CPimPrintWnd) over the page frame, so the main window
// keeps its bars and pages while the user looks at the preview. The view
// reuses it while it lives; it goes when the preview ends or the user
// closes it, and then clears the view's pointer, tells the view ("PIM PRINT
// ONPRINT") and gives the focus back to the main window.
#pragma once
#include "controls/PimPrintWnd.h"

class CKqBaseView;
class CKqPreviewHostView;

class CKqPreviewFrame : public CPimPrintWnd
{
    DECLARE_DYNAMIC(CKqPreviewFrame)
public:
    // pOwner gets the focus back when the frame goes; pOwnerView is told.
    CKqPreviewFrame(CKqBaseView* pOwnerView, CWnd* pOwner);
    virtual ~CKqPreviewFrame();

    // Creates the frame over rect with its hidden host view.
    BOOL CreateOver(const RECT& rect, LPCSTR lpszTitle, CWnd* pOwner);
    // Starts the preview of the owner view; FALSE when it could not start.
    BOOL StartPreview();
    // The preview view while the preview runs, else NULL.
    class CPimNewsPreView* GetPreviewView();

    // The view whose pages are shown; NULL once that view is gone.
    CKqBaseView* m_pOwnerView;
    CKqPreviewHostView* m_pHostView;
};
