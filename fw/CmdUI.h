// CCmdUI: the state of one user-interface item (menu item, toolbar button,
// dialog control) that an ON_UPDATE_COMMAND_UI handler updates.
#pragma once
#include "fw/FwDefs.h"

class CMenu;
class CWnd;
class CCmdTarget;

class CCmdUI
{
public:
    UINT m_nID;
    UINT m_nIndex;        // menu item index or other index

    // a menu item: m_pMenu holds it; m_pSubMenu is its popup, if any
    CMenu* m_pMenu;
    CMenu* m_pSubMenu;
    // any other item: the window (control) that shows it
    CWnd* m_pOther;

    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);   // 0, 1 or 2 (indeterminate)
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCTSTR lpszText);

    // The handler declines: routing goes on to the next command target.
    void ContinueRouting();

    CCmdUI();
    virtual ~CCmdUI() {}

    BOOL m_bEnableChanged;
    BOOL m_bContinueRouting;
    UINT m_nIndexMax;     // last + 1 for iterating m_nIndex
    CMenu* m_pParentMenu; // NULL when the parent menu is not easily known

    // Asks pTarget to update this item; with bDisableIfNoHndler an item
    // without update handler is enabled only when a command handler exists.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
};

// Records only whether the command is enabled (used before routing a menu
// or accelerator command, so a disabled command is not run).
class CTestCmdUI : public CCmdUI
{
public:
    CTestCmdUI() : m_bEnabled(TRUE) {}
    virtual void Enable(BOOL bOn) { m_bEnabled = bOn; m_bEnableChanged = TRUE; }
    virtual void SetCheck(int) {}
    virtual void SetRadio(BOOL) {}
    virtual void SetText(LPCTSTR) {}

    BOOL m_bEnabled;
};
