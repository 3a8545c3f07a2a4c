// CDlgToolBarMain: the button strip (kind 4098), a left bar of 24-pixel
// command buttons for the main menu's chart and selection commands. Nothing
// in the program asks for it; the cache makes it on request.
#pragma once
#include "toolbars/DlgToolBarBase.h"
#include "controls/TitleButtonBar.h"

enum
{
    BUTTONBAR_CONTROL_ID = 28598,
    BUTTONBAR_BITMAP = 28598,
    BUTTONBAR_BUTTON_SIZE = 24,
    BUTTONBAR_WIDTH = 30,
};

// The cache's maker of kind 4098.
CControlBar* MakeButtonDockBar(CFrameWnd* pFrame, CWnd* pView, UINT nKind);

class CDlgToolBarMain : public CDlgToolBarBase
{
    DECLARE_DYNAMIC(CDlgToolBarMain)
public:
    CDlgToolBarMain();
    virtual ~CDlgToolBarMain();

    // The commands of the buttons, in order.
    static const UINT* GetButtonCommands(int* pnCount);

    virtual SIZE* GetDefaultSize(SIZE* pSize);
    virtual void OnBarDestroy();
    virtual void RecalcLayout();

    CTitleButtonBar m_wndButtons;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
};
