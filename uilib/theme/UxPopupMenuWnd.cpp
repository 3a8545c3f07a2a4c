// The model of CUxPopupMenuWnd: items, building from Windows menus, recent
// files and document windows, and which items are displayed.
#include "uilib/theme/UxPopupMenuWnd.h"
#include "uilib/theme/UxDescribeItems.h"
#include "fw/MDIFrameWnd.h"
#include "fw/RecentFileList.h"
#include "fw/WinApp.h"
#include "uilib/docking/UxCommandManager.h"
#include "uilib/docking/UxCommandRanges.h"
#include "uilib/theme/UxPaintManager.h"
#include "uilib/theme/UxPaintManagerPtr.h"
#include "uilib/theme/UxPopupMenuSite.h"

// Holds a popup menu as an array of items and derives from it the texts, sizes, shown flags and
// content size. A submenu is an item whose pChild points to another menu object, which the menu
// holding the item deletes, so the whole tree goes with its root. Changes only mark the display as
// out of date; a reader that calls EnsureDisplayUpdated then evens out the icon columns, decides
// which items show and sums up the size. Ordinary command items take text, icon and rare-use state
// from the command manager, under the profile of their target window, so target and commands must
// be in place before such items are added.
IMPLEMENT_DYNCREATE(CUxPopupMenuWnd, CUxPopupBaseWnd)

namespace {

// An empty resource string counts like a failed load, so a translation left blank still gives the
// default text. Some callers use the result as a format string, so a translated text must keep the
// same placeholders in the same order as the default.
CString LibraryText(UINT nID, const char* pszDefault)
{
    CString str;
    if (!str.LoadString(nID) || str.IsEmpty())
        str = pszDefault;
    return str;
}

} // namespace

// -1 in m_nCurrent means no current item, and in m_nRecentInsertPos that the menu has no place for
// recent files; 0 would be a valid index for both.
CUxPopupMenuWnd::CUxPopupMenuWnd()
    : m_nCurrent(-1), m_nPendingSubMenu(-1), m_nMenuFlags(0), m_nExpandHover(0), m_dwTrackFlags(0), m_hTarget(NULL),
      m_nScrollOffset(0), m_pParent(NULL), m_rcScrollUp(0, 0, 0, 0), m_rcScrollDown(0, 0, 0, 0),
      m_rcExpand(0, 0, 0, 0), m_nScrollStep(0), m_nLeftAreaWidth(0), m_nCombineSide(0), m_rcItemArea(0, 0, 0, 0),
      m_bDisplayDirty(false), m_nRecentInsertPos(-1)
{
}

// Order matters: the shared site first drops its pointers to this menu, then the window is closed
// and destroyed, and the items go last, so that the window does not outlive the data it shows.
CUxPopupMenuWnd::~CUxPopupMenuWnd()
{
    CUxPopupMenuSite& site = CUxPopupMenuSite::Instance();
    if (site.GetTopMenu() == this && !site.IsBusy())
    {
        // deleted by its owner while tracked: the site lets go of it and
        // ends the tracking (its hooks)
        site.m_pTopMenu = NULL;
        site.Done();
    }
    // The input target and the animated popup can be this menu even when it is not the top one,
    // for instance as a submenu, so they are checked separately from the top menu.
    if (site.GetInputTarget() == this)
        site.SetInputTarget(NULL);
    if (site.GetAnimatedPopup() == this)
        site.SetAnimatedPopup(NULL);
    if (GetSafeHwnd())
    {
        CloseMenu(true);
        DestroyWindow();
    }
    EmptyItems();
}

// Returns NULL for an index out of range, which the accessors below rely on instead of checking it
// themselves. The pointer leads into the storage of m_items, so it must not be kept across an
// insertion or removal, which can move the items.
PopupMenuItem* CUxPopupMenuWnd::GetItem(int n)
{
    return n >= 0 && n < m_items.GetSize() ? &m_items[n] : NULL;
}

const PopupMenuItem* CUxPopupMenuWnd::GetItem(int n) const
{
    return n >= 0 && n < m_items.GetSize() ? &m_items[n] : NULL;
}

// The profile name is looked up from the item's own target window, or from the menu's target if
// the item has none. NULL therefore has three causes: the item is no command, the window has no
// profile, or the profile does not know the ID.
CUxCommandItem* CUxPopupMenuWnd::GetItemCommand(const PopupMenuItem& item) const
{
    if (!item.IsCommand())
        return NULL;
    CUxCommandManager* pManager = UxCommandManager();
    HWND hTarget = item.hTarget ? item.hTarget : m_hTarget;
    LPCTSTR lpszProfile = pManager->ProfileNameFromWnd(hTarget);
    return lpszProfile ? pManager->GetCommand(lpszProfile, (UINT)item.nCmdID) : NULL;
}

// Deletes the submenus level by level, since each child empties itself before it is deleted. Any
// pointer to a submenu got from GetItemSubMenu is invalid afterwards.
void CUxPopupMenuWnd::EmptyItems()
{
    for (int i = 0; i < m_items.GetSize(); i++)
    {
        CUxPopupMenuWnd* pChild = m_items[i].pChild;
        if (pChild == NULL)
            continue;
        // The item lets go of the child before the child closes, so that code running during the
        // close cannot reach a half-destroyed menu through m_items.
        m_items[i].pChild = NULL;
        pChild->m_hTarget = m_hTarget;
        if (pChild->GetSafeHwnd())
            pChild->CloseMenu(true);
        pChild->EmptyItems();
        pChild->DestroyWindow();
        delete pChild;
    }
    m_items.RemoveAll();
    // The old index would point to nothing, or to an unrelated item once the menu is filled again.
    m_nCurrent = -1;
    m_bDisplayDirty = true;
}

// ---- texts, mnemonics, icons, sizes -------------------------------------

void CUxPopupMenuWnd::SetTextOf(PopupMenuItem& item, const CString& strText)
{
    if (item.IsSeparator())
        return;
    // A tab divides the label from the shortcut text, as in Windows menus: "Save\tCtrl+S" gives
    // "Save" and "Ctrl+S". Without a tab the shortcut text already stored stays as it is, so
    // changing the label alone does not lose it.
    const int nTab = strText.Find('\t');
    if (nTab < 0)
        item.strText = strText;
    else
    {
        item.strText = strText.Left(nTab);
        item.strAccelText = strText.Mid(nTab + 1);
    }
}

