// CDockBarEx: the dock bar of frames whose toolbars are extended toolbars:
// flat borders in the face colour (only the top and bottom dock bars keep
// their shadow lines) and no gripper. EnableDockingEx puts one at each
// side the dock style allows.
#pragma once
#include "fw/afxwin.h"
#include "fw/DockBar.h"

class CDockBarEx : public CDockBar
{
    DECLARE_DYNAMIC(CDockBarEx)
public:
    CDockBarEx();
    virtual ~CDockBarEx();

    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    virtual void DrawBorders(CDC* pDC, CRect& rect) override;
    // The space between a bar and the next one in a row: 0 for a flat
    // extended toolbar, else the framework's two-pixel overlap.
    static int GapOf(CControlBar* pBar);

protected:
    afx_msg void OnPaint();
    afx_msg void OnNcPaint();
    afx_msg UINT OnNcHitTest(CPoint point);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()
};

// The framework's docking for the frame, with a CDockBarEx at each side.
void EnableDockingEx(CFrameWnd* pFrame, DWORD dwDockStyle);
