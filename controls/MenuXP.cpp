// The XP look of popup menus: preparing, measuring, drawing and mnemonics.
#include "controls/MenuXP.h"
#include "controls/MenuItemXP.h"
#include "controls/MainToolBar.h"
#include "controls/BufferDCXP.h"
#include "controls/GbkText.h"
#include "fw/Map.h"

#include <commctrl.h>
#include <algorithm>

// Turns ordinary popup menus into owner-drawn ones, then measures, paints and searches them.
// PrepareMenu has to run before a popup is measured: it saves the items' texts and toolbar images
// in four maps, sets the owner-draw type and packs the shared sizes into the item data.
// MeasureItem unpacks those sizes, while DrawItem and FindMenuChar build a CMenuItemXP, which
// reads the maps back through the Lookup methods. A window property, separate from the maps,
// records whether a window has the look switched on.
const char* const CMenuXP::s_szPropName = "XPWndProp_MenuXP";

namespace {

// The defaults mean no image. The list belongs to the toolbar and is just borrowed here, so
// nothing in these maps destroys it.
struct ImageRef
{
    HIMAGELIST hList = NULL;
    int nImage = -1;
};

typedef CMap<UINT, UINT, CString, LPCSTR> CommandTextMap;
typedef CMap<HMENU, HMENU, CString, LPCSTR> SubmenuTextMap;
typedef CMap<UINT, UINT, ImageRef, const ImageRef&> CommandImageMap;
typedef CMap<HMENU, HMENU, ImageRef, const ImageRef&> SubmenuImageMap;

// The maps live for the whole run; they are made on first use so that no
// start-up order matters.
CommandTextMap& CommandTexts()
{
    static CommandTextMap s_map(10);
    return s_map;
}
SubmenuTextMap& SubmenuTexts()
{
    static SubmenuTextMap s_map(10);
    return s_map;
}
CommandImageMap& CommandImages()
{
    static CommandImageMap s_map(10);
    return s_map;
}
SubmenuImageMap& SubmenuImages()
{
    static SubmenuImageMap s_map(10);
    return s_map;
}

// Windows can give the handle of a destroyed menu to a new one, which would then find the old
// menu's text or image under its key.
template <class VALUE, class ARG_VALUE>
void PurgeDeadMenus(CMap<HMENU, HMENU, VALUE, ARG_VALUE>& map)
{
    POSITION pos = map.GetStartPosition();
    while (pos != NULL)
    {
        HMENU hMenu;
        VALUE value;
        // This moves pos on before the removal, so deleting the current key does not disturb the
        // walk.
        map.GetNextAssoc(pos, hMenu, value);
        if (!::IsMenu(hMenu))
            map.RemoveKey(hMenu);
    }
}

// The image of a command on the main toolbar, when it has one.
bool ToolBarImage(UINT nID, ImageRef& ref)
{
    if (MainToolBar == NULL || !::IsWindow(MainToolBar->GetSafeHwnd()))
        return false;
    HWND hBar = MainToolBar->GetSafeHwnd();
    TBBUTTONINFOA tbi;
    memset(&tbi, 0, sizeof(tbi));
    tbi.cbSize = sizeof(tbi);
    tbi.dwMask = TBIF_IMAGE | TBIF_COMMAND;
    if ((int)::SendMessage(hBar, TB_GETBUTTONINFOA, nID, (LPARAM)&tbi) == -1)
        return false;
    if (tbi.iImage < 0)
        return false;
    ref.hList = (HIMAGELIST)::SendMessage(hBar, TB_GETIMAGELIST, 0, 0);
    ref.nImage = tbi.iImage;
    return ref.hList != NULL;
}

// The item's text, at most 255 bytes cut between characters.
CString ReadItemText(HMENU hMenu, int nPos, const MENUITEMINFOA& miiType)
{
    if ((miiType.fType & (MFT_BITMAP | MFT_OWNERDRAW | MFT_SEPARATOR)) != 0)
        return CString();
    // The caller's query had no buffer, so cch holds the text's length; the buffer below adds one
    // byte for the NUL.
    const int nFull = (int)miiType.cch;
    if (nFull <= 0)
        return CString();
    CString strText;
    MENUITEMINFOA mii;
    memset(&mii, 0, sizeof(mii));
    mii.cbSize = sizeof(mii);
    mii.fMask = MIIM_TYPE;
    mii.dwTypeData = strText.GetBuffer(nFull + 1);
    mii.cch = nFull + 1;
    BOOL bOk = ::GetMenuItemInfoA(hMenu, nPos, TRUE, &mii);
    // With -1 the length is found from the NUL; after a failed query 0 makes the string empty
    // whatever the buffer holds.
    strText.ReleaseBuffer(bOk ? -1 : 0);
    return strText.Left(GbkCutLength(strText, 255, strText.GetLength()));
}

// Upper case of the single-byte characters of a GBK text; double-byte
// characters stay as they are.
void UpperCaseMultiByte(CString& str)
{
    int nLen = str.GetLength();
    LPSTR p = str.GetBuffer(nLen);
    for (int i = 0; i < nLen; ++i)
    {
        BYTE ch = (BYTE)p[i];
        // The second byte of a GBK character can lie in the range a to z, and changing it would
        // turn the character into another. A lead byte at the very end has no partner and stays as
        // it is.
        if (::IsDBCSLeadByte(ch) && i + 1 < nLen)
            ++i;
        else if (ch >= 'a' && ch <= 'z')
            p[i] = (char)(ch - 'a' + 'A');
    }
    str.ReleaseBuffer(nLen);
}

} // namespace