// Submenus and items with their own text carry their icon in the item; other commands share the
// icon held by the command manager. An empty icon is returned as NULL, so callers need only one
// test.
CUxCommandIcon* CUxPopupMenuWnd::GetItemIconSource(PopupMenuItem& item)
{
    if (item.IsSeparator())
        return NULL;
    if (item.IsSubMenu() || (item.nKind & UXMK_OWN_TEXT))
        return item.icon.IsEmpty() ? NULL : &item.icon;
    CUxCommandManager* pManager = UxCommandManager();
    LPCTSTR lpszProfile = pManager->ProfileNameFromWnd(item.hTarget ? item.hTarget : m_hTarget);
    CUxCommandIcon* pIcon = lpszProfile ? pManager->GetCommandIcon(lpszProfile, (UINT)item.nCmdID) : NULL;
    return pIcon && !pIcon->IsEmpty() ? pIcon : NULL;
}

// Works out mnemonic, icon column and size of one item from its present text, icon and flags, so
// it must run again after a change to any of these. The column is only what this item needs by
// itself; UpdateDisplayedItems later widens it to the common width, which is why a new measurement
// must be followed by MarkDisplayDirty.
void CUxPopupMenuWnd::MeasureItem(PopupMenuItem& item)
{
    item.chMnemonic = 0;
    const int nAmp = item.strText.Find('&');
    // An ampersand at the very end has no character after it and gives no mnemonic. The letter is
    // stored in upper case because FindItemByMnemonic compares it with an upper-cased key: "E&xit"
    // stores 'X'.
    if (nAmp >= 0 && nAmp + 1 < item.strText.GetLength())
    {
        char sz[2] = {item.strText[nAmp + 1], 0};
        ::CharUpperA(sz);
        item.chMnemonic = sz[0];
    }
    if (item.IsSeparator())
    {
        item.cx = 0;
        item.cy = 4;
        return;
    }
    // The shortcut text of an in-place edit item is left out of the width, as the edit field is
    // added instead. Ampersands are removed because they are not counted as visible characters.
    CString strMeasured = item.IsInPlaceEdit() ? item.strText : item.strText + item.strAccelText;
    strMeasured.Remove('&');
    CUxPaintManager* pm = CUxPaintManagerPtr::Instance().GetInstalled();
    CRect rcText(0, 0, 0, 0);
    HDC hDC = ::GetDC(NULL);
    // The old font must be selected back before the screen DC is released, because the menu font
    // belongs to the paint manager and must not stay selected in a shared DC.
    HGDIOBJ hOld = pm ? ::SelectObject(hDC, pm->GetFont(CUxPaintManager::FONT_NORMAL).GetSafeHandle()) : NULL;
    ::DrawTextA(hDC, strMeasured.IsEmpty() ? " " : (LPCSTR)strMeasured, -1, &rcText, DT_CALCRECT | DT_SINGLELINE);
    if (hOld)
        ::SelectObject(hDC, hOld);
    ::ReleaseDC(NULL, hDC);
    // An empty text is measured as one blank, so the row still gets the height of the font, while
    // its width counts as 0.
    const int nTextW = strMeasured.IsEmpty() ? 0 : rcText.Width(), nTextH = rcText.Height() + 4;
    int w = 0, nIconTerm = 0;
    if (!(item.nState & UXMI_NO_ICON_COLUMN))
    {
        if (CUxCommandIcon* pIcon = GetItemIconSource(item))
        {
            CSize size = pIcon->GetSize();
            // Icons smaller than 16 are treated as 16, so small ones do not make a narrower row.
            // Up to a width of 18 the height is raised to the width: 18 by 16 counts as 18 by 18,
            // while 24 by 16 keeps its height of 16.
            w = size.cx < 16 ? 16 : size.cx;
            int h = size.cy < 16 ? 16 : size.cy;
            if (w <= 18 && h < w)
                h = w;
            nIconTerm = h + 4;
        }
    }
    int h = nIconTerm > nTextH ? nIconTerm : nTextH;
    if (h < 22)
        h = 22;
    if (item.nState & UXMI_NO_ICON_COLUMN)
        h -= 2;
    // The column is at least as wide as the row is high. A 16 by 16 icon needs 16 + 4 = 20, the
    // minimum raises the row to 22 and the column becomes 22; a 32 by 32 icon gives 36 for both,
    // if the text is not higher.
    int nColumn = h > w ? h : w;
    // A toggle item gets room for two columns and a gap of 4, so 22 becomes 48.
    if (item.IsCommand() && item.pfnToggle)
        nColumn = 2 * nColumn + 4;
    item.nIconColumn = nColumn;
    if (item.IsInPlaceEdit())
    {
        item.cy = h;
        item.cx = nTextW + item.nEditWidth + 33;
    }
    else
    {
        item.cy = h + 1;
        // With a text 50 wide and a column of 22 the item is 50 + 22 + 37 = 109 wide. Without an
        // icon column the width is 50 + 31 = 81, and UpdateDisplayedItems does not widen it.
        item.cx = (item.nState & UXMI_NO_ICON_COLUMN) ? nTextW + 31 : nTextW + nColumn + 37;
    }
}

// ---- building -----------------------------------------------------------

bool CUxPopupMenuWnd::MakeRootMenu(HWND hTarget)
{
    if ((m_nMenuFlags & UXMF_ROOT) || m_pParent != NULL || m_items.GetSize() > 0)
        return false;
    m_nContentWidth = m_nContentHeight = 1;
    m_nMenuFlags |= UXMF_ROOT;
    m_hTarget = hTarget;
    return true;
}

// The Windows menu serves only as a source; its texts and states are copied into items, so it can
// be destroyed before returning. False means that the resource was not found or that the build
// failed.
bool CUxPopupMenuWnd::LoadMenu(HWND hTarget, UINT nResourceID, bool bTakeFirstSubMenu)
{
    HMENU hMenu = ::LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(nResourceID));
    if (hMenu == NULL)
        return false;
    const bool b = UpdateFromMenu(hTarget, hMenu, bTakeFirstSubMenu, true);
    ::DestroyMenu(hMenu);
    return b;
}

