// CMenu and the thread's menu map.
#include "fw/Menu.h"
#include "fw/Bitmap.h"
#include "fw/ModuleState.h"
#include "fw/Wnd.h"

// Wraps a Windows menu handle in an object and forwards menu operations to Win32. The create and
// load methods pass their new handle to Attach, which also enters the object in the thread's
// handle map; a NULL handle makes them return FALSE with the object still empty. Detach undoes
// both steps, and DestroyMenu and the destructor go through it. The item methods pass m_hMenu on
// unchecked, so a menu must be attached first.
IMPLEMENT_DYNCREATE(CMenu, CObject)

CHandleMap<CMenu, HMENU>& AFXAPI AfxMapHMENU()
{
    return AfxHandleMap<CMenu, HMENU>();
}

CMenu::CMenu()
    : m_hMenu(NULL)
{
}

// A handle that must outlive the object has to be taken out with Detach beforehand.
CMenu::~CMenu()
{
    DestroyMenu();
}

BOOL CMenu::CreateMenu()
{
    return Attach(::CreateMenu());
}

BOOL CMenu::CreatePopupMenu()
{
    return Attach(::CreatePopupMenu());
}

BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName)
{
    HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, RT_MENU);
    return Attach(::LoadMenu(hInst, lpszResourceName));
}

BOOL CMenu::LoadMenu(UINT nIDResource)
{
    return LoadMenu(MAKEINTRESOURCE(nIDResource));
}

BOOL CMenu::LoadMenuIndirect(const void* lpMenuTemplate)
{
    return Attach(::LoadMenuIndirect(lpMenuTemplate));
}

BOOL CMenu::DestroyMenu()
{
    if (m_hMenu == NULL)
        return FALSE;
    // Detach takes the handle out of the map before Windows destroys it; otherwise a new menu
    // given the same handle value could be matched to this object.
    return ::DestroyMenu(Detach());
}

CMenu* PASCAL CMenu::FromHandle(HMENU hMenu)
{
    return AfxMapHMENU().FromHandle(hMenu);
}

CMenu* PASCAL CMenu::FromHandlePermanent(HMENU hMenu)
{
    return AfxMapHMENU().LookupPermanent(hMenu);
}

void PASCAL CMenu::DeleteTempMap()
{
    AfxMapHMENU().DeleteTemp();
}

BOOL CMenu::Attach(HMENU hMenu)
{
    // A second menu would overwrite the first handle, which would then be neither destroyed nor
    // removed from the map.
    ASSERT(m_hMenu == NULL);
    if (hMenu == NULL)
        return FALSE;
    m_hMenu = hMenu;
    AfxMapHMENU().SetPermanent(m_hMenu, this);
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU hMenu = m_hMenu;
    if (hMenu != NULL)
        AfxMapHMENU().RemoveHandle(hMenu);
    m_hMenu = NULL;
    return hMenu;
}

HMENU CMenu::GetSafeHmenu() const
{
    // A null CMenu pointer gives NULL. The test is made on the result of AfxNullableThis because a
    // compiler may assume that this itself is not null.
    const CMenu* p = AfxNullableThis(this);
    return p == NULL ? NULL : p->m_hMenu;
}

BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags)
{
    return ::DeleteMenu(m_hMenu, nPosition, nFlags);
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect)
{
    // With TPM_RETURNCMD in nFlags the result is the chosen command's identifier, or 0 when
    // nothing was chosen, not a plain success flag.
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd->GetSafeHwnd(), lpRect);
}

BOOL CMenu::TrackPopupMenuEx(UINT fuFlags, int x, int y, CWnd* pWnd, LPTPMPARAMS lptpm)
{
    return ::TrackPopupMenuEx(m_hMenu, fuFlags, x, y, pWnd->GetSafeHwnd(), lptpm);
}

// With MF_POPUP, nIDNewItem is the handle of a submenu, which this menu then owns. A CMenu that
// holds the submenu must Detach it, or its destructor destroys it as well.
BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    return ::AppendMenu(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp)
{
    // MF_BITMAP makes Windows take the text argument as a bitmap handle, hence the cast.
    return ::AppendMenu(m_hMenu, nFlags | MF_BITMAP, nIDNewItem,
        (LPCTSTR)pBmp->GetSafeHandle());
}

UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck)
{
    return (UINT)::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck);
}

UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable)
{
    return ::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable);
}

UINT CMenu::GetMenuItemCount() const
{
    // Failure comes back as (UINT)-1, a huge count, so test for it before using the result as a
    // loop bound.
    return (UINT)::GetMenuItemCount(m_hMenu);
}

