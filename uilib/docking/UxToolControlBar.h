// CUxToolControlBar: the library's toolbar, a docking control bar whose
// client area holds rows of button objects (CUxBarButton). It lays its
// buttons out in every docking state, hides what does not fit behind a
// chevron, paints through the installed paint manager, routes clicks to the
// buttons, opens their drop-down menus as library popup menus, keeps their
// states through command-UI routing and takes commands and images from the
// window's command profile. The menu bar derives from it.
//
// Core, painting and mouse: UxToolControlBar.cpp; button layout and the
// layout queries: UxToolControlBarLayout.cpp.
#pragma once
#include "uilib/docking/UxControlBar.h"
#include "uilib/docking/UxBarButton.h"

class CUxBarContentExpandButton;
class CUxPopupBaseWnd;

// The four extension hooks.
typedef int (*UxToolBarPaintHook)(CUxToolControlBar* pBar, CDC* pDC, RECT* pRect, int nArg, int, int);
typedef BOOL (*UxToolBarMouseHook)(CUxToolControlBar* pBar, UINT nFlags, int x, int y, RECT* prcHookArea,
    UINT nMsg);

class CUxToolControlBar : public CUxControlBar
{
    DECLARE_DYNCREATE(CUxToolControlBar)

public:
    CUxToolControlBar();
    virtual ~CUxToolControlBar();

    // ---- content ----
    BOOL SetButtons(const UINT* pIDs = NULL, int nCount = 0);
    BOOL LoadToolBar(UINT nIDResource);
    BOOL InsertButton(int nPos = -1, UINT nCmdID = 0, bool bRecalc = true);
    BOOL InsertSpecButton(int nPos, CUxBarButton* pButton, bool bRecalc = true);
    BOOL RemoveButton(int nIndex, bool bRecalc = true);
    BOOL InitContentExpandButton();
    void RemoveAllButtons();
    void SetFixedSize(int cx, int cy) { m_sizeFixed = CSize(cx, cy); }
    void SetHooks(UxToolBarPaintHook pfnPaint1, UxToolBarMouseHook pfnMouse1, UxToolBarPaintHook pfnPaint2,
        UxToolBarMouseHook pfnMouse2);

