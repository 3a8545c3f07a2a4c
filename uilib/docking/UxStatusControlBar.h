// CUxStatusControlBar: the framework's status bar in the colours of the
// installed paint manager: its background follows the look's face colour,
// the look draws its borders and pane frames, it draws its own size grip,
// and its context menu is the library's bar list. As a frame's status bar
// it is the one window of the frame that passes system changes on.
#pragma once
#include "fw/StatusBar.h"

class CUxStatusControlBar : public CStatusBar
{
    DECLARE_DYNCREATE(CUxStatusControlBar)

public:
    CUxStatusControlBar();
    virtual ~CUxStatusControlBar();

    virtual void DrawBorders(CDC* pDC, CRect& rect);
    // Gives the control the look's face colour when it changed.
    void SyncBkColor();
    // The size grip's rectangle (empty while the top-level window is
    // maximized).
    CRect GetGripRect();

    BYTE m_bFramePane0;
    COLORREF m_clrLastBk;

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    void Paint();
    void PaintNc();
    void ShowContextMenu(CPoint ptScreen);
};
