// CUxMenuControlBar: the menu bar. It replaces the frame's native menu by a
// toolbar of the menu's titles (and the active MDI child's document menu),
// opens their sub-menus as library popup menus and gives the keyboard the
// behaviour of a native menu (Alt, arrows, mnemonics, system menus). It
// watches the frame, the MDI client and the active MDI child through window
// hooks; in an MDI frame with an active child it shows window buttons at
// its right end.
//
// Building, layout, menus: UxMenuControlBar.cpp; the keyboard and the
// watched windows' messages: UxMenuControlBarKeys.cpp.
#pragma once
#include "uilib/docking/UxToolControlBar.h"
#include "uilib/docking/UxWndHook.h"

class CUxBarMdiRightButton;

class CUxMenuControlBar : public CUxToolControlBar
{
    DECLARE_DYNCREATE(CUxMenuControlBar)

public:
    CUxMenuControlBar();
    virtual ~CUxMenuControlBar();

    // The document menu when there is one, else the frame menu, else NULL.
    HMENU GetCurrentMenu() const;
    BOOL LoadMenuBar(UINT nResourceID);
    void SetMdiWindowPopupName(LPCTSTR lpszName);
    virtual BOOL UpdateMenuBar(bool bDoRecalcLayout = true);
    virtual bool UpdateWindowButtons(bool bRecalc);
    virtual void SyncActiveMdiChild();
    virtual bool TrackSystemMenu(CWnd* pWnd, CPoint* pPoint, bool bSelectAny, LPCRECT prcExclude,
        UINT nTrackFlags, bool bCombine);
    void PostSyncActiveMdiChild();
    void PostUpdateMenuBar();
    virtual BOOL TranslateMainFrameMessage(MSG* pMsg);
    virtual bool TrackMainFrameSystemMenu(CPoint* pPoint, bool bSelectAny);
    virtual bool TrackChildFrameSystemMenu(CPoint* pPoint, bool bSelectAny);
    virtual void HideFrameNativeMenu();
    virtual bool IsDisplayMdiDocumentButtons() const { return true; }
    virtual void UpdateFlatTracking(bool bRepaint = true);
    virtual bool GetWindowButtonsInfo(struct UxWindowButtonsInfo& info, CUxBarButton* pButton, bool bHorz);

    // ---- overrides ----
    virtual BOOL IsMenuBar() const { return TRUE; }
    virtual BOOL IsFullRowBar() const { return TRUE; }
    virtual void OnSystemSettingsChanged();
    virtual void InitNcButtons();
    virtual BOOL OnBarMouseMove(UINT nFlags, CPoint pt);
    virtual CUxBarButton* OnCreateBarRightBtn();
    virtual int TrackButtonMenu(int nIndex, bool bSelectAny = false, bool bDelayed = false);
    virtual void RecalcButtonPositions();
    virtual void GetLayoutMargins(RECT* pRect, bool bHorz);
    virtual void GetButtonDefaultSize(CSize* pSize) { *pSize = CSize(23, 18); }
    virtual bool IsMultiRowLayout() const;
    virtual CWnd* GetMenuTargetWindow(BOOL* pbMaximized);
    virtual bool IsWindowButton(const CUxBarButton* p) const;
    virtual BOOL PreTranslateMessage(MSG* pMsg);

    // The hook of the watched windows; its messages go to the bar.
    class CHook : public CUxWndHook
    {
    public:
        CHook() : CUxWndHook(TRUE), m_pBar(NULL) {}
        virtual BOOL OnHookedMessage(LRESULT* pResult, HWND hWnd, UINT nMsg, WPARAM* pwParam, LPARAM* plParam);
        CUxMenuControlBar* m_pBar;
    };

    CHook m_Hook;
    UINT m_nWindowButtonsCmdID;
    HWND m_hWndHooked;
    CString m_sMdiWindowPopupName;
    BYTE m_bFlatTracking : 1, m_bSysMenuTracking : 1, m_bTrackingReserved : 6;
    int m_nFlatTrackingIndex;
    int m_nOldFlatTrackingIndex;
    CMenu m_menuFrame;
    CMenu m_menuDoc;
    BYTE m_bMdiApp : 1, m_bMultiRowLayout : 1, m_bSyncPending : 1, m_bUpdatePending : 1, m_bOptReserved : 4;

    // The next release of Alt does not activate the bar.
    static bool g_bIgnoreAltUp;

protected:
    virtual LRESULT WindowProc(UINT nMsg, WPARAM wParam, LPARAM lParam);
    virtual void OnTrackButtonMenuMessage(int nIndex);
    int OnCreateBar();
    // The watched windows' messages (UxMenuControlBarKeys.cpp).
    BOOL OnFrameMessage(LRESULT* pResult, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
    BOOL OnMdiClientMessage(LRESULT* pResult, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
    BOOL OnChildMessage(LRESULT* pResult, HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
    BOOL OnPopupNextPrev(bool bNext, bool bFromChild);
    void CancelFromFrame(bool bClosePopup);
    BOOL OnNcClick(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam, bool bChild);
    BOOL OnMnemonic(MSG* pMsg);
    bool IsBlocked() const;
    CFrameWnd* GetFrame() const;
    HWND GetMdiClient() const;
    CWnd* GetActiveMdiChild(BOOL* pbMaximized = NULL) const;
    int GetWindowButtonsIndex() const;
    bool HasDocIconButton() const;
};