    // ---- accessors ----
    int GetButtonsCount() const { return (int)m_buttons.GetSize(); }
    CUxBarButton* GetButton(int nIndex) const;
    int CommandToIndex(UINT nCmdID) const;
    UINT GetButtonID(int nIndex) const;
    void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle) const;
    void SetButtonInfo(int nIndex, UINT nID, UINT nStyle);
    UINT GetButtonStyle(int nIndex) const;
    void SetButtonStyle(int nIndex, UINT nStyle);
    CWnd* GetButtonCtrl(int nIndex) const;
    BOOL SetButtonCtrl(int nIndex, CWnd* pCtrl, bool bCtrlAutoDestroyed = false);
    HMENU GetButtonMenu(int nIndex) const;
    BOOL SetButtonMenu(int nIndex, HMENU hMenu, bool bPopupMenu = true, bool bAutoDestroyMenu = true,
        bool bRecalc = true);
    BOOL MarkButtonAsMdiWindowsMenu(int nIndex, bool bAppend = true);
    int GetVisibleButton(int nBtnNow, bool bNext, bool bPassDisabled = true) const;
    CSize GetButtonsExtent() const;
    int GetButtonIndex(const CUxBarButton* pButton) const;
    // Tells the window hReceiver (another process's, say) every button as
    // UxDescribeItems.h lays them out; the number of buttons.
    LRESULT DescribeButtons(HWND hReceiver);
    void InvalidateButton(int nIndex);
    CUxBarContentExpandButton* GetRightButton() const { return (CUxBarContentExpandButton*)m_pRightBtn; }

    // Ends the menu state of every toolbar.
    static void CancelAllTracking();
    // Marks the button whose menu opens (-1 none).
    void SetMenuTrackingButton(int nIndex);
    // The popup's callback that paints the open button into the menu.
    static void PaintAttachedButton(LPARAM lCookie, CDC& dc, CUxPopupBaseWnd* pPopup, const RECT& rcExclude,
        int nCombineSide);

    // ---- the toolbar's own virtual operations ----
    virtual void GetButtonRect(int nIndex, RECT* pRect) const;
    virtual bool IsLargeIcons() const;
    virtual bool IsDisplayScreenTips() const;
    virtual bool IsDisplayShortcutKeysOnScreenTips() const;
    virtual CUxBarButton* OnCreateBarRightBtn();
    virtual int TrackButtonMenu(int nIndex, bool bSelectAny = false, bool bDelayed = false);
    virtual void RecalcButtonPositions();
    virtual void GetLayoutMargins(RECT* pRect, bool bHorz);
    virtual void GetButtonDefaultSize(CSize* pSize);
    virtual bool IsMultiRowLayout() const;
    virtual int HitTestButton(CPoint pt) const;
    virtual CWnd* GetMenuTargetWindow(BOOL* pbMaximized);
    // The menu bar's window-button group (never hovered while a menu
    // tracks, skipped by keyboard navigation).
    virtual bool IsWindowButton(const CUxBarButton*) const { return false; }
    virtual int OnPaintHook1(CDC* pDC, RECT* pRect, int nReserved, int nWidth2);
    virtual BOOL OnMouseHook1(UINT nFlags, int x, int y, UINT nMsg);
    virtual int OnPaintHook2(CDC* pDC, RECT* pRect, int nReserved);
    virtual BOOL OnMouseHook2(UINT nFlags, int x, int y, UINT nMsg);

    // ---- layout (UxToolControlBarLayout.cpp) ----
    CSize CalcSize(bool bVertical);
    int WrapToolBar(int nWidth, int nHeight);
    int WrapToolBarVertically(int nHeight);
    void SizeToolBar(int nLength, bool bVertical);
    CSize CalcLayout(DWORD dwMode, int nLength = -1);
    int GetWrapKind() const;
    // The button's size (CalculateLayout), from the cache while it is on.
    CSize MeasureButton(CDC* pDC, int nIndex, CSize sizeDef, bool bHorz);
    // Hit test with required and excluded style masks; bNearest picks the
    // nearest button when none contains the point.
    int HitTestButtonEx(CPoint pt, UINT nRequired, UINT nExcluded, bool bNearest) const;

    // ---- overrides ----
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
    virtual CSize CalcDynamicLayout(int nLength, DWORD dwMode);
    virtual CSize GetMinSize();
    virtual CSize GetMinSize(bool bHorz);
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler);
    virtual void DoPaint(CDC* pDC);
    virtual DWORD RecalcDelayShow(AFX_SIZEPARENTPARAMS* lpLayout);
    virtual BOOL IsFullRowBar() const { return (m_nLayoutFlags & 1) != 0; }
    virtual RowPositionRecord* GetRowPositionRecord() { return &m_RowPosition; }
    virtual void SetRowPositionRecord(const RowPositionRecord& rec) { m_RowPosition = rec; }
    virtual BOOL CanStretchAcrossRow() const { return !m_bPaletteMode; }
    virtual void OnSystemSettingsChanged();
    virtual BOOL IsLiveMode() { return TRUE; }
    virtual BOOL IsNestable() const { return FALSE; }
    virtual BOOL QueryDockFlag(int) { return FALSE; }
    virtual int QueryHelpHitTest(CPoint pt);
    virtual BOOL OnBarMouseMove(UINT nFlags, CPoint pt);
    virtual INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const;

    // ---- fields ----
    CUxBarButton* m_pRightBtn;
    CArray<CUxBarButton*, CUxBarButton*> m_buttons;
    BYTE m_bChevronShowsBarsList : 1, m_bPaletteMode : 1, m_bOptionsReserved : 6;
    RowPositionRecord m_RowPosition;
    BYTE m_nLayoutFlags;   // 1 rows wrapped, 2 layout re-entered
    int m_nBtnIdxMenuTracking;
    int m_nBtnIdxCapture;
    int m_nBtnIdxHover;
    UxToolBarPaintHook m_pfnPaintHook1;
    UxToolBarMouseHook m_pfnMouseHook1;
    UxToolBarPaintHook m_pfnPaintHook2;
    UxToolBarMouseHook m_pfnMouseHook2;
    CRect m_rcHookArea;
    CSize m_sizeFixed;
    // While SizeToolBar tries lengths, each button is measured once per
    // orientation (cleared when the search ends).
    bool m_bMeasureCache = false;
    CArray<CSize, CSize> m_sizeCacheHorz;
    CArray<CSize, CSize> m_sizeCacheVert;

    // The process-wide switches and the default button size.
    static bool g_bLargeIcons;
    static bool g_bShowScreenTips;
    static bool g_bShowShortcutsInTips;
    static CSize g_sizeDefButton;

protected:
    virtual LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam);
    void OnLButtonDownToolBar(UINT nFlags, CPoint pt);
    void OnLButtonUpToolBar(UINT nFlags, CPoint pt);
    void OnCancelModeToolBar();
    virtual void OnTrackButtonMenuMessage(int nIndex);
    // Un-hovers the old and hovers the new button under pt (or the cursor).
    void UpdateHover(CPoint pt);
    bool IsHookMessageAdmitted(UINT nMsg, int x) const;
    // The rectangle the paint hooks get outside display mode 1.
    CRect HookPaintArea(const RECT& rcPainted);
    BOOL OfferMouseHooks(UINT nFlags, int x, int y, UINT nMsg);
    // Runs the button's command-UI handler (the parent frame as target).
    void UpdateButtonCmdUI(int nIndex);
    // The DC's font for layout: the look's normal or vertical font.
    CFont* GetLayoutFont(bool bVertical);
    void PaintButtons(CDC& dc, const CRect& rcClient);
};
