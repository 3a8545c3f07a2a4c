// CDrawToolBar: the floating drawing toolbar "画线工具条": one row of twenty
// picture buttons, one per line-study tool and one that deletes all lines.
// Its commands go to the page view it was made for. There is at most one;
// the page frame's command 29797 (Ctrl+X) shows, hides or makes it, and it
// hides itself when the current page is no longer a K-line page.
#pragma once
#include "controls/PimBaseDialog.h"

class CDrawToolButtons;

enum
{
    DRAW_TOOLBAR_TEMPLATE = 10033,
    DRAW_TOOLBAR_BITMAP = 10162,        // the twenty pictures, in button order
    DRAW_TOOLBAR_COMMAND = 29797,
    DRAW_TOOLBAR_BUTTONS_ID = 1001,
    DRAW_TOOLBAR_CHECK_MS = 500,
};

class CDrawToolBar : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CDrawToolBar)
public:
    // Makes the modeless window at once with pParent as its page view;
    // *ppOwnerRef holds it until it is destroyed.
    CDrawToolBar(CWnd* pParent, CDrawToolBar** ppOwnerRef);
    virtual ~CDrawToolBar();

    virtual BOOL OnInitDialog();
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    // The buttons in the client area, made once.
    void CreateButtons();
    // Starts the check that hides the toolbar off the K-line pages.
    void StartCheck();
    CWnd* GetPageView() const { return m_pPageView; }
    CDrawToolButtons* GetButtons() const { return m_pButtons; }

    // The commands of the buttons, in order.
    static const UINT* GetCommands(int* pnCount);

protected:
    virtual void OnOK() {}
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

    CDrawToolButtons* m_pButtons;
    CWnd* m_pPageView;
};

// The program's one drawing toolbar (null when there is none).
CDrawToolBar*& TheDrawToolBar();
// The toggle of command 29797: a shown toolbar hides, a hidden one shows;
// without one it is made for the page view (the frame when there is none),
// with its right edge 4 pixels inside the parent's client right and its top
// 20 pixels below the client top. 1 when shown or made, 0 when hidden.
int ToggleDrawToolBar(CWnd* pPageView, CWnd* pFrame);
