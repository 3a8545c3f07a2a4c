// User-block menu items.
#include "pages/PageBlockMenus.h"
#include "base/PublicData.h"

namespace {

UINT UserBlockBase(UINT nBase, int nFlag)
{
    return nBase == BLOCK_MENU_USER && nFlag == 1 ? (UINT)BLOCK_MENU_USER_FLAG1 : nBase;
}

// The item of the command in the menu or its submenus (by position).
bool FindCommand(HMENU hMenu, UINT nCommand, HMENU& hOwner, int& nPos)
{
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

} // namespace

int FillUserBlockMenu(CMenu* pMenu, UINT nBase, LPCSTR lpszCurrent, int nFlag)
{
    CPublicData* pData = GetDisplaySettings();
    if (pMenu == NULL || pMenu->m_hMenu == NULL || pData == NULL)
        return 0;
    CStringArray names;
    pData->GetBlockList(BLOCKLIST_USER, &names, NULL);
    if (names.GetSize() == 0)
        return 0;
    const UINT nFirst = UserBlockBase(nBase, nFlag);
    pMenu->AppendMenu(MF_SEPARATOR, 0, (LPCSTR)NULL);
    const int nCount = names.GetSize() < BLOCK_MENU_USER_LIMIT ? (int)names.GetSize() : (int)BLOCK_MENU_USER_LIMIT;
    for (int i = 0; i < nCount; ++i)
    {
        const bool bCurrent = lpszCurrent != NULL && names[i].CompareNoCase(lpszCurrent) == 0;
        pMenu->AppendMenu(MF_STRING | (bCurrent ? MF_CHECKED : 0), nFirst + i, names[i]);
    }
    return nCount;
}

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
    if (pMenu == NULL || pMenu->m_hMenu == NULL || pData == NULL || key.wMarketType == 0)
        return FALSE;
    HMENU hOwner = NULL;
    int nPos = -1;
    if (!FindCommand(pMenu->m_hMenu, WATCH_LIST_COMMAND, hOwner, nPos))
        return FALSE;
    char szText[128] = "";
    ::GetMenuStringA(hOwner, nPos, szText, sizeof(szText), MF_BYPOSITION);
    if (strcmp(szText, "加入到自选板块\tIns") != 0)
        return FALSE;
    CString strBlock = pData->GetSelfBlockName();
    if (strBlock.IsEmpty())
        strBlock = "自选板块";
    if (pData->ReadBlockFile(NULL, strBlock, true, &key, NULL, NULL) <= 0)
        return FALSE;
    const UINT nState = ::GetMenuState(hOwner, nPos, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    return ::ModifyMenuA(hOwner, nPos, MF_BYPOSITION | MF_STRING | nState, WATCH_LIST_COMMAND, "从自选板块删除\tIns");
}
