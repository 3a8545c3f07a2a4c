// CKqPreviewFrame: the window a page view's print preview runs in. It is a
// frame of its own over the page frame, so the main window keeps its bars
// and pages while the user looks at the preview; the view reuses it while it
// lives and it goes when the preview ends or the user closes it.
#pragma once
#include "fw/afxwin.h"

class CKqBaseView;
class CKqPreviewHostView;

class CKqPreviewFrame : public CFrameWnd
{
    DECLARE_DYNAMIC(CKqPreviewFrame)
public:
    explicit CKqPreviewFrame(CKqBaseView* pOwnerView);

    // Creates the frame over rect with its hidden host view.
    BOOL CreateOver(const RECT& rect, LPCSTR lpszTitle, CWnd* pOwner);
    // Starts the preview of the owner view; FALSE when it could not start.
    BOOL StartPreview();
    // The preview view while the preview runs, else NULL.
    class CPreviewView* GetPreviewView();

    // The view whose pages are shown; NULL once that view is gone.
    CKqBaseView* m_pOwnerView;
    CKqPreviewHostView* m_pHostView;

protected:
    virtual void PostNcDestroy();
};
