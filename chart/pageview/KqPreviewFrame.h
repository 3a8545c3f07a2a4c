// CKqPreviewFrame: the window a page view's print preview runs in. It is a
// frame of its own over the page frame, so the main window keeps its bars
// and pages while the user looks at the preview; the view reuses it while it
// lives and it goes when the preview ends or the user closes it.
#pragma once
#include "fw/afxwin.h"

class CKqBaseView;

class CKqPreviewFrame : public CFrameWnd
{
    DECLARE_DYNAMIC(CKqPreviewFrame)
public:
    explicit CKqPreviewFrame(CKqBaseView* pOwnerView);

    // The view whose pages are shown; NULL once that view is gone.
    CKqBaseView* m_pOwnerView;

protected:
    virtual void PostNcDestroy();
};
