// The "插入内容" choices of an analysis unit: one item per menu entry (the
// command id, the text, the page-view class to open and the security record
// it starts with), kept for the life of the program, and the unit menu that
// offers them ("返回", "单元操作" and "插入内容").
#pragma once
#include "base/StockInfoRecord.h"

enum
{
    UNIT_MENU_ID = 26042,             // "__CutPage__"
    INSERT_CONTENT_FIRST = 40531,     // the unit's content commands
    INSERT_CONTENT_LAST = 40611,
    INSERT_CONTENT_COLUMN = 15,       // entries per menu column
};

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
