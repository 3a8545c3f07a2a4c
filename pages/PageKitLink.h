// CPageKitLink: the page layer's answers to the control kit's questions
// about the page frames (CKitPageLink): the current page frame and its
// active page view, which the report grids ask for. The program installs
// one at start-up; the other questions keep the kit's "none" answers.
#pragma once
#include "controls/KitPageLink.h"

class CPageKitLink : public CKitPageLink
{
public:
    // The current page frame (GetActiveChildFrame), or null.
    CFrameWnd* GetActiveFrame() override;
    // The frame's active page view; null for a frame that is no page frame.
    CWnd* GetActivePageView(CFrameWnd* pFrame) override;
    // The page frame's main-menu command handler; FALSE for another frame.
    BOOL RunMainMenuCommand(CFrameWnd* pFrame, UINT nCommand) override;
    // "设置线条风格" on a colour item of the settings list.
    bool EditLineStyle(CWnd* pParent, LineStyleItem* pItem) override;
    // The drop-down colour palette (CColorPalettePopupWnd), 300 by 200,
    // below the item; its messages go to pOwner.
    CWnd* OpenColorPalette(CWnd* pOwner, const CRect& rcScreen, COLORREF crColor, bool bLineStyle) override;
    void CloseColorPalette(CWnd* pPalette) override;
    // The program's "插入内容" popup (a copy of the main menu).
    HMENU BuildMainMenuPopup() override;
};
