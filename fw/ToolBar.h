// CToolBar: a control bar over the toolbar common control. Buttons come
// from a toolbar resource (RT_TOOLBAR: version 1, image width and height,
// count, command ids with 0 for separators) and its bitmap of the same id,
// or from SetButtons and LoadBitmap. Their state follows the frame's
// update handlers at idle time (enabled, checked); their commands go to
// the frame. Docked vertically the buttons stand in one column.
#pragma once
#include "fw/ControlBar.h"
#include "fw/ToolBarCtrl.h"

#ifndef RT_TOOLBAR
#define RT_TOOLBAR MAKEINTRESOURCE(241)
#endif

// Button styles and states (GetButtonStyle, SetButtonStyle): the low word
// is the TBSTYLE_, the high word the TBSTATE_ (TBBS_DISABLED is the
// inverse of TBSTATE_ENABLED).
#define TBBS_BUTTON         MAKELONG(TBSTYLE_BUTTON, 0)
#define TBBS_SEPARATOR      MAKELONG(TBSTYLE_SEP, 0)
#define TBBS_CHECKBOX       MAKELONG(TBSTYLE_CHECK, 0)
#define TBBS_GROUP          MAKELONG(TBSTYLE_GROUP, 0)
#define TBBS_CHECKGROUP     (TBBS_GROUP | TBBS_CHECKBOX)
#define TBBS_DROPDOWN       MAKELONG(TBSTYLE_DROPDOWN, 0)
#define TBBS_AUTOSIZE       MAKELONG(TBSTYLE_AUTOSIZE, 0)
#define TBBS_NOPREFIX       MAKELONG(TBSTYLE_NOPREFIX, 0)
#define TBBS_CHECKED        MAKELONG(0, TBSTATE_CHECKED)
#define TBBS_PRESSED        MAKELONG(0, TBSTATE_PRESSED)
#define TBBS_DISABLED       MAKELONG(0, TBSTATE_ENABLED)
#define TBBS_INDETERMINATE  MAKELONG(0, TBSTATE_INDETERMINATE)
#define TBBS_HIDDEN         MAKELONG(0, TBSTATE_HIDDEN)
#define TBBS_WRAPPED        MAKELONG(0, TBSTATE_WRAP)
#define TBBS_ELLIPSES       MAKELONG(0, TBSTATE_ELLIPSES)
#define TBBS_MARKED         MAKELONG(0, TBSTATE_MARKED)

class CToolBar : public CControlBar
{
    DECLARE_DYNAMIC(CToolBar)
public:
    CToolBar();
    virtual ~CToolBar();

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                UINT nID = AFX_IDW_TOOLBAR);
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                  DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP,
                  CRect rcBorders = CRect(0, 0, 0, 0), UINT nID = AFX_IDW_TOOLBAR);

    // Button and image sizes (the button is at least 7 x 6 larger).
    void SetSizes(SIZE sizeButton, SIZE sizeImage);
    // The bar's height: the borders above and below the buttons follow.
    void SetHeight(int cyHeight);
    BOOL LoadToolBar(LPCTSTR lpszResourceName);
    BOOL LoadToolBar(UINT nIDResource) { return LoadToolBar(MAKEINTRESOURCE(nIDResource)); }
    BOOL LoadBitmap(LPCTSTR lpszResourceName);
    BOOL LoadBitmap(UINT nIDResource) { return LoadBitmap(MAKEINTRESOURCE(nIDResource)); }
    // The bar takes the bitmap (and deletes it).
    BOOL SetBitmap(HBITMAP hbmImageWell);
    // One button per id (ID_SEPARATOR: a separator); NULL: nIDCount blank buttons.
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount);

    int CommandToIndex(UINT nIDFind) const;   // -1 when none
    UINT GetItemID(int nIndex) const;
    virtual void GetItemRect(int nIndex, LPRECT lpRect) const;
    UINT GetButtonStyle(int nIndex) const;
    void SetButtonStyle(int nIndex, UINT nStyle);
    void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
    void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);
    BOOL SetButtonText(int nIndex, LPCTSTR lpszText);
    CString GetButtonText(int nIndex) const;
    void GetButtonText(int nIndex, CString& rString) const;

    CToolBarCtrl& GetToolBarCtrl() const { return *(CToolBarCtrl*)this; }
    // The window that receives the commands (TB_SETPARENT).
    void SetOwner(CWnd* pOwnerWnd);

    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    virtual CSize CalcDynamicLayout(int nLength, DWORD nMode);
    virtual INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const;
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler);
    virtual void OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle);

    HINSTANCE m_hInstImageWell;
    HRSRC m_hRsrcImageWell;
    HBITMAP m_hbmImageWell;     // the buttons' images (owned)
    BOOL m_bDelayedButtonLayout;
    CSize m_sizeImage;
    CSize m_sizeButton;

    // Buttons of the control, TBSTATE_ENABLED inverted (TBBS_DISABLED).
    void _GetButton(int nIndex, TBBUTTON* pButton) const;
    void _SetButton(int nIndex, TBBUTTON* pButton);
    BOOL AddReplaceBitmap(HBITMAP hbmImageWell);
    // Places the buttons for the layout dwMode (wrap states), returns the size.
    CSize CalcLayout(DWORD dwMode, int nLength = -1);
    void Layout();   // the delayed layout, now

protected:
    // Sizes of the buttons in rows: wraps after the buttons that end one.
    CSize CalcSize(TBBUTTON* pData, int nCount);
    int WrapToolBar(TBBUTTON* pData, int nCount, int nWidth);

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnNcPaint();
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnWindowPosChanging(LPWINDOWPOS lpWndPos);
    afx_msg LRESULT OnSetButtonSize(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetBitmapSize(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
