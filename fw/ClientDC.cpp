// CClientDC.
#include "fw/ClientDC.h"
#include "fw/Wnd.h"
#include "fw/Exception.h"

// Borrows a window's device context on construction and gives it back to that window on
// destruction.
IMPLEMENT_DYNAMIC(CClientDC, CDC)

CClientDC::CClientDC(CWnd* pWnd)
{
    m_hWnd = pWnd->GetSafeHwnd();
    if (!Attach(::GetDC(m_hWnd)))
        AfxThrowResourceException();
}

CClientDC::~CClientDC()
{
    ::ReleaseDC(m_hWnd, Detach());
}
