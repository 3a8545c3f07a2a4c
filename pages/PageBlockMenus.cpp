// Block menu items: the user's blocks and the categories' blocks.
#include "pages/PageBlockMenus.h"
#include "base/BlockDefConversion.h"
#include "base/BlockFile.h"
#include "base/PublicData.h"

namespace {

// Only the base 26237 has a flag-1 variant; the "加入到板块" base 26258 passes through whatever the
// flag.
UINT UserBlockBase(UINT nBase, int nFlag)
{
    return nBase == BLOCK_MENU_USER && nFlag == 1 ? (UINT)BLOCK_MENU_USER_FLAG1 : nBase;
}

// The item of the command in the menu or its submenus (by position).
bool FindCommand(HMENU hMenu, UINT nCommand, HMENU& hOwner, int& nPos)
{
    // Depth first: a submenu is searched in full before the next item of this menu. hOwner becomes
    // the menu that directly holds the item, because nPos counts only within that menu. Both stay
    // untouched when nothing is found.
    const int nCount = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < nCount; ++i)
    {
        HMENU hSub = ::GetSubMenu(hMenu, i);
        if (hSub != NULL)
        {
            if (FindCommand(hSub, nCommand, hOwner, nPos))
                return true;
        }
        else if (::GetMenuItemID(hMenu, i) == nCommand)
        {
            hOwner = hMenu;
            nPos = i;
            return true;
        }
    }
    return false;
}

const UINT COMMAND_SYSTEM_BLOCKS = 29889;   // "系统板块..."
const int BLOCKS_PER_COLUMN = 20;

// Appends the blocks as items from nFirst on, a new column every 20 items,
// the current block (any case) checked. The number appended.
int AppendBlocks(CMenu* pMenu, const CStringArray& blocks, UINT nFirst, LPCSTR lpszCurrent)
{
    for (INT_PTR i = 0; i < blocks.GetSize(); ++i)
    {
        UINT nFlags = MF_STRING;
        // The break flag goes on the first item of a new column, so 45 blocks break at i = 20 and
        // i = 40 and stand in columns of 20, 20 and 5.
        if (i > 0 && i % BLOCKS_PER_COLUMN == 0)
            nFlags |= MF_MENUBARBREAK;
        if (lpszCurrent != NULL && *lpszCurrent != 0 && blocks[i].CompareNoCase(lpszCurrent) == 0)
            nFlags |= MF_CHECKED;
        pMenu->AppendMenu(nFlags, nFirst + (UINT)i, blocks[i]);
    }
    return (int)blocks.GetSize();
}

// The three list commands share one item base, so an item's number alone does not tell which list
// it came from. The flag matters for 26265 only; 26566 is returned unchanged.
UINT CategoryBase(UINT nBase, int nFlag)
{
    if (nBase >= BLOCK_MENU_LIST_FIRST && nBase <= BLOCK_MENU_LIST_LAST)
        return BLOCK_MENU_LIST_BASE;
    if (nBase == BLOCK_MENU_CATEGORIES && nFlag == 1)
        return BLOCK_MENU_CATEGORIES_FLAG1;
    return nBase;
}

bool IsCategoryBase(UINT nBase)
{
    return nBase == BLOCK_MENU_CATEGORIES || nBase == BLOCK_MENU_CATEGORIES_SECOND ||
           (nBase >= BLOCK_MENU_LIST_FIRST && nBase <= BLOCK_MENU_LIST_LAST);
}

} // namespace

CString BlockDefinitionPath(LPCSTR lpszFile)
{
    return GetBlockFolder() + (lpszFile != NULL && *lpszFile != 0 ? lpszFile : BLOCKDEF_FILE);
}

// Names are added to what the array already holds. The menu and FindCategoryBlock both take their
// categories from here, so the user section is left out of the numbering of both.
void ReadBlockCategories(const CString& strFile, CStringArray& categories)
{
    CStringArray sections;
    CPublicData::ReadSectionEntries(NULL, sections, strFile);
    for (INT_PTR i = 0; i < sections.GetSize(); ++i)
        if (sections[i] != USER_BLOCK_SECTION)
            categories.Add(sections[i]);
}

