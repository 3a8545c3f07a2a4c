// CCtrlView.
#include "fw/CtrlView.h"

IMPLEMENT_DYNAMIC(CCtrlView, CView)

BEGIN_MESSAGE_MAP(CCtrlView, CView)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CCtrlView::CCtrlView(LPCTSTR lpszClass, DWORD dwStyle)
    : m_strClass(lpszClass), m_dwDefaultStyle(dwStyle)
{
}

CCtrlView::~CCtrlView()
{
}

BOOL CCtrlView::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.lpszClass = m_strClass;
    AfxDeferRegisterClass(AFX_WNDCOMMCTLS_REG);

    // The frame asks for the default view style: the control's own style
    // replaces it (keeping WS_VISIBLE as asked; WS_BORDER does not count).
    if ((cs.style | WS_BORDER) == AFX_WS_DEFAULT_VIEW)
        cs.style = m_dwDefaultStyle & (cs.style | ~WS_VISIBLE);
    return CView::PreCreateWindow(cs);
}

void CCtrlView::OnDraw(CDC*)
{
    // The control paints itself.
}

void CCtrlView::OnPaint()
{
    // Not CView's: the control's own painting.
    Default();
}
