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

    virtual void DrawBorders(CDC* pDC, CRect& rect) override;
    // 0 for a flat extended toolbar: it lies edge to edge with its
    // neighbours; other bars overlap by the framework's border.
    virtual int GetBarOverlap(CControlBar* pBar, BOOL bHorz) const override;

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
