/*
 * Keeps commands in a map keyed by command id and icons in a separate array, and fills both from
 * menus, toolbar resources or live toolbars. The loaders build a temporary item for a usable entry
 * and pass it to SetupCommand, which stores an owned copy or updates the stored command; a toolbar
 * icon is attached afterwards, through the stored command. A command holds only an index into the
 * icon array, so code that removes or reorders icons must correct the indexes held by other
 * commands. System notifications and usage changes simply walk the map.
 */
#include "uilib/docking/UxCommandProfile.h"
#include "fw/Menu.h"
#include "fw/ModuleState.h"
#include "fw/ToolBar.h"
#include "uilib/docking/UxCommandIcon.h"
#include "uilib/docking/UxCommandRanges.h"

CUxCommandProfile::CUxCommandProfile(LPCTSTR lpszName)
    : m_strName(lpszName ? lpszName : ""), m_nRarelyUsedPercent(10), m_nUsageTotal(0), m_dwExtra(0)
{
}

CUxCommandProfile::~CUxCommandProfile() { DeleteAll(); }

// Name, usage total and the other plain fields are left alone. AssignFrom depends on that, because
// it sets them before it calls this.
void CUxCommandProfile::DeleteAll()
{
    for (int i = 0; i < m_icons.GetSize(); i++)
        delete m_icons[i];
    m_icons.RemoveAll();
    POSITION pos = m_commands.GetStartPosition();
    // GetNextCommand moves pos on before the item is deleted, and the map holds plain pointers, so
    // the walk goes on undisturbed. The pointers left behind are dropped by RemoveAll.
    while (pos)
        delete GetNextCommand(pos);
    m_commands.RemoveAll();
}

// pos must not be NULL on entry. It becomes NULL once the last entry has been returned, which ends
// the callers' loops.
CUxCommandItem* CUxCommandProfile::GetNextCommand(POSITION& pos) const
{
    UINT nID;
    CUxCommandItem* p = NULL;
    m_commands.GetNextAssoc(pos, nID, p);
    return p;
}

// A new and an existing command both return true; only pbNew tells them apart. It is cleared
// first, so it has a value even when the id is refused.
bool CUxCommandProfile::SetupCommand(const CUxCommandItem& item, bool bReplace, bool* pbNew)
{
    if (pbNew)
        *pbNew = false;
    if (!IsStorableCommandId(item.m_nCmdID))
        return false;
    CUxCommandItem* pStored = GetCommand(item.m_nCmdID);
    if (pStored)
    {
        if (bReplace)
            pStored->MergeFrom(item);
        else
            pStored->FillMissingFrom(item);
        return true;
    }
    CUxCommandItem* pNew = CreateCommandCopy(item);
    // Set after copying, so that the stored command names this profile whatever owner the source
    // item had.
    pNew->m_pOwner = this;
    m_commands.SetAt(item.m_nCmdID, pNew);
    if (pbNew)
        *pbNew = true;
    return true;
}

// A storable id that is not in the profile still returns true, so pbRemoved is the way to learn
// whether anything was deleted. Pointers obtained earlier from GetCommand for this id are dead
// afterwards.
bool CUxCommandProfile::RemoveCommand(UINT nCmdID, bool* pbRemoved)
{
    if (pbRemoved)
        *pbRemoved = false;
    if (!IsStorableCommandId(nCmdID))
        return false;
    CUxCommandItem* p = GetCommand(nCmdID);
    if (p == NULL)
        return true;
    delete p;
    m_commands.RemoveKey(nCmdID);
    if (pbRemoved)
        *pbRemoved = true;
    return true;
}

void CUxCommandProfile::RemoveCommandsByFlags(DWORD dwMask, bool bExact)
{
    CArray<UINT, UINT> ids;
    POSITION pos = m_commands.GetStartPosition();
    while (pos)
    {
        CUxCommandItem* p = GetNextCommand(pos);
        // With mask 0x3, flags 0x1 give m = 0x1: a match normally, but not with bExact. Flags 0x7
        // give m = 0x3 and match either way, so bExact asks for all the mask bits and ignores
        // further ones.
        const DWORD m = dwMask & p->m_dwFlags;
        if (m != 0 && (!bExact || m == dwMask))
            ids.Add(p->m_nCmdID);
    }
    // Removal waits until the walk is over, because RemoveKey inside it could free the entry that
    // pos refers to.
    for (int i = 0; i < ids.GetSize(); i++)
        RemoveCommand(ids[i]);
}

