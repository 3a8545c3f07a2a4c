// CMenuXP: the flat XP look of the popup menus of windows that ask for it.
// Just before a popup opens, its items become owner-drawn and their texts
// and toolbar images are kept in program-wide maps; the window then routes
// WM_MEASUREITEM, WM_DRAWITEM and WM_MENUCHAR here:
//
//   WM_INITMENUPOPUP: default handling, then
//       CMenuXP::PrepareMenu(this, hPopup, CMenuXP::IsXPLookEnabled(this), false)
//   WM_MEASUREITEM:   CMenuXP::MeasureItem(lpmis)
//   WM_DRAWITEM:      if (!CMenuXP::DrawItem(lpdis, m_hWnd)) default drawing
//   WM_MENUCHAR:      if CMenuXP::IsOwnerDrawMenu(hMenu), return
//                     CMenuXP::FindMenuChar(hMenu, nChar, nFlags)
#pragma once
#include "fw/afxwin.h"

class CMenuXP
{
public:
    // The window property that asks for the look.
    static const char* const s_szPropName;

    static void EnableXPLook(CWnd* pWnd, bool bOn = true);
    static bool IsXPLookEnabled(CWnd* pWnd);

    // Makes the popup's items owner-drawn (when bXPLook) and stores in each
    // the packed sizes (text width << 16) | (accelerator width << 8) |
    // height. The menu-bar mode is not used by the program: with bMenuBar
    // the popup is left alone.
    static void PrepareMenu(CWnd* pOwner, HMENU hMenu, bool bXPLook, bool bMenuBar);
    static void MeasureItem(MEASUREITEMSTRUCT* lpmis);
    static bool DrawItem(DRAWITEMSTRUCT* lpdis, HWND hOwner);
    static bool IsOwnerDrawMenu(HMENU hMenu);
    static LRESULT FindMenuChar(HMENU hMenu, UINT nChar, UINT nFlags);

    // The sizes of an item: text height + 6, at least 20; a separator
    // text height / 2 + 2.
    static int ItemHeight(int nTextHeight);
    static int SeparatorHeight(int nTextHeight) { return nTextHeight / 2 + 2; }

    // Map lookups of the item records; false when nothing is stored.
    static bool LookupCommandText(UINT nID, CString& strText);
    static bool LookupSubmenuText(HMENU hSubmenu, CString& strText);
    static bool LookupCommandImage(UINT nID, HIMAGELIST& hList, int& nImage);
    static bool LookupSubmenuImage(HMENU hSubmenu, HIMAGELIST& hList, int& nImage);
};
