// CFrameCaptionBar: a thin bar across the top of a page frame that stands
// in for its caption: a press drags the frame, a double click fills the
// main window's MDI client with the frame or gives it its place back. A
// page frame would make it (template 30877, CBRS_TOP | CBRS_BORDER_BOTTOM |
// CBRS_TOOLTIPS | CBRS_FLYBY, id 30877) when the main window's frame-style
// bit 0x10 is set; nothing sets that bit, so no frame has one.
#pragma once
#include "fw/afxwin.h"
#include "controls/DialogBarBase.h"

#define IDD_FRAME_CAPTION_BAR 30877
const DWORD FRAME_CAPTION_BAR_STYLE = 0x2830;

// The page frame's fill toggle, installed by the layer that knows the page
// frames; FALSE when the frame is not one (nothing happens then).
extern BOOL (*g_pfnToggleFrameFill)(CFrameWnd* pFrame);

class CFrameCaptionBar : public CDialogBarBase
{
public:
    // The framework never updates or disables the bar's controls.
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler);

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnPaint();
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnNothing();
    DECLARE_MESSAGE_MAP()
};
