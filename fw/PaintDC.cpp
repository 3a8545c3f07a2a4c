// CPaintDC.
#include "fw/PaintDC.h"
#include "fw/Wnd.h"
#include "fw/Exception.h"

// BeginPaint in the constructor and EndPaint in the destructor bracket the painting for the
// object's lifetime.
IMPLEMENT_DYNAMIC(CPaintDC, CDC)

CPaintDC::CPaintDC(CWnd* pWnd)
{
    m_hWnd = pWnd->m_hWnd;
    if (!Attach(::BeginPaint(m_hWnd, &m_ps)))
        AfxThrowResourceException();
}

CPaintDC::~CPaintDC()
{
    ::EndPaint(m_hWnd, &m_ps);
    Detach();
}
