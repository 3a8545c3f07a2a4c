// CTabManagerWnd: the MDI tab bar, one tab per page frame above the MDI
// area. This program creates no tab bar: the process-wide pointer stays
// empty, so what runs of it is the update lock (TabBarUpdateLock) held while
// pages are opened, and the path of the workspace store.
#pragma once
#include "fw/afxwin.h"

class CPimCoolTab;

class CTabManagerWnd : public CWnd
{
    DECLARE_DYNAMIC(CTabManagerWnd)
public:
    CTabManagerWnd();
    virtual ~CTabManagerWnd();

    CPimCoolTab* m_pTabStrip;     // owned; made by the host
    CMDIFrameWnd* m_pFrame;       // the frame whose MDI client is watched
    UINT_PTR m_nResyncTimer;      // pending one-shot resync, 0 when none
    BYTE m_bBusy;                 // update locks alive while pages are being opened

    // The bar of the process, or NULL (always NULL in this program).
    static CTabManagerWnd* GetTabBar();
    static void SetTabBar(CTabManagerWnd* pBar);
};

// Setting\WindowTab.ini: the workspace store.
CString GetWindowTabIniPath();