UINT CMenu::GetMenuItemID(int nPos) const
{
    return ::GetMenuItemID(m_hMenu, nPos);
}

UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const
{
    return ::GetMenuState(m_hMenu, nID, nFlags);
}

int CMenu::GetMenuString(UINT nIDItem, LPTSTR lpString, int nMaxCount, UINT nFlags) const
{
    return ::GetMenuString(m_hMenu, nIDItem, lpString, nMaxCount, nFlags);
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const
{
    // Asks the length first so that long item texts come back whole.
    int nStringLen = ::GetMenuString(m_hMenu, nIDItem, NULL, 0, nFlags);
    if (nStringLen <= 0)
    {
        rString.Empty();
        return 0;
    }
    // The extra character is for the terminator: a text of 4 characters needs a buffer of 5.
    LPTSTR lpszBuffer = rString.GetBuffer(nStringLen + 1);
    nStringLen = ::GetMenuString(m_hMenu, nIDItem, lpszBuffer, nStringLen + 1, nFlags);
    rString.ReleaseBuffer(nStringLen > 0 ? nStringLen : 0);
    return nStringLen;
}

BOOL CMenu::GetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos)
{
    return ::GetMenuItemInfo(m_hMenu, uItem, fByPos, lpMenuItemInfo);
}

BOOL CMenu::SetMenuItemInfo(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos)
{
    return ::SetMenuItemInfo(m_hMenu, uItem, fByPos, lpMenuItemInfo);
}

CMenu* CMenu::GetSubMenu(int nPos) const
{
    return CMenu::FromHandle(::GetSubMenu(m_hMenu, nPos));
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    return ::InsertMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp)
{
    return ::InsertMenu(m_hMenu, nPosition, nFlags | MF_BITMAP, nIDNewItem,
        (LPCTSTR)pBmp->GetSafeHandle());
}

BOOL CMenu::InsertMenuItem(UINT uItem, LPMENUITEMINFO lpMenuItemInfo, BOOL fByPos)
{
    return ::InsertMenuItem(m_hMenu, uItem, fByPos, lpMenuItemInfo);
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCTSTR lpszNewItem)
{
    return ::ModifyMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}

BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp)
{
    return ::ModifyMenu(m_hMenu, nPosition, nFlags | MF_BITMAP, nIDNewItem,
        (LPCTSTR)pBmp->GetSafeHandle());
}

// Unlike DeleteMenu, this leaves the submenu of a removed item alive, so the caller must reuse or
// destroy it.
BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags)
{
    return ::RemoveMenu(m_hMenu, nPosition, nFlags);
}

BOOL CMenu::SetMenuItemBitmaps(UINT nPosition, UINT nFlags,
    const CBitmap* pBmpUnchecked, const CBitmap* pBmpChecked)
{
    // The menu does not own the bitmaps: they must exist as long as the items use them, and the
    // caller deletes them.
    return ::SetMenuItemBitmaps(m_hMenu, nPosition, nFlags,
        (HBITMAP)pBmpUnchecked->GetSafeHandle(), (HBITMAP)pBmpChecked->GetSafeHandle());
}

BOOL CMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags)
{
    return ::CheckMenuRadioItem(m_hMenu, nIDFirst, nIDLast, nIDItem, nFlags);
}

BOOL CMenu::SetDefaultItem(UINT uItem, BOOL fByPos)
{
    return ::SetMenuDefaultItem(m_hMenu, uItem, fByPos);
}

UINT CMenu::GetDefaultItem(UINT gmdiFlags, BOOL fByPos)
{
    // Win32 takes the last two arguments in the opposite order; a result of (UINT)-1 means that no
    // default item was found.
    return ::GetMenuDefaultItem(m_hMenu, fByPos, gmdiFlags);
}

BOOL CMenu::SetMenuContextHelpId(DWORD dwContextHelpId)
{
    return ::SetMenuContextHelpId(m_hMenu, dwContextHelpId);
}

DWORD CMenu::GetMenuContextHelpId() const
{
    return ::GetMenuContextHelpId(m_hMenu);
}

BOOL CMenu::GetMenuInfo(LPMENUINFO lpcmi) const
{
    return ::GetMenuInfo(m_hMenu, lpcmi);
}

BOOL CMenu::SetMenuInfo(LPCMENUINFO lpcmi)
{
    return ::SetMenuInfo(m_hMenu, lpcmi);
}

void CMenu::DrawItem(LPDRAWITEMSTRUCT)
{
    // Menus with owner-drawn items override this.
    ASSERT(FALSE);
}

void CMenu::MeasureItem(LPMEASUREITEMSTRUCT)
{
    // Menus with owner-drawn items override this.
    ASSERT(FALSE);
}