// With a category name, items count from the first block of that category; without one, they count
// on through all categories, which is the numbering FindCategoryBlock reverses.
int FillCategoryBlockMenu(CMenu* pMenu, UINT nBase, CPtrArray* pOwned, LPCSTR lpszCurrent, int nFlag,
                          LPCSTR lpszCategory, LPCSTR lpszFile)
{
    if (pMenu == NULL || pMenu->m_hMenu == NULL || !IsCategoryBase(nBase))
        return 0;
    const CString strFile = BlockDefinitionPath(lpszFile);
    const UINT nFirst = CategoryBase(nBase, nFlag);
    if (lpszCategory != NULL && *lpszCategory != 0)
    {
        CStringArray blocks;
        CPublicData::ReadSectionEntries(lpszCategory, blocks, strFile);
        // Tested before the separator is appended, so an empty category leaves the menu as it was.
        if (blocks.GetSize() == 0)
            return 0;
        pMenu->AppendMenu(MF_SEPARATOR, 0, (LPCSTR)NULL);
        return AppendBlocks(pMenu, blocks, nFirst, lpszCurrent);
    }
    // The program's own menus open the list with the system-block dialog.
    pMenu->AppendMenu(MF_SEPARATOR, 0, (LPCSTR)NULL);
    pMenu->AppendMenu(MF_STRING, COMMAND_SYSTEM_BLOCKS, "系统板块...");
    pMenu->AppendMenu(MF_SEPARATOR, 0, (LPCSTR)NULL);
    CStringArray categories;
    ReadBlockCategories(strFile, categories);
    UINT nNext = nFirst;
    int nItems = 0;
    for (INT_PTR i = 0; i < categories.GetSize(); ++i)
    {
        CStringArray blocks;
        CPublicData::ReadSectionEntries(categories[i], blocks, strFile);
        if (blocks.GetSize() == 0)
        {
            // An empty category uses up no item numbers, just as it takes nothing off the index in
            // FindCategoryBlock.
            pMenu->AppendMenu(MF_STRING | MF_GRAYED | MF_DISABLED, 0, categories[i]);
            continue;
        }
        CMenu* pPopup = new CMenu;
        if (!pPopup->CreatePopupMenu())
        {
            delete pPopup;
            continue;
        }
        nItems += AppendBlocks(pPopup, blocks, nNext, lpszCurrent);
        // Each popup goes on where the last one ended: from 26265, categories of 3 and 2 blocks
        // get 26265-26267 and 26268-26269.
        nNext += (UINT)blocks.GetSize();
        pMenu->AppendMenu(MF_POPUP, (UINT_PTR)pPopup->m_hMenu, categories[i]);
        // The menu owns the popup; the caller frees the wrapper.
        if (pOwned != NULL)
            pOwned->Add(pPopup);
        else
        {
            // Deleting a CMenu destroys the handle it still holds, so the handle is detached
            // first; otherwise the popup just appended would be gone from the menu.
            pPopup->Detach();
            delete pPopup;
        }
    }
    return nItems;
}

// Expects the offset from the item base, not the command itself. The file is read again, so the
// result matches the menu only while the file keeps its order.
CString FindCategoryBlock(UINT nIndex, LPCSTR lpszFile)
{
    const CString strFile = BlockDefinitionPath(lpszFile);
    UINT nLeft = nIndex;
    CStringArray categories;
    ReadBlockCategories(strFile, categories);
    for (INT_PTR i = 0; i < categories.GetSize(); ++i)
    {
        CStringArray blocks;
        CPublicData::ReadSectionEntries(categories[i], blocks, strFile);
        // With categories of 3 and 2 blocks, index 4 passes the first, leaving 1, and gives the
        // second block of the second. The test also keeps the unsigned subtraction below from
        // wrapping.
        if (nLeft < (UINT)blocks.GetSize())
            return blocks[nLeft];
        nLeft -= (UINT)blocks.GetSize();
    }
    return CString();
}

int InsertBlockMenuAt(CMenu* pMenu, UINT nPos, UINT nBase, LPCSTR lpszFile)
{
    if (pMenu == NULL || pMenu->m_hMenu == NULL)
        return 0;
    // Built apart from the target menu, so a list without blocks can be dropped: the early return
    // lets the destructor destroy this menu together with its popups.
    CMenu built;
    if (!built.CreatePopupMenu())
        return 0;
    // The file matters to the category bases only. An unknown base also takes the second branch
    // and yields 0 there.
    const int nBlocks = nBase == BLOCK_MENU_USER || nBase == BLOCK_MENU_ADD_TO
                            ? FillUserBlockMenu(&built, nBase, NULL)
                            : FillCategoryBlockMenu(&built, nBase, NULL, NULL, 0, NULL, lpszFile);
    if (nBlocks == 0)
        return 0;
    // The items move over, their popups with them.
    const int nCount = built.GetMenuItemCount();
    for (int i = 0; i < nCount; ++i)
    {
        char szText[256] = "";
        MENUITEMINFOA item;
        memset(&item, 0, sizeof(item));
        item.cbSize = sizeof(item);
        // Type carries the column breaks and separators, state the check marks and greying, and
        // submenu the popup handles, so the same popups hang in the target menu.
        item.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
        item.dwTypeData = szText;
        item.cch = sizeof(szText) - 1;
        if (::GetMenuItemInfoA(built.m_hMenu, (UINT)i, TRUE, &item))
        {
            item.dwTypeData = szText;
            ::InsertMenuItemA(pMenu->m_hMenu, nPos + (UINT)i, TRUE, &item);
        }
    }
    // Removed, not deleted: the popups belong to the menu now.
    while (built.GetMenuItemCount() > 0)
        built.RemoveMenu(0, MF_BYPOSITION);
    // Counts separators and the system-block item too: three user blocks give 4.
    return nCount;
}

