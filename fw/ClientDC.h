// CClientDC: the client area of a window (GetDC/ReleaseDC).
#pragma once
#include "fw/DC.h"

class CClientDC : public CDC
{
    DECLARE_DYNAMIC(CClientDC)

public:
    // pWnd NULL: the screen. Throws CResourceException when GetDC fails.
    explicit CClientDC(CWnd* pWnd);
    virtual ~CClientDC();

protected:
    HWND m_hWnd;
};
