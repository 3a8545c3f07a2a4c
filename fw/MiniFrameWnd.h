// CMiniFrameWnd: a frame with a small caption (a tool window), used for
// floating palettes and bars.
#pragma once
#include "fw/FrameWnd.h"

// Mini-frame styles (class-specific low word)
#define MFS_SYNCACTIVE   0x00000100L   // looks active while its owner is
#define MFS_4THICKFRAME  0x00000200L   // sizing edges, no sizing corners
#define MFS_THICKFRAME   0x00000400L   // sizing frame (instead of WS_THICKFRAME)
#define MFS_MOVEFRAME    0x00000800L   // the frame moves the window, never sizes it
#define MFS_BLOCKSYSMENU 0x00001000L   // no system menu from the caption

class CMiniFrameWnd : public CFrameWnd
{
    DECLARE_DYNCREATE(CMiniFrameWnd)

public:
    CMiniFrameWnd();
    virtual ~CMiniFrameWnd();

    virtual BOOL Create(LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle,
                        const RECT& rect, CWnd* pParentWnd = NULL, UINT nID = 0);
    virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpClassName, LPCTSTR lpWindowName,
                          DWORD dwStyle, const RECT& rect, CWnd* pParentWnd = NULL, UINT nID = 0);
    using CFrameWnd::CreateEx;

    // The window rectangle around a client rectangle.
    static void PASCAL CalcBorders(LPRECT lpClientRect, DWORD dwStyle = 0, DWORD dwExStyle = 0);

    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);

protected:
    CString m_strCaption;

    afx_msg UINT OnNcHitTest(CPoint point);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg LRESULT OnFloatStatus(WPARAM wParam, LPARAM lParam);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* pMMI);
    DECLARE_MESSAGE_MAP()
};