// Brings the command manager up to date from the menu first, because UpdateFromMenuHandle drops
// command entries that have no command in the profile. If a check or that step fails, the present
// items are still there, though a target passed in has already replaced the old one.
bool CUxPopupMenuWnd::UpdateFromMenu(HWND hTarget, HMENU hMenu, bool bTakeFirstSubMenu, bool bAsRoot)
{
    if (hTarget)
        m_hTarget = hTarget;
    if (hMenu == NULL || !::IsMenu(hMenu))
        return false;
    // A menu resource usually has a bar at its top level; the popup to be shown is then the first
    // entry of that bar.
    if (bTakeFirstSubMenu)
    {
        hMenu = ::GetSubMenu(hMenu, 0);
        if (hMenu == NULL)
            return false;
    }
    CUxCommandManager* pManager = UxCommandManager();
    LPCTSTR lpszProfile = pManager->ProfileNameFromWnd(m_hTarget);
    if (!pManager->UpdateFromMenu(lpszProfile, hMenu, false, true, true))
        return false;
    return UpdateFromMenuHandle(hMenu, bAsRoot);
}

// Replaces all items with those of the menu and calls itself for each submenu. Recent file entries
// are not copied but only mark a position; the second half of the method fills that position from
// the application's list. A NULL menu just empties this one and counts as success.
bool CUxPopupMenuWnd::UpdateFromMenuHandle(HMENU hMenu, bool bAsRoot)
{
    EmptyItems();
    if (hMenu == NULL)
        return true;
    if (bAsRoot)
    {
        m_nMenuFlags |= UXMF_ROOT;
        m_pParent = NULL;
    }
    else
        m_nMenuFlags &= ~UXMF_ROOT;
    CUxCommandManager* pManager = UxCommandManager();
    LPCTSTR lpszProfile = pManager->ProfileNameFromWnd(m_hTarget);
    m_nRecentInsertPos = -1;
    const int nCount = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < nCount; i++)
    {
        const UINT nID = ::GetMenuItemID(hMenu, i);
        // Only the first recent file entry sets the position, counted in m_items and not in the
        // Windows menu, since entries skipped earlier shift the two apart. Further ones are
        // dropped, as the list itself decides how many appear.
        if (IsMruFileCommand(nID))
        {
            if (m_nRecentInsertPos < 0)
                m_nRecentInsertPos = (int)m_items.GetSize();
            continue;
        }
        char szText[1024] = "";
        MENUITEMINFOA info;
        ZeroMemory(&info, sizeof(info));
        info.cbSize = sizeof(info);
        info.fMask = MIIM_TYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU;
        info.dwTypeData = szText;
        info.cch = sizeof(szText) - 1;
        if (!::GetMenuItemInfoA(hMenu, i, TRUE, &info))
            continue;
        PopupMenuItem item;
        item.nIndex = i;
        item.hTarget = m_hTarget;
        if (info.fType & MFT_SEPARATOR)
        {
            // Adjacent separators become one. This also joins the two that stood around a skipped
            // recent file block, so an empty list leaves no double line.
            if (m_items.GetSize() > 0 && m_items[m_items.GetSize() - 1].IsSeparator())
                continue;
            item.nCmdID = 0;
        }
        else if (info.hSubMenu)
        {
            item.nCmdID = -1;
            CUxPopupMenuWnd* pChild = new CUxPopupMenuWnd;
            pChild->m_hTarget = m_hTarget;
            // The child needs its target before it is filled, since the profile for looking up its
            // commands comes from that window.
            pChild->UpdateFromMenuHandle(info.hSubMenu, false);
            pChild->m_pParent = this;
            item.pChild = pChild;
            SetTextOf(item, szText);
        }
        else
        {
            CUxCommandItem* pCommand = (info.wID > 0 && lpszProfile) ? pManager->GetCommand(lpszProfile, info.wID)
                : NULL;
            // A command unknown to the profile gets no item at all. Without a profile none is
            // found, so only submenus and separators remain.
            if (pCommand == NULL)
                continue;
            item.nCmdID = (int)info.wID;
            CString strText(szText);
            // Entries without a text of their own, such as owner-drawn ones, fall back to the
            // command's menu text and then to its toolbar text.
            if (strText.IsEmpty())
                strText = pCommand->m_strMenuText.IsEmpty() ? pCommand->m_strToolbarText : pCommand->m_strMenuText;
            SetTextOf(item, strText);
            if (info.fState & MFS_CHECKED)
                item.nState |= UXMI_CHECKED;
            // A grey item of the menu stays grey (a menu tracked without
            // command updates shows the states its owner gave it).
            if (info.fState & MFS_DISABLED)
                item.nKind &= ~UXMK_ENABLED;
        }
        MeasureItem(item);
        m_items.Add(item);
    }

    CWinApp* pApp = AfxGetApp();
    if (m_nRecentInsertPos >= 0 && pApp != NULL && pApp->m_pRecentFileList != NULL)
    {
        CRecentFileList& list = *pApp->m_pRecentFileList;
        char szCurDir[MAX_PATH + 1] = "";
        const int nCurDir = (int)::GetCurrentDirectoryA(MAX_PATH, szCurDir);
        int nInserted = 0;
        for (int i = 1; i <= list.GetSize(); i++)
        {
            CString strName;
            // Blank entries of the list are skipped, but i goes on counting, so number and command
            // ID still match the place in the list; nInserted counts only the items really added.
            if (!list.GetDisplayName(strName, i - 1, szCurDir, nCurDir, TRUE) || strName.IsEmpty())
                continue;
            // The first file gets 0xE110, which is ID_FILE_MRU_FILE1 in MFC, and the following
            // ones the IDs after it.
            const UINT nID = 0xE10F + i;
            CUxCommandItem* pCommand = lpszProfile ? pManager->GetCommand(lpszProfile, nID) : NULL;
            if (pCommand == NULL && lpszProfile)
                pCommand = pManager->NewCommand(lpszProfile, nID);
            if (pCommand == NULL)
                return false;
            // The last digit becomes the mnemonic: file 3 reads "&3 name" and file 12 reads "1&2
            // name". File 10 gets '0', which FindItemByMnemonic refuses.
            if (i <= 9)
                pCommand->m_strMenuText.Format("&%d %s", i, (LPCSTR)strName);
            else
                pCommand->m_strMenuText.Format("%d&%d %s", i / 10, i % 10, (LPCSTR)strName);
            pCommand->m_strToolbarText.Format(LibraryText(30004, "Recent file %d"), i);
            pCommand->m_strTooltipText.Format(LibraryText(30005, "Recent file %d (\"%s\")"), i, (LPCSTR)strName);
            pCommand->m_strStatusTip = pCommand->m_strTooltipText;
            PopupMenuItem item;
            item.nCmdID = (int)nID;
            item.hTarget = m_hTarget;
            SetTextOf(item, pCommand->m_strMenuText);
            MeasureItem(item);
            if (m_nRecentInsertPos + nInserted > m_items.GetSize())
                return false;
            m_items.InsertAt(m_nRecentInsertPos + nInserted, item);
            nInserted++;
        }
        // Takes the place of the separator lost when the two around the block were joined. With
        // Open, separator, Exit and position 2, two files go to 2 and 3 and this separator to 4:
        // Open, separator, file, file, separator, Exit.
        if (nInserted > 0)
        {
            PopupMenuItem separator;
            separator.hTarget = m_hTarget;
            MeasureItem(separator);
            m_items.InsertAt(m_nRecentInsertPos + nInserted, separator);
        }
    }
    MarkDisplayDirty();
    return true;
}