CUxCommandItem* CUxCommandProfile::NewCommand(UINT nCmdID)
{
    if (nCmdID == 0)
    {
        nCmdID = 0xFFFE;
        // If 0xFFFE and 0xFFFD are taken, the search stops at 0xFFFC. Reaching 0 means that no id
        // was free.
        while (nCmdID >= 1 && GetCommand(nCmdID) != NULL)
            nCmdID--;
        if (nCmdID == 0)
            return NULL;
    }
    else if (GetCommand(nCmdID) != NULL)
        return NULL;
    CUxCommandItem item(nCmdID);
    // An id above 0x7FFFFFFF gets past the taken test, since GetCommand finds nothing for it, and
    // is turned away here.
    if (!SetupCommand(item, false))
        return NULL;
    return GetCommand(nCmdID);
}

CUxCommandItem* CUxCommandProfile::GetCommand(UINT nCmdID) const
{
    CUxCommandItem* p = NULL;
    if (!IsStorableCommandId(nCmdID) || !m_commands.Lookup(nCmdID, p))
        return NULL;
    return p;
}

// A non-NULL icon reuses the command's slot in the icon array or appends one; NULL gives the slot
// up. Clearing a command that has no icon counts as success, so false means an unknown command.
bool CUxCommandProfile::SetCommandIcon(UINT nCmdID, HICON hIcon, bool bCopy)
{
    CUxCommandItem* pCommand = GetCommand(nCmdID);
    if (pCommand == NULL)
        return false;
    if (hIcon != NULL)
    {
        if (pCommand->m_nIconIndex < 0)
            pCommand->m_nIconIndex = (int)m_icons.Add(new CUxCommandIcon(hIcon, bCopy));
        else
            m_icons.GetAt(pCommand->m_nIconIndex)->AssignIcon(hIcon, bCopy);
        return true;
    }
    const int k = pCommand->m_nIconIndex;
    if (k < 0)
        return true;
    delete m_icons.GetAt(k);
    m_icons.RemoveAt(k);
    // Removing slot k moves the later icons down by one, so the indexes must follow. With k = 1, a
    // command at index 2 goes to 1 and one at index 0 stays. Without this, commands would show
    // their neighbour's icon or point past the end.
    POSITION pos = m_commands.GetStartPosition();
    while (pos)
    {
        CUxCommandItem* p = GetNextCommand(pos);
        if (p != pCommand && p->m_nIconIndex >= k)
            p->m_nIconIndex--;
    }
    pCommand->m_nIconIndex = -1;
    return true;
}

CUxCommandIcon* CUxCommandProfile::GetCommandIcon(UINT nCmdID) const
{
    CUxCommandItem* p = GetCommand(nCmdID);
    if (p == NULL || p->m_nIconIndex < 0)
        return NULL;
    return m_icons.GetAt(p->m_nIconIndex);
}

bool CUxCommandProfile::UpdateFromMenu(UINT nMenuResourceID, bool bReplace, bool bLoadTips)
{
    HMENU hMenu = ::LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(nMenuResourceID));
    if (hMenu == NULL)
        return false;
    // The handle overload copies texts and ids into items, so the menu loaded here is no longer
    // needed after the call.
    const bool b = UpdateFromMenu(hMenu, bReplace, true, bLoadTips);
    ::DestroyMenu(hMenu);
    return b;
}

bool CUxCommandProfile::UpdateFromMenu(HMENU hMenu, bool bReplace, bool bRecursive, bool bLoadTips)
{
    if (hMenu == NULL || !::IsMenu(hMenu))
        return false;
    // A failed count is -1; the loop then does not run and the result is still true.
    const int nCount = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < nCount; i++)
    {
        char szText[1024] = "";
        MENUITEMINFOA info;
        ZeroMemory(&info, sizeof(info));
        info.cbSize = sizeof(info);
        info.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_CHECKMARKS | MIIM_TYPE | MIIM_DATA;
        info.dwTypeData = szText;
        // The buffer starts zeroed and one byte is held back, so the text is terminated even when
        // it is cut at 1023 characters.
        info.cch = sizeof(szText) - 1;
        if (!::GetMenuItemInfoA(hMenu, i, TRUE, &info) || (info.fType & MFT_SEPARATOR))
            continue;
        if (info.hSubMenu)
        {
            if (bRecursive)
                UpdateFromMenu(info.hSubMenu, bReplace, true, true);
            // An entry that opens a submenu never becomes a command itself; only the entries
            // inside it can.
            continue;
        }
        if (info.wID == 0)
            continue;
        CUxCommandItem item(info.wID);
        CString strText(szText);
        strText.Remove('\n');
        strText.Remove('\r');
        strText.Trim();
        if (!strText.IsEmpty())
        {
            // "&Open\tCtrl+O" gives the menu text "&Open" and the accelerator text "Ctrl+O". The
            // last tab divides the two, so an earlier tab stays in the menu text.
            const int nTab = strText.ReverseFind('\t');
            if (nTab < 0)
                item.m_strMenuText = strText;
            else
            {
                item.m_strMenuText = strText.Left(nTab);
                item.m_strMenuText.Trim();
                item.m_strAccelText = strText.Mid(nTab + 1);
                item.m_strAccelText.Trim();
            }
        }
        if (bLoadTips)
            item.LoadTipsFromResource();
        SetupCommand(item, bReplace);
    }
    return true;
}

