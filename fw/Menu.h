// CMenu: a menu bar or popup menu.
#pragma once
#include "fw/FwDefs.h"
#include "fw/Object.h"
#include "fw/HandleMap.h"
#include "fw/String.h"

class CBitmap;
class CWnd;

// Holds one HMENU and no other data of its own. The link from handle back to object runs through a
// map kept per thread, so the object FromHandle yields depends on the thread that asks.
class CMenu : public CObject
{
    DECLARE_DYNCREATE(CMenu)

public:
    HMENU m_hMenu;

    CMenu();
    virtual ~CMenu();   // destroys the menu it owns

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    // From the resource module (AfxFindResourceHandle).
    BOOL LoadMenu(LPCTSTR lpszResourceName);
    BOOL LoadMenu(UINT nIDResource);
    BOOL LoadMenuIndirect(const void* lpMenuTemplate);
    BOOL DestroyMenu();

    static CMenu* PASCAL FromHandle(HMENU hMenu);
    static CMenu* PASCAL FromHandlePermanent(HMENU hMenu);
    static void PASCAL DeleteTempMap();
    BOOL Attach(HMENU hMenu);
    // Since the destructor destroys the menu the object owns, this is the way to let a menu
    // outlive its CMenu.
    HMENU Detach();

    // Reads the field directly, so it needs a real object; use GetSafeHmenu where the pointer may
    // be NULL.
    operator HMENU() const { return m_hMenu; }
    HMENU GetSafeHmenu() const;   // NULL through a NULL pointer
    // Compares handles, not contents: two menus with the same items differ, and two objects whose
    // handles are both NULL are equal.
    BOOL operator==(const CMenu& menu) const { return m_hMenu == menu.m_hMenu; }
    BOOL operator!=(const CMenu& menu) const { return m_hMenu != menu.m_hMenu; }

    // Items; nFlags as the Win32 functions (MF_BYCOMMAND / MF_BYPOSITION, ...).
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = NULL);
    BOOL TrackPopupMenuEx(UINT fuFlags, int x, int y, CWnd* pWnd, LPTPMPARAMS lptpm);
    // nIDNewItem is pointer-sized because with MF_POPUP it carries the submenu's HMENU instead of
    // a command ID.
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCTSTR lpszNewItem = NULL);
    // A bare NULL as third argument fits both overloads and does not compile; cast it or leave it
    // out. InsertMenu and ModifyMenu share this rule.
    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp);
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    UINT GetMenuItemCount() const;   // (UINT)-1 on failure
    UINT GetMenuItemID(int nPos) const;   // 0 separator, -1 popup
    UINT GetMenuState(UINT nID, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    // As in Win32, the caller fills in cbSize and fMask before the call.
    BOOL GetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos = FALSE);
    BOOL SetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos = FALSE);
    CMenu* GetSubMenu(int nPos) const;   // temporary unless owned
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0,
        LPCTSTR lpszNewItem = NULL);
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp);
    BOOL InsertMenuItem(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos = FALSE);
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0,
        LPCTSTR lpszNewItem = NULL);
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp);
    // In Win32 terms this takes a submenu out without destroying it, while DeleteMenu destroys it
    // too.
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);
    BOOL SetMenuItemBitmaps(UINT nPosition, UINT nFlags,
        const CBitmap* pBmpUnchecked, const CBitmap* pBmpChecked);
    BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags);
    BOOL SetDefaultItem(UINT uItem, BOOL fByPos = FALSE);
    UINT GetDefaultItem(UINT gmdiFlags, BOOL fByPos = FALSE);
    BOOL SetMenuContextHelpId(DWORD dwContextHelpId);
    DWORD GetMenuContextHelpId() const;
    BOOL GetMenuInfo(LPMENUINFO lpcmi) const;
    BOOL SetMenuInfo(LPCMENUINFO lpcmi);

    // Owner-drawn items: override both.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
};

// Names m_hMenu as the handle member, so renaming the field means changing this line as well.
AFX_DECLARE_HANDLE_MAP_TRAITS(CMenu, HMENU, m_hMenu)

// The calling thread's map of menu handles.
CHandleMap<CMenu, HMENU>& AFXAPI AfxMapHMENU();