// Appends one entry for each of the first nine document windows, and a further command if there
// are more. Nothing already in the menu is removed, so it belongs after a fresh build; a second
// call would add the entries again.
bool CUxPopupMenuWnd::UpdateMdiWindowsMenu(CWnd* pFrame)
{
    HWND h = pFrame ? pFrame->GetSafeHwnd() : m_hTarget;
    CMDIFrameWnd* pMdi = NULL;
    for (; h != NULL; h = ::GetParent(h))
    {
        // Looks only for windows that have a permanent C++ object, as a temporary wrapper would
        // not be of the class CMDIFrameWnd. The search climbs the parents, so any window inside
        // the frame can serve as the start.
        CWnd* pWnd = CWnd::FromHandlePermanent(h);
        if (pWnd && pWnd->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd)))
        {
            pMdi = (CMDIFrameWnd*)pWnd;
            break;
        }
    }
    if (pMdi == NULL || pMdi->m_hWndMDIClient == NULL)
        return false;
    if (m_items.GetSize() > 0 && !m_items[m_items.GetSize() - 1].IsSeparator())
        InsertItem(0, -1);
    HWND hActive = (HWND)::SendMessage(pMdi->m_hWndMDIClient, WM_MDIGETACTIVE, 0, 0);
    CUxCommandManager* pManager = UxCommandManager();
    LPCTSTR lpszProfile = pManager->ProfileNameFromWnd(pMdi->GetSafeHwnd());
    for (int n = 0;; n++)
    {
        // Relies on the MDI client numbering its children without gaps from 0xFF00, so the first
        // ID without a window ends the list.
        HWND hChild = ::GetDlgItem(pMdi->m_hWndMDIClient, 0xFF00 + n);
        if (hChild == NULL)
            break;
        // Reached only when a tenth window exists. Its ID, 0xFF09, is used for the command that
        // stands for all the remaining windows, so the numbered entries stop at 9.
        if (n == 9)
        {
            InsertItem(0, -1);
            CUxCommandItem* pMore = lpszProfile ? pManager->GetCommand(lpszProfile, 0xFF09) : NULL;
            if (pMore == NULL && lpszProfile)
                pMore = pManager->NewCommand(lpszProfile, 0xFF09);
            if (pMore == NULL)
                break;
            pMore->m_strMenuText = pMore->m_strToolbarText = LibraryText(30007, "More Windows");
            pMore->m_strTooltipText = pMore->m_strStatusTip = LibraryText(30008, "Manage opened document windows");
            InsertItem(0xFF09, -1, NULL, NULL, pMdi->GetSafeHwnd());
            break;
        }
        const UINT nID = 0xFF00 + n;
        CUxCommandItem* pCommand = lpszProfile ? pManager->GetCommand(lpszProfile, nID) : NULL;
        // The command must exist and have its text before InsertItem runs, because InsertItem
        // looks it up by ID, fails if it is unknown and copies the text from it.
        if (pCommand == NULL && lpszProfile)
            pCommand = pManager->NewCommand(lpszProfile, nID);
        if (pCommand == NULL)
            break;
        char szTitle[256] = "";
        ::GetWindowTextA(hChild, szTitle, sizeof(szTitle));
        pCommand->m_strMenuText.Format("&%d %s", n + 1, szTitle);
        pCommand->m_strToolbarText = pCommand->m_strMenuText;
        pCommand->m_strTooltipText.Format(LibraryText(30006, "Document \"%s\""), szTitle);
        pCommand->m_strStatusTip = pCommand->m_strTooltipText;
        pCommand->SetRadio(hChild == hActive);
        if (!InsertItem((int)nID, -1, NULL, NULL, pMdi->GetSafeHwnd()))
            break;
        // The radio mark is set on the item directly, since InsertItem copies only texts from the
        // command. The new item is the last one, as it was appended.
        if (hChild == hActive)
            m_items[m_items.GetSize() - 1].nKind |= UXMK_RADIO;
    }
    MarkDisplayDirty();
    return true;
}

// The caller owns the returned menu and must destroy it; DestroyMenu also frees the submenus
// attached to it. Items that are not displayed are exported as well, but checks, greying and icons
// are not.
HMENU CUxPopupMenuWnd::ExportToMenu(bool bWithSubMenus) const
{
    HMENU hMenu = ::CreatePopupMenu();
    if (hMenu == NULL)
        return NULL;
    for (int i = 0; i < m_items.GetSize(); i++)
    {
        const PopupMenuItem& item = m_items[i];
        CString str = item.strText;
        // Label and shortcut text are joined again with the tab at which SetTextOf divides them.
        if (!item.strAccelText.IsEmpty())
            str += "\t" + item.strAccelText;
        if (item.IsSeparator())
            ::AppendMenuA(hMenu, MF_SEPARATOR, 0, NULL);
        else if (item.IsSubMenu())
        {
            // Without submenus an empty popup still takes the place, so that the positions in the
            // Windows menu match the item indexes.
            HMENU hSub = bWithSubMenus && item.pChild ? item.pChild->ExportToMenu(true) : ::CreatePopupMenu();
            ::AppendMenuA(hMenu, MF_POPUP | MF_STRING, (UINT_PTR)hSub, str);
        }
        else
            ::AppendMenuA(hMenu, MF_STRING, (UINT)item.nCmdID, str);
    }
    return hMenu;
}