int FillUserBlockMenu(CMenu* pMenu, UINT nBase, LPCSTR lpszCurrent, int nFlag)
{
    CPublicData* pData = GetDisplaySettings();
    if (pMenu == NULL || pMenu->m_hMenu == NULL || pData == NULL)
        return 0;
    CStringArray names;
    pData->GetBlockList(BLOCKLIST_USER, &names, NULL);
    // Left before the separator, so an empty list adds nothing.
    if (names.GetSize() == 0)
        return 0;
    const UINT nFirst = UserBlockBase(nBase, nFlag);
    pMenu->AppendMenu(MF_SEPARATOR, 0, (LPCSTR)NULL);
    // The cap keeps the items within base to base + 19, the range that ResolveUserBlockCommand
    // accepts.
    const int nCount = names.GetSize() < BLOCK_MENU_USER_LIMIT ? (int)names.GetSize() : (int)BLOCK_MENU_USER_LIMIT;
    for (int i = 0; i < nCount; ++i)
    {
        const bool bCurrent = lpszCurrent != NULL && names[i].CompareNoCase(lpszCurrent) == 0;
        pMenu->AppendMenu(MF_STRING | (bCurrent ? MF_CHECKED : 0), nFirst + i, names[i]);
    }
    return nCount;
}

// Reverses FillUserBlockMenu for its three bases: 26260 is 26258 + 2, the third name. The block
// list is fetched again, so it must not have changed order since the menu was filled. The record
// is written only on success.
BOOL ResolveUserBlockCommand(UINT nCommand, StockInfoRecord& record)
{
    UINT nIndex;
    if (nCommand >= BLOCK_MENU_USER && nCommand < BLOCK_MENU_USER + BLOCK_MENU_USER_LIMIT)
        nIndex = nCommand - BLOCK_MENU_USER;
    else if (nCommand >= BLOCK_MENU_USER_FLAG1 && nCommand < BLOCK_MENU_USER_FLAG1 + BLOCK_MENU_USER_LIMIT)
        nIndex = nCommand - BLOCK_MENU_USER_FLAG1;
    else if (nCommand >= BLOCK_MENU_ADD_TO && nCommand < BLOCK_MENU_ADD_TO + BLOCK_MENU_USER_LIMIT)
        nIndex = nCommand - BLOCK_MENU_ADD_TO;
    else
        return FALSE;
    CPublicData* pData = GetDisplaySettings();
    CStringArray names;
    // The list may have become shorter since the menu was filled; an index at or past its end is
    // refused.
    if (pData == NULL || pData->GetBlockList(BLOCKLIST_USER, &names, NULL) <= (int)nIndex)
        return FALSE;
    record.lValue = 130;
    record.lKindWord = 0x8300;
    record.SetName(names[nIndex]);
    return TRUE;
}

BOOL MarkWatchListItem(CMenu* pMenu, const StockKey& key)
{
    CPublicData* pData = GetDisplaySettings();
    // A market type of 0 counts as no security.
    if (pMenu == NULL || pMenu->m_hMenu == NULL || pData == NULL || key.wMarketType == 0)
        return FALSE;
    HMENU hOwner = NULL;
    int nPos = -1;
    if (!FindCommand(pMenu->m_hMenu, WATCH_LIST_COMMAND, hOwner, nPos))
        return FALSE;
    char szText[128] = "";
    ::GetMenuStringA(hOwner, nPos, szText, sizeof(szText), MF_BYPOSITION);
    // Only the exact "add" caption is replaced, so a second call on the same menu changes nothing
    // and returns FALSE.
    if (strcmp(szText, "加入到自选板块\tIns") != 0)
        return FALSE;
    CString strBlock = pData->GetSelfBlockName();
    if (strBlock.IsEmpty())
        strBlock = "自选板块";
    // Any result above zero for this key counts as membership; zero or a negative result leaves
    // the caption alone.
    if (pData->ReadBlockFile(NULL, strBlock, true, &key, NULL, NULL) <= 0)
        return FALSE;
    // ModifyMenu replaces the item's state along with its text, so greying and check mark are read
    // first and passed back in. The command number stays the same.
    const UINT nState = ::GetMenuState(hOwner, nPos, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    return ::ModifyMenuA(hOwner, nPos, MF_BYPOSITION | MF_STRING | nState, WATCH_LIST_COMMAND, "从自选板块删除\tIns");
}
