// CUxPopupMenuSite: the one tracking site of the popup menus. While a root
// menu is up it holds thread mouse and keyboard hooks on the UI thread and
// routes input to the popup the user works in (the input target). Starting
// a tracking ends the one before; Done ends it, deletes the root menu and
// removes the hooks (it also runs at program exit).
#pragma once
#include "fw/afxwin.h"
#include <time.h>

class CUxPopupMenuWnd;

class CUxPopupMenuSite
{
public:
    static CUxPopupMenuSite& Instance();

    bool IsBusy() const { return (m_nFlags & 1) != 0; }
    CUxPopupMenuWnd* GetTopMenu() const { return m_pTopMenu; }
    CUxPopupMenuWnd* GetInputTarget() const { return m_pInputTarget; }
    void SetInputTarget(CUxPopupMenuWnd* p) { m_pInputTarget = p; }
    CUxPopupMenuWnd* GetAnimatedPopup() const { return m_pAnimated; }
    void SetAnimatedPopup(CUxPopupMenuWnd* p) { m_pAnimated = p; }
    UINT* GetResult() const { return m_pnResult; }
    void SetResult(UINT* p) { m_pnResult = p; }

    // Ends another tracking first; installs both hooks.
    void SetTopMenu(CUxPopupMenuWnd* pMenu);
    void Done();
    // Whether the popup is the top menu or one of its open descendants.
    bool IsTrackedMenu(const CUxPopupMenuWnd* p) const;

    // The hooks (thread hooks of the UI thread).
    static LRESULT CALLBACK MouseHook(int nCode, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK KeyboardHook(int nCode, WPARAM wParam, LPARAM lParam);

    BYTE m_nFlags;
    CUxPopupMenuWnd* m_pTopMenu;
    CUxPopupMenuWnd* m_pInputTarget;
    CUxPopupMenuWnd* m_pAnimated;
    HHOOK m_hMouseHook;
    HHOOK m_hKeyboardHook;
    UINT* m_pnResult;

    static clock_t s_nLastKey;
};

// Process-wide queries of the popup menus.
bool IsMenuTracking();
void CancelMenuTracking();
// Whether some ancestor of a (popup or visible) is b or an ancestor of b.
bool HaveCommonAncestor(HWND hA, HWND hB, bool bNeedEnabled, bool bNeedVisible, bool bFailWhileTracking);
// Pumps waiting messages of the thread (a failing pump posts WM_QUIT).
void PassMsgLoop(bool bIdle);
// The toolbars' menu state: set while a menu bar or toolbar tracks its
// menus (set by the toolbars).
extern bool g_bMenuTracking;
extern bool g_bMenuExpanded;
// Ends the toolbars' menu tracking (the toolbars set the handler).
extern void (*g_pfnCancelAllTracking)();