void CUxPopupMenuWnd::SetCommandTargetForItems(HWND hTarget, bool bThisLevelOnly)
{
    for (int i = 0; i < m_items.GetSize(); i++)
    {
        PopupMenuItem& item = m_items[i];
        if (item.IsCommand())
            item.hTarget = hTarget;
        else if (item.IsSubMenu() && item.pChild && !bThisLevelOnly)
            item.pChild->SetCommandTargetForItems(hTarget, true);
    }
}

// ---- item access --------------------------------------------------------

int CUxPopupMenuWnd::GetItemCommandId(int n) const
{
    const PopupMenuItem* p = GetItem(n);
    if (p == NULL)
        return 0;
    return p->IsCommand() ? p->nCmdID : -1;
}

HICON CUxPopupMenuWnd::GetItemIcon(int n)
{
    PopupMenuItem* p = GetItem(n);
    CUxCommandIcon* pIcon = p ? GetItemIconSource(*p) : NULL;
    return pIcon ? pIcon->GetIcon(true) : NULL;
}

CString CUxPopupMenuWnd::GetItemText(int n) const
{
    const PopupMenuItem* p = GetItem(n);
    return p && !p->IsSeparator() ? p->strText : CString();
}

CString CUxPopupMenuWnd::GetItemAccelText(int n) const
{
    const PopupMenuItem* p = GetItem(n);
    return p && !p->IsSeparator() ? p->strAccelText : CString();
}

// Starts right after nAfter, or at the first item if it is negative, and does not wrap around.
// Passing the last result back in thus walks through all items with the same command.
int CUxPopupMenuWnd::FindItemByCommand(UINT nCmdID, int nAfter) const
{
    for (int i = nAfter < 0 ? 0 : nAfter + 1; i < m_items.GetSize(); i++)
        if (GetItemCommandId(i) == (int)nCmdID)
            return i;
    return -1;
}

// Refused for ordinary commands, whose icon comes from the command manager and is shared. A NULL
// icon removes the present one; either way the item is measured again, since the icon affects row
// height and column.
bool CUxPopupMenuWnd::SetItemIcon(int n, HICON hIcon)
{
    PopupMenuItem* p = GetItem(n);
    if (p == NULL || !(p->IsSubMenu() || (p->nKind & UXMK_OWN_TEXT)))
        return false;
    if (hIcon)
        p->icon.AssignIcon(hIcon, true);
    else
        p->icon.Empty();
    MeasureItem(*p);
    MarkDisplayDirty();
    return true;
}

// The text may contain a tab and then replaces the shortcut text too; NULL counts as an empty
// text. On a separator the text is ignored, yet the result is true.
bool CUxPopupMenuWnd::SetItemText(int n, LPCTSTR lpszText)
{
    PopupMenuItem* p = GetItem(n);
    if (p == NULL)
        return false;
    SetTextOf(*p, lpszText ? lpszText : "");
    MeasureItem(*p);
    MarkDisplayDirty();
    return true;
}

bool CUxPopupMenuWnd::SetItemAccelText(int n, LPCTSTR lpszText)
{
    PopupMenuItem* p = GetItem(n);
    if (p == NULL)
        return false;
    p->strAccelText = lpszText ? lpszText : "";
    MeasureItem(*p);
    MarkDisplayDirty();
    return true;
}

CUxPopupMenuWnd* CUxPopupMenuWnd::GetItemSubMenu(int n) const
{
    const PopupMenuItem* p = GetItem(n);
    return p ? p->pChild : NULL;
}

// The shown flags are brought up to date first, as an earlier change may only have marked them as
// out of date.
bool CUxPopupMenuWnd::IsItemShown(int n)
{
    EnsureDisplayUpdated();
    const PopupMenuItem* p = GetItem(n);
    return p != NULL && p->IsShown();
}

bool CUxPopupMenuWnd::SetItemAlwaysShown(int n, bool bOn)
{
    PopupMenuItem* p = GetItem(n);
    if (p == NULL)
        return false;
    p->nState = bOn ? (p->nState | UXMI_ALWAYS_SHOWN) : (p->nState & ~UXMI_ALWAYS_SHOWN);
    MarkDisplayDirty();
    return true;
}

// A negative index empties the whole menu. Otherwise a submenu is closed and deleted before its
// item goes, since removing the item from the array does not delete the child.
bool CUxPopupMenuWnd::DeleteItem(int n)
{
    if (n < 0)
    {
        EmptyItems();
        MarkDisplayDirty();
        return true;
    }
    if (n >= m_items.GetSize())
        return false;
    if (CUxPopupMenuWnd* pChild = m_items[n].pChild)
    {
        if (pChild->GetSafeHwnd())
            pChild->CloseMenu(true);
        pChild->EmptyItems();
        pChild->DestroyWindow();
        delete pChild;
    }
    m_items.RemoveAt(n);
    // Items behind the removed one have moved up, so an old current index could now mean a
    // different item.
    m_nCurrent = -1;
    MarkDisplayDirty();
    return true;
}

// The command ID selects the kind: -1 makes a new, empty submenu, 0 a separator and any other
// value a command, which must already exist in the target's profile. A negative position appends.
// For commands lpszPopupText and hIcon are not used, because both text and icon come from the
// command manager.
bool CUxPopupMenuWnd::InsertItem(int nCmdID, int nPos, LPCTSTR lpszPopupText, HICON hIcon, HWND hTarget)
{
    if (nPos > m_items.GetSize())
        return false;
    PopupMenuItem item;
    item.hTarget = hTarget ? hTarget : m_hTarget;
    item.nCmdID = nCmdID;
    if (nCmdID == -1)
    {
        CUxPopupMenuWnd* pChild = new CUxPopupMenuWnd;
        pChild->m_hTarget = item.hTarget;
        pChild->m_pParent = this;
        item.pChild = pChild;
        SetTextOf(item, lpszPopupText ? lpszPopupText : "");
        if (hIcon)
            item.icon.AssignIcon(hIcon, true);
    }
    else if (nCmdID != 0)
    {
        CUxCommandItem* pCommand = GetItemCommand(item);
        if (pCommand == NULL)
            return false;
        SetTextOf(item, pCommand->m_strMenuText.IsEmpty() ? pCommand->m_strToolbarText : pCommand->m_strMenuText);
        // A shortcut text given after a tab in the command's text has priority over the command's
        // own one.
        if (item.strAccelText.IsEmpty())
            item.strAccelText = pCommand->m_strAccelText;
    }
    MeasureItem(item);
    m_items.InsertAt(nPos < 0 ? m_items.GetSize() : nPos, item);
    MarkDisplayDirty();
    return true;
}

