// CDrawLineToolbar: the second drawing palette "画线" (no buttons of its
// own): placed at the top-left corner of the active page view, it passes
// every line command 30081-30107 on to the main window. Nothing in the
// program makes one yet.
#pragma once
#include "controls/PimBaseDialog.h"

enum
{
    DRAW_PALETTE_TEMPLATE = 10269,
};

class CDrawLineToolbar : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CDrawLineToolbar)
public:
    CDrawLineToolbar(CWnd* pParent, CDrawLineToolbar** ppOwnerRef);

protected:
    virtual void OnOK() {}
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnKickIdle(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
