// CPimTabWnd: a sheet-tab window. Each tab owns a page window; the current
// tab's page fills the area above the tab strip, the others are hidden.
// The strip along the bottom holds the tabs on the left, then a size grip
// and a horizontal scroll bar; dragging the grip moves the border between
// tabs and scroll bar (the bar keeps at least the system scroll-bar width).
// A click on a tab selects it and tells OnTabClick. The colours come from
// five overridable operations.
#pragma once
#include "fw/afxwin.h"
#include "fw/afxtempl.h"

struct PimTabRecord
{
    CString strText;
    CWnd* pPage;     // the tab's page window (not owned)
    UINT nID;        // the caller's id of the tab
    int nImage;      // image index, -1 none
    CRect rect;      // where the tab is drawn (client coordinates)
};

class CPimTabWnd : public CWnd
{
    DECLARE_DYNAMIC(CPimTabWnd)
public:
    CPimTabWnd();
    virtual ~CPimTabWnd();

    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Appends a tab for the page (hidden until selected); its index.
    int AddTab(LPCTSTR lpszText, CWnd* pPage, UINT nID = 0, int nImage = -1);
    int GetTabCount() const { return (int)m_tabs.GetSize(); }
    int GetCurSel() const { return m_nCurTab; }
    CWnd* GetTabPage(int nIndex) const;
    CRect GetTabRect(int nIndex) const;
    // Hides the current tab's page, shows and sizes the new one and
    // repaints; FALSE for an index outside the tabs (nothing changes).
    BOOL SelectTab(int nIndex);
    // Sets the tab rectangles, the grip and the scroll bar for the window's
    // size, and sizes the current page.
    virtual void RecalcLayout();

    // The colours: active tab background and text, border, background,
    // tab text.
    virtual COLORREF GetActiveTabBkColor() const { return ::GetSysColor(COLOR_WINDOW); }
    virtual COLORREF GetActiveTabTextColor() const { return ::GetSysColor(COLOR_WINDOWTEXT); }
    virtual COLORREF GetBorderColor() const { return RGB(0, 0, 0); }
    virtual COLORREF GetBkColor() const { return RGB(0, 0, 0); }
    virtual COLORREF GetTabTextColor() const { return ::GetSysColor(COLOR_BTNTEXT); }
    // A tab was clicked (its index); nothing here.
    virtual void OnTabClick(int nIndex, BOOL bInMenuZone);

    BOOL m_bSheetStyle;          // tabs drawn as sheet tabs
    CArray<PimTabRecord, const PimTabRecord&> m_tabs;
    int m_nCurTab;               // -1: none
    int m_nImageWidth;           // width given to a tab's image, 0 without
    CRect m_rectTabArea;         // the tabs' part of the strip
    int m_nTabHeight;            // height of the strip
    CRect m_rectGrip;            // the size grip between tabs and scroll bar
    BOOL m_bTracking;            // the grip is being dragged
    int m_nScrollWidth;          // width of the scroll bar, -1 until laid out
    CScrollBar m_wndScroll;

    enum { GRIP_WIDTH = 6, SCROLL_ID = 100 };

protected:
    int MinScrollWidth() const { return ::GetSystemMetrics(SM_CXHSCROLL); }
    int TabAt(CPoint point) const;
    void DrawTab(CDC* pDC, int nIndex);

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    DECLARE_MESSAGE_MAP()
};