// Ownership of pIcon passes to the profile in both branches, so the caller must not touch it
// afterwards. An icon already in place wins, even when the texts were merged with bReplace.
void CUxCommandProfile::TakeIcon(CUxCommandItem* pStored, CUxCommandIcon* pIcon)
{
    if (pStored != NULL && pStored->m_nIconIndex < 0)
        pStored->m_nIconIndex = (int)m_icons.Add(pIcon);
    else
        delete pIcon;
}

bool CUxCommandProfile::UpdateFromToolBar(LPCTSTR lpszResourceName, UINT** ppIDs, int* pnCount, bool bReplace,
    bool bLoadTips, COLORREF clrTransparent)
{
    if (lpszResourceName == NULL)
        return false;
    HINSTANCE hInst = AfxFindResourceHandle(lpszResourceName, RT_TOOLBAR);
    HRSRC hToolbar = ::FindResourceA(hInst, lpszResourceName, RT_TOOLBAR);
    HRSRC hBitmap = ::FindResourceA(hInst, lpszResourceName, RT_BITMAP);
    if (hToolbar == NULL || hBitmap == NULL)
        return false;
    HGLOBAL hData = ::LoadResource(hInst, hToolbar);
    const WORD* pWords = hData ? (const WORD*)::LockResource(hData) : NULL;
    const DWORD nBytes = ::SizeofResource(hInst, hToolbar);
    // Four words of header take 8 bytes and an id takes 2, so three items need 14 bytes. The test
    // against 8 has to come first, because the item count itself lies in bytes 6 and 7.
    if (pWords == NULL || nBytes < 8 || nBytes < 8 + 2 * (DWORD)pWords[3])
        return false;
    const int cx = pWords[1], cy = pWords[2], nItems = pWords[3];
    const WORD* pIDs = pWords + 4;
    HBITMAP hImage = (HBITMAP)::LoadImageA(hInst, lpszResourceName, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    if (hImage == NULL)
        return false;
    int nImage = 0;
    for (int i = 0; i < nItems; i++)
    {
        const UINT nID = pIDs[i];
        if (nID == 0)
            continue;
        CUxCommandIcon* pIcon = new CUxCommandIcon;
        pIcon->Empty();
        // Separators have no picture. With ids 100, 0, 101 and cx = 16, id 100 takes columns 0 to
        // 16 and id 101 columns 16 to 32.
        const RECT rcPart = {nImage * cx, 0, nImage * cx + cx, cy};
        pIcon->AssignBitmap(hImage, clrTransparent, &rcPart);
        // Counted before the empty test, so that an empty picture still uses up its place and
        // later ids keep their own.
        nImage++;
        if (pIcon->IsEmpty())
        {
            delete pIcon;
            continue;
        }
        CUxCommandItem item(nID);
        if (bLoadTips)
            item.LoadTipsFromResource();
        if (SetupCommand(item, bReplace))
            TakeIcon(GetCommand(nID), pIcon);
        else
            delete pIcon;
    }
    ::DeleteObject(hImage);
    // The outputs are written only after the last failure return; on false the caller's variables
    // are unchanged and there is nothing to delete.
    if (ppIDs)
    {
        *ppIDs = new UINT[nItems > 0 ? nItems : 1];
        for (int i = 0; i < nItems; i++)
            (*ppIDs)[i] = pIDs[i];
    }
    if (pnCount)
        *pnCount = nItems;
    return true;
}

bool CUxCommandProfile::UpdateFromToolBar(CToolBar* pBar, bool bReplace, bool bLoadTips)
{
    if (pBar == NULL || pBar->GetSafeHwnd() == NULL)
        return false;
    HIMAGELIST hList = (HIMAGELIST)pBar->SendMessage(TB_GETIMAGELIST);
    if (hList == NULL)
        return false;
    const int nCount = (int)pBar->SendMessage(TB_BUTTONCOUNT);
    for (int i = 0; i < nCount; i++)
    {
        const UINT nID = pBar->GetItemID(i);
        if (nID == 0)
            continue;
        char szText[1024] = "";
        TBBUTTONINFOA info;
        ZeroMemory(&info, sizeof(info));
        info.cbSize = sizeof(info);
        info.dwMask = TBIF_IMAGE | TBIF_TEXT;
        info.pszText = szText;
        info.cchText = sizeof(szText) - 1;
        int nImage;
        // The message finds the button by command id and answers with a negative value on failure.
        // The image then comes from the button's position, and the text stays empty.
        if (pBar->SendMessage(TB_GETBUTTONINFOA, nID, (LPARAM)&info) >= 0)
            nImage = info.iImage;
        else
        {
            UINT nIgnoredID, nStyle;
            pBar->GetButtonInfo(i, nIgnoredID, nStyle, nImage);
        }
        CUxCommandItem item(nID);
        item.m_strToolbarText = szText;
        if (bLoadTips)
            item.LoadTipsFromResource();
        // A button without a picture still has its command stored; only the icon step is skipped.
        if (!SetupCommand(item, bReplace) || nImage < 0)
            continue;
        CUxCommandItem* pStored = GetCommand(nID);
        if (pStored == NULL || pStored->m_nIconIndex >= 0)
            continue;
        // This call creates a new icon handle. It is handed on with bCopy false and is not
        // destroyed here.
        HICON hIcon = ::ImageList_GetIcon(hList, nImage, ILD_NORMAL);
        if (hIcon == NULL)
            continue;
        CUxCommandIcon* pIcon = new CUxCommandIcon;
        pIcon->AssignIcon(hIcon, false);
        pStored->m_nIconIndex = (int)m_icons.Add(pIcon);
    }
    return true;
}

// The list ends at the first 0. An unknown or system id makes the result false but does not stop
// the loop, so the remaining commands are still marked.
bool CUxCommandProfile::MarkBasicCommands(const UINT* pIDs, bool bOn)
{
    if (pIDs == NULL)
        return false;
    bool bAll = true;
    for (; *pIDs != 0; pIDs++)
    {
        CUxCommandItem* p = IsSystemCommand(*pIDs) ? NULL : GetCommand(*pIDs);
        if (p == NULL)
            bAll = false;
        else
            p->SetBasic(bOn);
    }
    return bAll;
}

void CUxCommandProfile::OnSysColorChange()
{
    POSITION pos = m_commands.GetStartPosition();
    while (pos)
        GetNextCommand(pos)->OnSysColorChange();
}

void CUxCommandProfile::OnSettingChange(UINT uFlags, LPCTSTR lpszSection)
{
    POSITION pos = m_commands.GetStartPosition();
    while (pos)
        GetNextCommand(pos)->OnSettingChange(uFlags, lpszSection);
}

void CUxCommandProfile::OnDisplayChange(int nBitsPerPixel, int cx, int cy)
{
    POSITION pos = m_commands.GetStartPosition();
    while (pos)
        GetNextCommand(pos)->OnDisplayChange(nBitsPerPixel, cx, cy);
}

void CUxCommandProfile::OnThemeChanged(WPARAM wParam, LPARAM lParam)
{
    POSITION pos = m_commands.GetStartPosition();
    while (pos)
        GetNextCommand(pos)->OnThemeChanged(wParam, lParam);
}

void CUxCommandProfile::ResetUsageStatistics()
{
    POSITION pos = m_commands.GetStartPosition();
    while (pos)
        GetNextCommand(pos)->ResetUsage();
    m_nUsageTotal = 0;
}

// Each count rounds down by itself: counts 3 and 5 with total 8 become 1 and 2 with total 4, so
// the total can exceed the sum of the counts.
void CUxCommandProfile::HalveUsage()
{
    m_nUsageTotal >>= 1;
    POSITION pos = m_commands.GetStartPosition();
    while (pos)
        GetNextCommand(pos)->m_nUsage >>= 1;
}

void CUxCommandProfile::AssignFrom(const CUxCommandProfile& other)
{
    // Without this test DeleteAll would destroy the very commands and icons about to be copied.
    if (&other == this)
        return;
    m_strName = other.m_strName;
    m_nRarelyUsedPercent = other.m_nRarelyUsedPercent;
    m_nUsageTotal = other.m_nUsageTotal;
    m_dwExtra = other.m_dwExtra;
    DeleteAll();
    POSITION pos = other.m_commands.GetStartPosition();
    while (pos)
    {
        CUxCommandItem* pCopy = CreateCommandCopy(*other.GetNextCommand(pos));
        pCopy->m_pOwner = this;
        m_commands.SetAt(pCopy->m_nCmdID, pCopy);
    }
    // The icons are copied in the same order and none is skipped, so a position in the other
    // profile's list means the same picture here.
    for (int i = 0; i < other.m_icons.GetSize(); i++)
    {
        CUxCommandIcon* pIcon = new CUxCommandIcon;
        pIcon->AssignFrom(*other.m_icons[i]);
        m_icons.Add(pIcon);
    }
}
