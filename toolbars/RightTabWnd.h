// CRightTabWnd: a sheet-tab strip for the right-hand quote panel whose tabs
// select the panel's small figures (ids 40000-40040): a press on another
// tab selects it and tells the parent with "KQTM_ONCHANGE_ACTIVE_TAB"
// (wParam the tab's id, lParam its record); a press in a tab's menu zone
// (right of its image) opens the figure menu instead. Its colours are the
// display settings' tab colours. Nothing in the program makes one yet.
#pragma once
#include "controls/PimTabWnd.h"

// The registered message "KQTM_ONCHANGE_ACTIVE_TAB".
UINT GetActiveTabChangeMessage();

// The right panel's small figure of the id shown in the parent view; set by
// the right panel's view (none: nothing happens).
extern BOOL (*g_pfnShowRightSmallFigure)(CWnd* pRightView, UINT nFigureId);

class CRightTabWnd : public CPimTabWnd
{
public:
    CRightTabWnd() {}

    // A tab of the figure id (no image in sheet style); the first one is
    // selected.
    void AddTab(const char* lpszText, int nID, int nImage);

    virtual COLORREF GetActiveTabBkColor() const;
    virtual COLORREF GetActiveTabTextColor() const;
    virtual COLORREF GetBorderColor() const;
    virtual COLORREF GetBkColor() const;
    virtual COLORREF GetTabTextColor() const;
    // nTab is the tab's figure id here.
    virtual void OnTabClick(int nID, BOOL bInMenuZone);

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()
};
