// CUxPopupMenuConstructData: the record announced with
// "CUxControlBar::g_nMsgConstructPopupMenu" around every context menu the
// library builds for bars: once before the library adds anything (a
// non-zero answer means the receiver filled the menu itself) and once after.
#pragma once
#include "fw/afxwin.h"

class CUxPopupMenuWnd;

// Event kinds.
enum
{
    UXPMC_BAR_CLIENT = 1, UXPMC_BAR_NONCLIENT = 2, UXPMC_STATUS_BAR = 3, UXPMC_FLOATING_CAPTION = 5,
    UXPMC_MENU_BAR = 6, UXPMC_CAPTION_MENU = 10, UXPMC_CAPTION_MENU_BARS = 11, UXPMC_CHEVRON = 12,
    UXPMC_CHEVRON_SHOWHIDE = 13, UXPMC_CHEVRON_BARS = 14,
};

class CUxPopupMenuConstructData
{
public:
    CUxPopupMenuConstructData(short nEventKind, CUxPopupMenuWnd* pPopupMenu, CWnd* pSourceWnd,
        UINT nSourceMessage, CObject* pSourceObject, CPoint ptScreen = CPoint(-1, -1));
    virtual ~CUxPopupMenuConstructData() {}

    // Whether the menu of this kind lists bars.
    virtual bool IsBarListEvent() const;
    // Sends the notification to the target frame; bPost: after construction.
    virtual LRESULT Notify(bool bPost);

    short nEventKind;
    CUxPopupMenuWnd* pPopupMenu;
    CWnd* pSourceWnd;
    UINT nSourceMessage;
    CObject* pSourceObject;
    CFrameWnd* pTargetFrame;
    BYTE nFlags;   // 0x01: the notification after construction
    CPoint ptScreen;
};

// Fills pPopup with the frame's named bars (each shows or hides its bar),
// announcing the construction before and after. TRUE.
BOOL BuildControlBarsMenu(CFrameWnd* pFrame, CUxPopupMenuWnd* pPopup, int nEventKind, CWnd* pSourceWnd,
    UINT nSourceMessage, CObject* pSourceObject);