// Unlike InsertItem this needs no registered command, since text and icon are kept in the item.
// Such items also show regardless of rare use, and a submenu added this way shows even when it is
// empty. nMark is 1 for checked, 2 for indeterminate and 3 for radio, and counts only for
// commands.
bool CUxPopupMenuWnd::InsertOwnItem(int nCmdID, int nPos, LPCTSTR lpszText, LPCTSTR lpszAccelText, HICON hIcon,
    int nMark, HWND hTarget)
{
    if (nPos > m_items.GetSize())
        return false;
    PopupMenuItem item;
    item.hTarget = hTarget ? hTarget : m_hTarget;
    item.nCmdID = nCmdID;
    item.nKind |= UXMK_OWN_TEXT;
    item.nState |= UXMI_DISPLAYED;
    if (nCmdID == -1)
    {
        CUxPopupMenuWnd* pChild = new CUxPopupMenuWnd;
        pChild->m_hTarget = item.hTarget;
        pChild->m_pParent = this;
        item.pChild = pChild;
    }
    SetTextOf(item, lpszText ? lpszText : "");
    // An explicit shortcut text replaces one that came after a tab in lpszText.
    if (lpszAccelText && *lpszAccelText)
        item.strAccelText = lpszAccelText;
    if (hIcon)
        item.icon.AssignIcon(hIcon, true);
    if (item.IsCommand())
    {
        if (nMark == 1)
            item.nState |= UXMI_CHECKED;
        else if (nMark == 2)
            item.nKind |= UXMK_INDETERMINATE;
        else if (nMark == 3)
            item.nKind |= UXMK_RADIO;
    }
    MeasureItem(item);
    m_items.InsertAt(nPos < 0 ? m_items.GetSize() : nPos, item);
    MarkDisplayDirty();
    return true;
}

// On success this menu owns the child and later deletes it, so the child must have been created
// with new and must not be deleted by the caller. On false nothing has changed and the caller
// keeps it. A child that already has a parent is refused, because two owners would delete it
// twice.
bool CUxPopupMenuWnd::InsertSubMenu(CUxPopupMenuWnd* pChild, int nPos, LPCTSTR lpszText, HICON hIcon)
{
    if (pChild == NULL || pChild == this || pChild->m_pParent != NULL || nPos > m_items.GetSize())
        return false;
    PopupMenuItem item;
    item.hTarget = m_hTarget;
    item.nCmdID = -1;
    item.pChild = pChild;
    item.nState |= UXMI_DISPLAYED;
    pChild->m_nMenuFlags &= ~UXMF_ROOT;
    pChild->m_pParent = this;
    SetTextOf(item, lpszText ? lpszText : "");
    if (hIcon)
        item.icon.AssignIcon(hIcon, true);
    MeasureItem(item);
    m_items.InsertAt(nPos < 0 ? m_items.GetSize() : nPos, item);
    MarkDisplayDirty();
    return true;
}

// The record is stored without being measured, so its size and icon column must already be set. A
// child menu in the record passes to this menu on success, while on failure it stays with the
// caller.
bool CUxPopupMenuWnd::InsertItemRecord(int nPos, const PopupMenuItem& item)
{
    if (nPos > m_items.GetSize())
        return false;
    if (item.pChild != NULL)
    {
        // a child that already has an owner is never shared by two items
        if (item.pChild->m_pParent != NULL || item.pChild == this)
            return false;
        for (int i = 0; i < m_items.GetSize(); i++)
            if (m_items[i].pChild == item.pChild)
                return false;
        item.pChild->m_pParent = this;
        item.pChild->m_nMenuFlags &= ~UXMF_ROOT;
    }
    m_items.InsertAt(nPos < 0 ? m_items.GetSize() : nPos, item);
    m_items[nPos < 0 ? m_items.GetSize() - 1 : nPos].pEditWnd = NULL;   // an edit window belongs to one menu
    MarkDisplayDirty();
    return true;
}

// Searches from the item after nAfter and wraps around, leaving out nAfter itself: with 4 items
// and nAfter 2 the order is 3, 0, 1. Repeated presses of one key can thus step through items
// sharing a mnemonic. It reads the shown flags as last computed, so the display must be up to date
// beforehand.
int CUxPopupMenuWnd::FindItemByMnemonic(char ch, int nAfter) const
{
    if (ch == 0 || ch == '0')
        return -1;
    char sz[2] = {ch, 0};
    ::CharUpperA(sz);
    const int n = (int)m_items.GetSize();
    for (int k = 0; k < n; k++)
    {
        const int i = ((nAfter < 0 ? 0 : nAfter + 1) + k) % (n ? n : 1);
        if (nAfter >= 0 && i == nAfter)
            continue;
        const PopupMenuItem& item = m_items[i];
        if (item.IsShown() && item.IsSelectable() && item.chMnemonic == sz[0])
            return i;
    }
    return -1;
}

// Wraps around like FindItemByMnemonic but also finds items that are not shown. The stored label
// is compared, so ampersands count: "&Open" is not found as "Open".
int CUxPopupMenuWnd::FindItemByText(LPCTSTR lpszText, int nAfter) const
{
    if (lpszText == NULL || *lpszText == 0)
        return -1;
    const int n = (int)m_items.GetSize();
    for (int k = 0; k < n; k++)
    {
        const int i = ((nAfter < 0 ? 0 : nAfter + 1) + k) % n;
        if (nAfter >= 0 && i == nAfter)
            continue;
        if (m_items[i].strText.CompareNoCase(lpszText) == 0)
            return i;
    }
    return -1;
}

