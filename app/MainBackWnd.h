// CMainBackWnd: a background window for the main frame's client area that
// paints its own border, a 2-pixel frame in RGB(136,164,190). Nothing in
// this program makes one; AttachMainBackWnd puts it on an MDI client.
#pragma once
#include "fw/afxwin.h"

#define MAINBACK_FRAME_COLOR RGB(136, 164, 190)

class CMainBackWnd : public CWnd
{
    DECLARE_DYNAMIC(CMainBackWnd)
public:
    CMainBackWnd() {}

protected:
    afx_msg void OnNcPaint();
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};

// Subclasses the frame's MDI client with the background window and lays the
// frame out again; 1 when done.
BOOL AttachMainBackWnd(CMDIFrameWnd* pFrame, CMainBackWnd* pBack);
