// CWindowDC.
#include "fw/WindowDC.h"
#include "fw/Wnd.h"
#include "fw/Exception.h"

// Obtains a window's device context on construction, throws if that fails, and releases it on
// destruction.
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

CWindowDC::CWindowDC(CWnd* pWnd)
{
    m_hWnd = pWnd->GetSafeHwnd();
    if (!Attach(::GetWindowDC(m_hWnd)))
        AfxThrowResourceException();
}

CWindowDC::~CWindowDC()
{
    ::ReleaseDC(m_hWnd, Detach());
}