void CMenuXP::EnableXPLook(CWnd* pWnd, bool bOn)
{
    HWND hWnd = pWnd->GetSafeHwnd();
    if (hWnd == NULL)
        return;
    if (bOn)
        ::SetPropA(hWnd, s_szPropName, (HANDLE)1);
    else
        ::RemovePropA(hWnd, s_szPropName);
}

bool CMenuXP::IsXPLookEnabled(CWnd* pWnd)
{
    HWND hWnd = pWnd->GetSafeHwnd();
    return hWnd != NULL && ::GetPropA(hWnd, s_szPropName) != NULL;
}

int CMenuXP::ItemHeight(int nTextHeight)
{
    // The 16 leaves room for a menu image: a text height of 13 gives 20, a height of 20 gives 26.
    return std::max(nTextHeight + 2, 16) + 4;
}

void CMenuXP::PrepareMenu(CWnd* /*pOwner*/, HMENU hMenu, bool bXPLook, bool bMenuBar)
{
    if (!bXPLook || bMenuBar || !::IsMenu(hMenu))
        return;

    PurgeDeadMenus(SubmenuTexts());
    PurgeDeadMenus(SubmenuImages());

    CWnd* pMain = AfxGetMainWnd();
    HWND hMain = pMain != NULL ? pMain->GetSafeHwnd() : NULL;
    HDC hDC = ::GetDC(hMain);
    CDC dc;
    dc.Attach(hDC);
    // DrawItem selects the same font, so the widths measured here fit what is painted later.
    HGDIOBJ hOldFont = ::SelectObject(hDC, ::GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICA tm;
    ::GetTextMetricsA(hDC, &tm);
    const int nItemHeight = ItemHeight(tm.tmHeight);
    const int nSepHeight = SeparatorHeight(tm.tmHeight);

    int nMaxText = 0;
    int nMaxAccel = 0;
    const int nCount = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < nCount; ++i)
    {
        MENUITEMINFOA mii;
        memset(&mii, 0, sizeof(mii));
        mii.cbSize = sizeof(mii);
        mii.fMask = MIIM_TYPE | MIIM_ID | MIIM_SUBMENU;
        if (!::GetMenuItemInfoA(hMenu, i, TRUE, &mii))
            continue;
        // When a popup is prepared again its items are already owner-drawn and their strings
        // cannot be read, so the maps supply the text and just the sizes are worked out anew.
        if ((mii.fType & MFT_OWNERDRAW) == 0)
        {
            // Remember the text and image once, then draw the item ourselves.
            const bool bSeparator = (mii.fType & MFT_SEPARATOR) != 0;
            if (!bSeparator)
            {
                CString strText = ReadItemText(hMenu, i, mii);
                ImageRef ref;
                const bool bImage = ToolBarImage(mii.wID, ref);
                if (mii.hSubMenu != NULL)
                {
                    SubmenuTexts()[mii.hSubMenu] = strText;
                    if (bImage)
                        SubmenuImages()[mii.hSubMenu] = ref;
                }
                else
                {
                    CommandTexts()[mii.wID] = strText;
                    if (bImage)
                        CommandImages()[mii.wID] = ref;
                }
            }
            MENUITEMINFOA set;
            memset(&set, 0, sizeof(set));
            set.cbSize = sizeof(set);
            set.fMask = MIIM_TYPE;
            // Keeping the old bits preserves the separator and radio types, which CMenuItemXP
            // still tests.
            set.fType = (mii.fType | MFT_OWNERDRAW);
            set.dwTypeData = NULL;
            ::SetMenuItemInfoA(hMenu, i, TRUE, &set);
        }
        CMenuItemXP item(hMenu, i, true);
        nMaxText = std::max(nMaxText, item.GetTextWidth(&dc));
        nMaxAccel = std::max(nMaxAccel, item.GetAccelWidth(&dc));
    }

    // The text width takes the upper 16 bits, the accelerator width and the height one byte each:
    // 100, 40 and 20 pack to 0x00642814.
    const DWORD dwData = ((DWORD)nMaxText << 16) | (((DWORD)nMaxAccel & 0xFF) << 8) | ((DWORD)nItemHeight & 0xFF);
    // A second pass is needed because the widest text is known only after the first. The items
    // share one value, so their columns line up.
    for (int i = 0; i < nCount; ++i)
    {
        MENUITEMINFOA mii;
        memset(&mii, 0, sizeof(mii));
        mii.cbSize = sizeof(mii);
        mii.fMask = MIIM_TYPE;
        if (!::GetMenuItemInfoA(hMenu, i, TRUE, &mii))
            continue;
        MENUITEMINFOA set;
        memset(&set, 0, sizeof(set));
        set.cbSize = sizeof(set);
        set.fMask = MIIM_DATA;
        // A separator carries its height alone; below 256 its two widths unpack as 0, so it cannot
        // widen the popup.
        set.dwItemData = (mii.fType & MFT_SEPARATOR) ? (ULONG_PTR)nSepHeight : (ULONG_PTR)dwData;
        ::SetMenuItemInfoA(hMenu, i, TRUE, &set);
    }

    ::SelectObject(hDC, hOldFont);
    // Without this the destructor of dc would delete a DC that ReleaseDC has to give back.
    dc.Detach();
    ::ReleaseDC(hMain, hDC);
}

