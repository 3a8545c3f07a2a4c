// CRichEditViewExt: a rich-edit view that lives as an ordinary child control
// inside a dialog (no document, no frame). A click in it does not try to
// make it the active view of a frame window: it has none.
#pragma once
#include "fw/afxrich.h"

class CRichEditViewExt : public CRichEditView
{
    DECLARE_DYNCREATE(CRichEditViewExt)
public:
    CRichEditViewExt();
    virtual ~CRichEditViewExt();

protected:
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    DECLARE_MESSAGE_MAP()
};
