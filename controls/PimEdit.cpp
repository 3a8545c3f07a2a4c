// The edit control base.
#include "controls/PimEdit.h"

// Hands creation, message and colour handling on to the framework, so that derived edit controls
// have one common set of handlers to build on.
IMPLEMENT_DYNAMIC(CPimEdit, CEdit)

BEGIN_MESSAGE_MAP(CPimEdit, CEdit)
    ON_WM_CREATE()
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CPimEdit::CPimEdit() : m_pTextColor(NULL), m_pBackColor(NULL)
{
}

CPimEdit::~CPimEdit()
{
    // Destroyed here, while the object is still a CPimEdit; in a base destructor this class's
    // message map would no longer be reached.
    if (m_hWnd != NULL)
        DestroyWindow();
}

void CPimEdit::PreSubclassWindow()
{
}

BOOL CPimEdit::PreCreateWindow(CREATESTRUCT& cs)
{
    return CEdit::PreCreateWindow(cs);
}

BOOL CPimEdit::PreTranslateMessage(MSG* pMsg)
{
    return CWnd::PreTranslateMessage(pMsg);
}

int CPimEdit::OnCreate(LPCREATESTRUCT)
{
    return Default() == -1 ? -1 : 0;
}

HBRUSH CPimEdit::CtlColor(CDC*, UINT)
{
    // no brush: the parent's own colour answer stands
    return NULL;
}

HBRUSH CPimEdit::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    return CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
}
