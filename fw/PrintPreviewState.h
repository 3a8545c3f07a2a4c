// CPrintPreviewState: what a frame gives up while it shows a print
// preview (its menu, accelerators, main pane and visible bars), kept by
// CView::DoPrintPreview and given back by CView::OnEndPrintPreview.
#pragma once
#include "fw/FwDefs.h"

class CFrameWnd;
class CView;

struct CPrintPreviewState
{
    UINT nIDMainPane;      // the pane hidden while previewing
    HMENU hMenu;           // the frame's menu
    DWORD dwStates;        // visible standard bars (bit n: AFX_IDW_CONTROLBAR_FIRST + n)
    CView* pViewActiveOld; // the active view before the preview
    void (CALLBACK* lpfnCloseProc)(CFrameWnd* pFrameWnd);   // closing the frame ends the preview
    HACCEL hAccelTable;    // the frame's accelerators

    CPrintPreviewState();
};
