#include "toolbars/RichEditViewExt.h"

IMPLEMENT_DYNCREATE(CRichEditViewExt, CRichEditView)

BEGIN_MESSAGE_MAP(CRichEditViewExt, CRichEditView)
    ON_WM_MOUSEACTIVATE()
END_MESSAGE_MAP()

CRichEditViewExt::CRichEditViewExt()
{
}

CRichEditViewExt::~CRichEditViewExt()
{
}

int CRichEditViewExt::OnMouseActivate(CWnd*, UINT, UINT)
{
    // The window procedure's own answer: inside a dialog there is no frame
    // whose active view this could become.
    return (int)Default();
}
