// The user-block items of the page menus: the list of the user's blocks as
// menu items (and a chosen item mapped back to its block), and the watch-list
// item that reads "从自选板块删除" for a member of the watch list.
#pragma once
#include "fw/afxwin.h"
#include "base/StockInfoRecord.h"

enum
{
    BLOCK_MENU_USER = 26237,          // the page commands' user blocks
    BLOCK_MENU_USER_FLAG1 = 27476,    // their flag-1 variant
    BLOCK_MENU_ADD_TO = 26258,        // the "加入到板块" variant
    BLOCK_MENU_USER_LIMIT = 20,
    WATCH_LIST_COMMAND = 29997,
};

// Appends the user's blocks (block list kind 241) as items base + i, at most
// 20, after a separator; the current block (any case) is checked. With
// nFlag 1 the base 26237 becomes 27476. The number of block items.
int FillUserBlockMenu(CMenu* pMenu, UINT nBase, LPCSTR lpszCurrent, int nFlag = 0);
// The block a user-block command stands for: the record takes kind 130,
// flags 0x8300 and the name; FALSE when the command is no user block.
BOOL ResolveUserBlockCommand(UINT nCommand, StockInfoRecord& record);
// "加入到自选板块\tIns" becomes "从自选板块删除\tIns" when the security is in
// the watch-list block; TRUE when the text was changed.
BOOL MarkWatchListItem(CMenu* pMenu, const StockKey& key);