// An empty menu counts as hidden. UpdateDisplayedItems asks this of a submenu to decide whether
// its entry in the parent is worth showing, which brings the levels below up to date on the way.
bool CUxPopupMenuWnd::AreAllItemsHidden()
{
    EnsureDisplayUpdated();
    for (int i = 0; i < m_items.GetSize(); i++)
        if (m_items[i].IsShown() || m_items[i].IsToggle())
            return false;
    return true;
}

// ---- in-place edit items ------------------------------------------------

bool CUxPopupMenuWnd::SetItemInPlaceEdit(int n, CString* pBuffer, int nEditWidth, UxEditCheckCallback pfnCheck,
    UxEditCommitCallback pfnCommit, UxEditMessageHook pfnHook, LPARAM lCookie)
{
    PopupMenuItem* p = GetItem(n);
    if (p == NULL || p->IsSeparator() || pBuffer == NULL || nEditWidth <= 0)
        return false;
    p->pEditBuffer = pBuffer;
    p->nEditWidth = nEditWidth;
    p->pfnEditCheck = pfnCheck;
    p->pfnEditCommit = pfnCommit;
    p->pfnEditHook = pfnHook;
    p->lEditCookie = lCookie;
    MeasureItem(*p);
    MarkDisplayDirty();
    return true;
}

// NULL switches the display text off, while an empty string leaves it on with nothing in it. The
// text plays no part in MeasureItem, so a repaint is enough and the layout stays valid.
bool CUxPopupMenuWnd::SetItemDisplayText(int n, LPCTSTR lpszText)
{
    PopupMenuItem* p = GetItem(n);
    if (p == NULL || !p->IsInPlaceEdit())
        return false;
    if (lpszText)
    {
        p->strDisplayText = lpszText;
        p->nEditFlags |= UXME_SHOW_DISPLAY_TEXT;
    }
    else
    {
        p->strDisplayText.Empty();
        p->nEditFlags &= ~UXME_SHOW_DISPLAY_TEXT;
    }
    if (GetSafeHwnd())
        ::InvalidateRect(m_hWnd, NULL, FALSE);
    return true;
}

CWnd* CUxPopupMenuWnd::GetItemEditWnd(int n) const
{
    const PopupMenuItem* p = GetItem(n);
    return p ? p->pEditWnd : NULL;
}

// ---- display ------------------------------------------------------------

void CUxPopupMenuWnd::MarkDisplayDirty()
{
    // The display is brought up to date when it is next read, not after
    // every insertion: building a long menu item by item stays linear.
    m_bDisplayDirty = true;
    // The parent has to decide again too, because it hides the entry of a submenu that has nothing
    // to show.
    if (m_pParent)
        m_pParent->m_bDisplayDirty = true;
}

void CUxPopupMenuWnd::EnsureDisplayUpdated()
{
    if (m_bDisplayDirty)
        UpdateDisplayedItems();
}

// Works in passes: one common icon column, then the flag of each item from top to bottom, then
// size and hidden-items mark from these flags. The order is needed because the size depends on
// both the widened items and the final flags.
void CUxPopupMenuWnd::UpdateDisplayedItems()
{
    m_bDisplayDirty = false;
    int c = 22;
    for (int i = 0; i < m_items.GetSize(); i++)
        if (!(m_items[i].nState & UXMI_NO_ICON_COLUMN) && m_items[i].nIconColumn > c)
            c = m_items[i].nIconColumn;
    for (int i = 0; i < m_items.GetSize(); i++)
    {
        PopupMenuItem& item = m_items[i];
        if (item.nState & UXMI_NO_ICON_COLUMN)
            continue;
        // Only the difference to the common column is added, and the column is then stored, so a
        // second run adds nothing. An item 109 wide with column 22 beside a column of 36 becomes
        // 109 + 14 = 123.
        if (!item.IsSeparator())
            item.cx += c - item.nIconColumn;
        item.nIconColumn = c;
    }
    m_nContentWidth = m_nContentHeight = 1;
    m_nMenuFlags &= ~UXMF_HIDDEN_ITEMS;
    const bool bExpanded = (m_nMenuFlags & UXMF_EXPANDED) != 0;
    bool bAnyShown = false, bPrevShown = false;
    // Index of a displayed separator that no displayed item has followed yet, or -1. It keeps a
    // group of hidden items from leaving two lines in a row.
    int nPendingSeparator = -1;
    for (int i = 0; i < m_items.GetSize(); i++)
    {
        PopupMenuItem& item = m_items[i];
        item.nIndex = i;
        bool bShow;
        if (bExpanded)
            bShow = true;
        else if (item.IsSubMenu())
        {
            bShow = (item.nKind & UXMK_OWN_TEXT) != 0;
            if (item.pChild)
            {
                if (m_nMenuFlags & UXMF_EXPANDED)
                    item.pChild->m_nMenuFlags |= UXMF_EXPANDED;
                bShow = bShow || !item.pChild->AreAllItemsHidden();
            }
        }
        else if (item.IsCommand())
        {
            if ((item.nKind & UXMK_OWN_TEXT) || item.IsToggle())
                bShow = true;
            else
            {
                CUxCommandItem* pCommand = GetItemCommand(item);
                // An item whose command cannot be found is shown rather than hidden, as nothing
                // marks it as rarely used.
                bShow = pCommand == NULL || !pCommand->IsRarelyUsed();
            }
        }
        else
            bShow = bPrevShown || (nPendingSeparator < 0 && bAnyShown);
        if (bShow && item.IsSeparator())
            nPendingSeparator = i;
        else if (bShow)
        {
            bAnyShown = true;
            nPendingSeparator = -1;
        }
        item.nState = bShow ? (item.nState | UXMI_DISPLAYED) : (item.nState & ~UXMI_DISPLAYED);
        bPrevShown = bShow;
    }
    // the last displayed separator goes when no displayed item follows it
    if (nPendingSeparator >= 0)
        m_items[nPendingSeparator].nState &= ~UXMI_DISPLAYED;
    for (int i = 0; i < m_items.GetSize(); i++)
    {
        const PopupMenuItem& item = m_items[i];
        if (item.IsShown())
        {
            // The height starts at 1, so two rows of 23 with a separator of 4 between them give 1
            // + 23 + 4 + 23 = 51. The width is that of the widest shown item.
            m_nContentHeight += item.cy;
            if (item.cx > m_nContentWidth)
                m_nContentWidth = item.cx;
        }
        else if (!item.IsSeparator())
            m_nMenuFlags |= UXMF_HIDDEN_ITEMS;   // separators hide for the layout, not for rare use
    }
    if (m_nContentWidth < 80)
        m_nContentWidth = 80;
}

