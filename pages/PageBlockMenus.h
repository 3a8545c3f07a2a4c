// The block items of the page menus: the list of the user's blocks and the
// blocks of the block definition file's categories as menu items (and a
// chosen item mapped back to its block), and the watch-list item that reads
// "从自选板块删除" for a member of the watch list.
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
    BLOCK_MENU_CATEGORIES = 26265,    // the blocks of the categories, counted on
    BLOCK_MENU_CATEGORIES_FLAG1 = 27497,
    BLOCK_MENU_CATEGORIES_SECOND = 26566,
    BLOCK_MENU_LIST_FIRST = 41223,    // 41223-41225: the lists block.1 to block.3
    BLOCK_MENU_LIST_LAST = 41225,
    BLOCK_MENU_LIST_BASE = 41237,     // where their items are counted from
};

// Appends the user's blocks (block list kind 241) as items base + i, at most
// 20, after a separator; the current block (any case) is checked. With
// nFlag 1 the base 26237 becomes 27476. The number of block items.
int FillUserBlockMenu(CMenu* pMenu, UINT nBase, LPCSTR lpszCurrent, int nFlag = 0);
// Block\<file>, block.def when the name is empty.
CString BlockDefinitionPath(LPCSTR lpszFile);
// The categories of the definition file in order, without "自定义板块".
void ReadBlockCategories(const CString& strFile, CStringArray& categories);
// The categories' menu (bases 26265, 26566, 41223-41225; flag 1 turns 26265
// into 27497, 41223-41225 always count from 41237): with a category name
// its blocks after a separator; without one a separator, "系统板块..." and a
// separator, then every category a popup of its blocks numbered on over the
// categories (an empty one grey). A column every 20 blocks, the current
// block checked. Created popups go to pOwned (the menu owns the handles)
// or are only detached. The number of block items; 0 for another base.
int FillCategoryBlockMenu(CMenu* pMenu, UINT nBase, CPtrArray* pOwned, LPCSTR lpszCurrent, int nFlag,
                          LPCSTR lpszCategory, LPCSTR lpszFile);
// Block nIndex (from 0) counted over the categories of the file; empty
// beyond them.
CString FindCategoryBlock(UINT nIndex, LPCSTR lpszFile);
// The block menu of the base (the user's blocks or the categories of the
// file) inserted at position nPos of the menu; the number of menu items
// inserted, 0 (nothing inserted) when the list holds no block.
int InsertBlockMenuAt(CMenu* pMenu, UINT nPos, UINT nBase, LPCSTR lpszFile);
// The block a user-block command stands for: the record takes kind 130,
// flags 0x8300 and the name; FALSE when the command is no user block.
BOOL ResolveUserBlockCommand(UINT nCommand, StockInfoRecord& record);
// "加入到自选板块\tIns" becomes "从自选板块删除\tIns" when the security is in
// the watch-list block; TRUE when the text was changed.
BOOL MarkWatchListItem(CMenu* pMenu, const StockKey& key);