void CMenuXP::MeasureItem(MEASUREITEMSTRUCT* lpmis)
{
    if (lpmis == NULL || lpmis->CtlType != ODT_MENU)
        return;
    const DWORD dwData = (DWORD)lpmis->itemData;
    lpmis->itemHeight = dwData & 0xFF;
    // Data of 0x00642814 gives 100 + 40 + 42 = 182 wide and 20 high; the 42 is the margin space
    // CMenuItemXP::Draw leaves.
    lpmis->itemWidth = (dwData >> 16) + ((dwData >> 8) & 0xFF) + 42;
}

bool CMenuXP::DrawItem(DRAWITEMSTRUCT* lpdis, HWND /*hOwner*/)
{
    if (lpdis == NULL || lpdis->CtlType != ODT_MENU || !::IsMenu((HMENU)lpdis->hwndItem))
        return false;
    CBufferDCXP dc(lpdis->hDC, &lpdis->rcItem);
    HGDIOBJ hOldFont = ::SelectObject(dc.m_hDC, ::GetStockObject(DEFAULT_GUI_FONT));
    CMenuItemXP item((HMENU)lpdis->hwndItem, lpdis->itemID, false);
    UINT nFlags = 0;
    if (lpdis->itemState & ODS_SELECTED)
        nFlags |= CMenuItemXP::drawSelected;
    if (lpdis->itemState & ODS_HOTLIGHT)
        nFlags |= CMenuItemXP::drawHot;
    if (lpdis->itemState & ODS_INACTIVE)
        nFlags |= CMenuItemXP::drawInactive;
    if (lpdis->itemState & ODS_NOACCEL)
        nFlags |= CMenuItemXP::drawNoAccel;
    item.Draw(&dc, lpdis->rcItem, nFlags);
    ::SelectObject(dc.m_hDC, hOldFont);
    return true;
}

