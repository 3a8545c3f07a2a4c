// CPaintDC: the device context of a WM_PAINT handler (BeginPaint/EndPaint).
#pragma once
#include "fw/DC.h"

class CPaintDC : public CDC
{
    DECLARE_DYNAMIC(CPaintDC)

public:
    // Begins painting pWnd; throws CResourceException when BeginPaint fails.
    explicit CPaintDC(CWnd* pWnd);
    virtual ~CPaintDC();   // ends painting

    PAINTSTRUCT m_ps;

protected:
    HWND m_hWnd;
};
