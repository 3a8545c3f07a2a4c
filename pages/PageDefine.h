// CPageDefine: the definition of one page (type, name, hot key, menu and
// toolbar ids, options, market-type masks). A plain record with value
// semantics: every page frame keeps a copy of its own.
#pragma once
#include "fw/afx.h"
#include "fw/afxtempl.h"

// The page type of a split-layout page, the default of a definition.
enum
{
    PAGE_TYPE_SPLIT = 26043,
    PAGE_TYPE_QUOTE_BOARD = 26201,
    PAGE_TYPE_MENU_PAGE = 30121,
    PAGE_TYPE_TECHNICAL = -1,
};

class CPageDefine
{
public:
    CPageDefine();
    CPageDefine(const CPageDefine& other);
    CPageDefine& operator=(const CPageDefine& other);
    ~CPageDefine();

    // Copies every field, the mask list included.
    void Copy(const CPageDefine& other);
    // As Copy; nothing for a null source.
    void CopyFrom(const CPageDefine* pOther);
    int GetPageType() const { return pageType; }
    // True when the list is empty, else when one mask accepts the word: each
    // of its parts (bits 12-15, 8-11, 0-7) is 0 or equals the word's part.
    BOOL IsMarketTypeAllowed(WORD wMarketType) const;
    // Empties the list and appends the ","-separated signed decimal numbers
    // (a piece that is no number gives 0); the new count.
    int SetMarketTypes(LPCSTR lpszText);

    CArray<long, long> marketTypes; // 打开类型
    long pageType;                  // 页面ID, default 26043
    CString name;                   // the section name
    CString hotKey;                 // 快键
    CString description;            // 描述
    long menuId;                    // 菜单ID
    long mainMenuId;                // 主菜单ID
    long toolbarId;                 // 工具条ID
    long showInMainMenu;            // 在主菜单里显示, default 1
    CString openCode;               // 打开代码
    long noPaneResize;              // 不允许改变窗口大小
    long autoScale;                 // 自动缩放, default 1
    long group;                     // 所属组别: 1..20 protect the page from deletion
    long notOverwritable;           // 不可覆盖
    long styleMask;                 // 适用风格, default 65535
    long minWidth;                  // 最小宽度, default 600
    long minHeight;                 // 最小高度, default 400
    CString fixedTabName;           // 固定分类页签名称
};
