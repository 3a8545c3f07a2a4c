// CPimTabCtrl: a tab control whose message handlers are virtual, so that a
// derived tab control overrides a handler instead of writing a message map.
// It erases its background in the process-wide tab background colour.
#pragma once
#include "fw/afxwin.h"
#include "fw/afxcmn.h"

// The background colour of CPimTabCtrl::OnEraseBkgnd (black unless set).
extern COLORREF g_crPimTabBackground;

class CPimTabCtrl : public CTabCtrl
{
    DECLARE_DYNCREATE(CPimTabCtrl)
public:
    CPimTabCtrl();
    virtual ~CPimTabCtrl();

    // Bound to WM_LBUTTONDOWN, WM_RBUTTONUP, WM_CREATE, WM_PAINT,
    // WM_ERASEBKGND, WM_SIZE and WM_CTLCOLOR through the object.
    virtual void OnLButtonDown(UINT nFlags, CPoint point);
    virtual void OnRButtonUp(UINT nFlags, CPoint point);
    virtual int OnCreate(LPCREATESTRUCT lpcs);
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd(CDC* pDC);
    virtual void OnSize(UINT nType, int cx, int cy);
    virtual HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    // How far the tabs are shifted from their standard place.
    virtual CPoint GetTabsOffset();
    virtual BOOL GetItemRect(int nItem, RECT* pRect);
    virtual int HitTest(TCHITTESTINFO* pInfo);
    virtual BOOL HighlightItem(int nItem, BOOL bHighlight);

protected:
    // The scroll buttons moved the tabs: everything repaints.
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    DECLARE_MESSAGE_MAP()
};
