// The "插入内容" choices of an analysis unit: one item per menu entry (the
// command id, the text, the page-view class to open and the security record
// it starts with), kept for the life of the program, and the unit menu that
// offers them ("返回", "单元操作" and "插入内容").
#pragma once
#include "base/StockInfoRecord.h"
#include "fw/afxwin.h"

enum
{
    UNIT_MENU_ID = 26042,             // "__CutPage__"
    INSERT_CONTENT_FIRST = 40531,     // the unit's content commands
    INSERT_CONTENT_LAST = 40611,
    INSERT_CONTENT_COLUMN = 15,       // entries per menu column
    UNIT_COMMAND_FIRST = 40508,       // the unit's own commands
    UNIT_COMMAND_CLOSE_TAB = 40508,   // "关闭当前页面"
    UNIT_COMMAND_LINKS = 40509,       // "关联设置..."
    UNIT_COMMAND_LOCK_UNIT = 40510,   // "锁定单元"
    UNIT_COMMAND_LOCK_WIDTH = 40511,  // "锁定宽度"
    UNIT_COMMAND_LOCK_HEIGHT = 40512, // "锁定高度"
    UNIT_COMMAND_LINK_CODE = 40513,   // "代码联动"
    UNIT_COMMAND_LAST = 40513,
};

// Appends an entry to an "插入内容" popup: every column holds
// INSERT_CONTENT_COLUMN entries, the next one starts a new column.
void AppendInsertContentEntry(CMenu& menu, UINT nFlags, UINT_PTR nId, LPCSTR lpszText);

struct InsertContentItem
{
    short nKind;                  // 0 for every item
    UINT nCommand;                // the menu command and the map key
    CString strText;
    CString strSecondText;        // empty
    StockInfoRecord record;       // page kind, second value, code of the content
    CRuntimeClass* pViewClass;    // the page view to open; null: none registered
    const char* pszClassName;     // its class name, looked up once registered
    CDWordArray ids;              // empty
    CString strLastText;          // empty
};

// The item of a command, or null (the items are made on first use).
InsertContentItem* FindInsertContentItem(UINT nCommand);

// The unit menu: its first popup holds "返回\tEsc", a separator, "单元操作"
// and "插入内容". Built once; null when menu 26042 cannot be loaded. The
// menu lives as long as the program.
CMenu* GetUnitMenu();
