// CUxCaptureOwner: the one operation through which bars, floating frames and
// controls of the library take the mouse capture.
#pragma once
#include "fw/afxwin.h"

class CUxCaptureOwner
{
public:
    virtual ~CUxCaptureOwner() {}
    virtual void SetCapture(HWND hWnd) { ::SetCapture(hWnd); }
};
