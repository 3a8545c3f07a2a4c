// CWindowDC: the whole window, frame included (GetWindowDC/ReleaseDC).
#pragma once
#include "fw/DC.h"

class CWindowDC : public CDC
{
    DECLARE_DYNAMIC(CWindowDC)

public:
    // pWnd NULL: the screen. Throws CResourceException when GetWindowDC fails.
    explicit CWindowDC(CWnd* pWnd);
    virtual ~CWindowDC();

protected:
    HWND m_hWnd;
};