// Asks the target windows for the state of each command through the MFC update mechanism and
// stores the answers in the items. A root tracked with UXTPM_NO_UPDATE_UI returns at once, and as
// submenus are reached through it, the states of the whole tree stay as they were.
void CUxPopupMenuWnd::UpdateCommandUI()
{
    if ((m_nMenuFlags & UXMF_ROOT) && (m_dwTrackFlags & UXTPM_NO_UPDATE_UI))
        return;
    bool bRedisplay = false;
    for (int i = 0; i < m_items.GetSize(); i++)
    {
        PopupMenuItem& item = m_items[i];
        if (item.IsSubMenu())
        {
            if (item.pChild)
                item.pChild->UpdateCommandUI();
            continue;
        }
        if (item.IsToggle())
        {
            bRedisplay = true;
            continue;
        }
        // Document window entries get their text and radio mark in UpdateMdiWindowsMenu, so the
        // ones recognized here are not updated again.
        if (!item.IsCommand() || IsSystemCommand((UINT)item.nCmdID) || IsMdiWindowCommand((UINT)item.nCmdID))
            continue;
        CUxCommandItem* pCommand = GetItemCommand(item);
        if (pCommand && !(item.nKind & UXMK_OWN_TEXT))
        {
            // Done before the update handler runs, so that a shortcut text set by the handler
            // through SetText has the last word.
            item.strAccelText = pCommand->m_strAccelText;
            MeasureItem(item);
        }
        CWnd* pTarget = CWnd::FromHandlePermanent(item.hTarget ? item.hTarget : m_hTarget);
        if (pTarget == NULL)
            continue;
        // CCmdUI normally changes a Windows menu or a control; these overrides redirect the
        // changes to the item, since there is no Windows menu behind it.
        struct ItemUI : public CCmdUI
        {
            PopupMenuItem* pItem;
            CUxPopupMenuWnd* pMenu;
            virtual void Enable(BOOL bOn)
            {
                // DoUpdate reads this flag afterwards. Without it, DoUpdate would take the state
                // as undecided and enable or disable the item by whether a command handler exists,
                // undoing what the update handler chose.
                m_bEnableChanged = TRUE;
                if (bOn || (pItem->nState & UXMI_ALWAYS_ENABLED))
                    pItem->nKind |= UXMK_ENABLED;
                else
                    pItem->nKind &= ~UXMK_ENABLED;
            }
            virtual void SetCheck(int n)
            {
                // Every value other than 0 counts as checked, including 2, which MFC uses for
                // indeterminate.
                pItem->nState = n ? (pItem->nState | UXMI_CHECKED) : (pItem->nState & ~UXMI_CHECKED);
            }
            virtual void SetRadio(BOOL bOn)
            {
                pItem->nKind = bOn ? (pItem->nKind | UXMK_RADIO) : (pItem->nKind & ~UXMK_RADIO);
            }
            virtual void SetText(LPCTSTR lpsz)
            {
                if (lpsz)
                {
                    // The new text can change mnemonic and width, so it is measured at once.
                    pMenu->SetTextOf(*pItem, lpsz);
                    pMenu->MeasureItem(*pItem);
                }
            }
        } ui;
        ui.pItem = &item;
        ui.pMenu = this;
        ui.m_nID = (UINT)item.nCmdID;
        ui.m_nIndex = (UINT)i;
        ui.m_nIndexMax = (UINT)m_items.GetSize();
        // TRUE lets MFC disable commands that have no handler, except for items marked as always
        // enabled, which Enable keeps enabled.
        ui.DoUpdate(pTarget, TRUE);
    }
    (void)bRedisplay;
    // Measuring has set the icon columns back to each item's own need, so they must be evened out
    // before the next display.
    MarkDisplayDirty();
}

// Describes all items, shown or not, as records with text, screen rectangle and a string of flag
// letters, and hands them to UxSendDescribedItems, whose result is returned. The letters are added
// in a fixed order, so a disabled, checked radio item that is shown reads "GCR", or "AGCR" while
// the menu swallows input.
LRESULT CUxPopupMenuWnd::DescribeItems(HWND hReceiver)
{
    EnsureDisplayUpdated();
    CArray<UxDescribedItem, const UxDescribedItem&> described;
    const bool bSwallowing = m_hWnd != NULL && !IsNoTrackingMode() && IsSwallowingInput();
    for (int i = 0; i < m_items.GetSize(); i++)
    {
        const PopupMenuItem& item = m_items[i];
        UxDescribedItem one;
        one.nCmdID = item.nCmdID;
        if (bSwallowing)
            one.strFlags += 'A';
        if (item.IsSeparator())
            one.strFlags += 'S';
        if (item.IsSubMenu())
            one.strFlags += 'P';
        if (!item.IsEnabled())
            one.strFlags += 'G';
        if (item.nState & UXMI_CHECKED)
            one.strFlags += 'C';
        if (item.nKind & UXMK_RADIO)
            one.strFlags += 'R';
        if (item.nKind & UXMK_INDETERMINATE)
            one.strFlags += 'I';
        if (!item.IsShown())
            one.strFlags += 'H';
        one.strText = item.strText;
        one.strAccel = item.strAccelText;
        CRect rc;
        // Rectangle and child window are filled in only if they exist on the screen; a menu
        // without a window still reports its texts and flags.
        if (m_hWnd != NULL && GetItemRect(i, &rc) && !rc.IsRectEmpty())
        {
            ClientToScreen(&rc);
            one.rcScreen = rc;
        }
        if (item.pChild != NULL && item.pChild->m_hWnd != NULL && ::IsWindowVisible(item.pChild->m_hWnd))
            one.hChild = item.pChild->m_hWnd;
        described.Add(one);
    }
    return UxSendDescribedItems(m_hWnd, hReceiver, described);
}
