// CDlgToolBarBase: the program's dock bar. A dialog bar that is a direct
// child of its frame (not docked in a dock bar, and not in the frame's list
// of control bars) at one side given by its alignment style; the frame's
// layout gives it m_sizeDefault.cy at the top or bottom and m_sizeDefault.cx
// at the left or right. The user changes that thickness by dragging the
// free edge, by the bar menu's zoom entries, by closing and opening it, and
// moves the bar to another side with the side entries. The bar kinds derive
// from it and add their child windows.
#pragma once
#include "fw/afxwin.h"
#include "fw/afxcoll.h"
#include "fw/ImageList.h"
#include "controls/DialogBarBase.h"
#include "controls/FlatMenuButton.h"
#include "toolbars/BarMenuItem.h"

class StockEntry;

// Bits of CDlgToolBarBase::m_dwBarFlags.
enum
{
    DOCKBAR_LEFT = 0x1000,
    DOCKBAR_TOP = 0x2000,
    DOCKBAR_RIGHT = 0x4000,
    DOCKBAR_BOTTOM = 0x8000,
    DOCKBAR_SIDES = 0xF000,
    DOCKBAR_RESIZABLE = 0x0008,    // the free edge drags, zoom entries offered; closed keeps 1
    DOCKBAR_CHART_PAGE = 0x0002,   // the last page type reported was 3, 4 or 15
    DOCKBAR_REOPENING = 0x0004,    // side commands take m_sizeSaved
};

// Bar commands (WM_COMMAND ids of the bar menu).
enum
{
    BARCMD_CLOSE = 100,        // "关闭"
    BARCMD_OPEN = 101,         // "打开"
    BARCMD_ZOOM30 = 102,
    BARCMD_ZOOM50 = 103,
    BARCMD_ZOOM75 = 104,
    BARCMD_ZOOM100 = 105,
    BARCMD_SIDE_TOP = 106,
    BARCMD_SIDE_BOTTOM = 107,
    BARCMD_SIDE_LEFT = 108,
    BARCMD_SIDE_RIGHT = 109,
    BARCMD_NONE = 110,
    BARCMD_TOGGLE_FIRST = 111, // 111..114 toggle the bars of kinds 4097..4100
    BARCMD_TOGGLE_LAST = 114,
    BARCMD_HIDE_ALL = 115,
    BARCMD_RELAYOUT = 116,
    BARCMD_CLOSE_BUTTON = 512, // the close button's control id
};

// ShowBar arguments.
enum
{
    DOCKBAR_SHOW_TOGGLE = -1,
    DOCKBAR_SHOW_CLOSE = 0,
    DOCKBAR_SHOW_OPEN = 5,
};

// Modes of GetEdgeRect.
enum
{
    EDGE_CORNER = 0,    // the bar-menu hot spot
    EDGE_BAND = 1,      // the band along the free edge; returns its cursor
    EDGE_CONTENT = 2,   // the area left for the content
};

class CDlgToolBarBase : public CDialogBarBase
{
    DECLARE_DYNAMIC(CDlgToolBarBase)
public:
    CDlgToolBarBase();
    virtual ~CDlgToolBarBase();

    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual void PostNcDestroy();
    // Makes the bar from a dialog template as a child of pParent. The side
    // comes from the style (top, bottom, left, right in that order of
    // tests), CBRS_HIDE_INPLACE makes it resizable. The size is not taken
    // from the template. On FALSE the object is left to the caller.
    BOOL Create(CWnd* pParent, UINT nIDTemplate, UINT nStyle, UINT nID);
    virtual BOOL Create(CWnd* pParent, LPCTSTR lpszTemplate, UINT nStyle, UINT nID);

    // Called by the page frame after a display-settings change; 0.
    virtual LRESULT OnSettingsChanged(WPARAM wParam, LPARAM lParam);
    // The bar menu at the cursor; the chosen entry reaches OnBarCommand.
    virtual void ShowBarMenu(int nReserved1, int nReserved2);
    // Fills the bar menu's entries (what ShowBarMenu shows).
    virtual void BuildBarMenu(CMenu* pMenu);
    // Size, side and bar commands 100..116 (nothing without a window).
    virtual void OnBarCommand(UINT nID);
    // Open: the window is visible, the bar has a side and its size along
    // the axis is above 1.
    virtual BOOL IsExpanded();
    // DOCKBAR_SHOW_TOGGLE, _CLOSE or _OPEN.
    virtual void ShowBar(int nShow);
    // The page in a frame changed: closes the bar (nMode 0) or re-opens it
    // at its saved size.
    virtual void OnPageChanged(int nMode, int nPageType, const StockEntry* pStock);
    // Kinds delete their child windows here.
    virtual void OnBarDestroy();
    virtual void DrawContent(CDC* pDC, RECT rcClient);
    // Changes *pRect (the client rectangle) by the side and mode; the
    // cursor of EDGE_BAND, else NULL.
    virtual HCURSOR GetEdgeRect(RECT* pRect, int nWidth, int nMode);
    // Kinds place their children.
    virtual void RecalcLayout();
    // The client size of pParent (NULL: the bar's parent).
    virtual SIZE* GetParentClientSize(SIZE* pSize, CWnd* pParent);
    // The size of the open command and the side commands.
    virtual SIZE* GetDefaultSize(SIZE* pSize);
    // MF_CHECKED or 0 for a bar command.
    virtual UINT GetBarCommandState(UINT nID);
    virtual void OnCloseButton();
    virtual BOOL WantsCloseButton();
    virtual void OnMarketChanged(int nMarketType);
    // Whether the menu offers "位于左边" and "位于右边" (not for the status bar).
    virtual BOOL OffersSideLeftRight();

    // The dock-bar cache of the bar's parent frame, or NULL.
    CMapWordToPtr* GetFrameBarMap();
    // The size along the axis of the bar's side (0 without a side).
    int GetAxisSize() const;
    DWORD GetBarFlags() const { return m_dwBarFlags; }

    CSize m_sizeSaved;
    DWORD m_dwBarFlags;
    CFlatMenuButton m_btnClose;
    CImageList m_imageList;

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint pt);
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnMouseMove(UINT nFlags, CPoint pt);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnDestroy();
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnBarCommandMsg(UINT nID);
    afx_msg void OnCloseButtonMsg();
    DECLARE_MESSAGE_MAP()

    // The free-edge drag from the press at pt (bar client coordinates).
    void TrackEdgeDrag(CPoint pt);
    // Sets the size along the axis and lays the parent frame out.
    void ApplyAxisSize(int nSize);
    // After a size or side change: the bar's and the frame's layout.
    void RelayoutAfterChange();
    void SetAxisSize(int nSize);
    void RunSideCommand(UINT nID);

private:
    BOOL m_bCreating;   // inside Create: a failed creation does not delete
};

// The last page type OnPageChanged saw (all bars share it; -1 at start).
int GetDockBarLastPageType();
void SetDockBarLastPageType(int nPageType);