bool CMenuXP::IsOwnerDrawMenu(HMENU hMenu)
{
    MENUITEMINFOA mii;
    memset(&mii, 0, sizeof(mii));
    mii.cbSize = sizeof(mii);
    mii.fMask = MIIM_TYPE;
    // PrepareMenu converts a popup's items together, so the first one stands for the whole menu.
    // An empty menu fails the query and gives false.
    return ::GetMenuItemInfoA(hMenu, 0, TRUE, &mii) && (mii.fType & MFT_OWNERDRAW) != 0;
}

// Finds the mnemonic for an owner-drawn popup, whose strings Windows cannot search itself. The
// result holds the item's position and MNC_EXECUTE, or is 0 when nothing matches or the flags name
// a system menu. If two items share a letter, the upper one wins.
LRESULT CMenuXP::FindMenuChar(HMENU hMenu, UINT nChar, UINT nFlags)
{
    if (nFlags != 0 && !((nFlags & MF_POPUP) != 0 && (nFlags & MF_SYSMENU) == 0))
        return 0;
    char chKey = (char)(nChar & 0xFF);
    if (chKey >= 'a' && chKey <= 'z')
        chKey = (char)(chKey - 'a' + 'A');
    const int nCount = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < nCount; ++i)
    {
        CMenuItemXP item(hMenu, i, true);
        CString strText;
        int nLen = item.GetItemText(strText);
        UpperCaseMultiByte(strText);
        LPCSTR psz = strText;
        for (int p = nLen - 2; p >= 0; --p)
        {
            // For &Open and the key o, the match is at p 0 with O. The test of the byte before
            // skips the second half of &&, which stands for a plain ampersand.
            if (psz[p] == '&' && psz[p + 1] == chKey && (p == 0 || psz[p - 1] != '&'))
                return MAKELRESULT(i, MNC_EXECUTE);
        }
    }
    return 0;
}

bool CMenuXP::LookupCommandText(UINT nID, CString& strText)
{
    return CommandTexts().Lookup(nID, strText) != FALSE;
}

bool CMenuXP::LookupSubmenuText(HMENU hSubmenu, CString& strText)
{
    return SubmenuTexts().Lookup(hSubmenu, strText) != FALSE;
}

bool CMenuXP::LookupCommandImage(UINT nID, HIMAGELIST& hList, int& nImage)
{
    // A miss leaves hList and nImage untouched, so CMenuItemXP keeps the NULL and -1 from its
    // constructor.
    ImageRef ref;
    if (!CommandImages().Lookup(nID, ref))
        return false;
    hList = ref.hList;
    nImage = ref.nImage;
    return true;
}

bool CMenuXP::LookupSubmenuImage(HMENU hSubmenu, HIMAGELIST& hList, int& nImage)
{
    ImageRef ref;
    if (!SubmenuImages().Lookup(hSubmenu, ref))
        return false;
    hList = ref.hList;
    nImage = ref.nImage;
    return true;
}
