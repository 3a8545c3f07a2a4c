/*
 * Builds tree-view child windows from constant tables of names and maps a technical name to its
 * number. A group points to a name array that ends with NULL, and the builders walk the tables in
 * order, inserting a group before its names. The finance tree goes through the shared builder,
 * which expands its groups and takes extra styles; the formula tree has its own loop, leaves the
 * groups collapsed and is created without WS_VISIBLE. Both start at size 0 by 0, so the owner must
 * place them.
 */
#include "FormulaTree.h"
#include <commctrl.h>

namespace {

// The formula groups and the names the stand-in lists.
struct FormulaGroup
{
    const char* pszName;
    // The closing NULL entry is what stops the loops over these names.
    const char* const* ppszFormulas;
};
// Positions matter here: FindTechnicalFormula returns index plus one, so reordering or inserting
// names changes the numbers its callers get.
const char* const TECHNICAL[] = {"MA", "MACD", "KDJ", "RSI", "BOLL", "VOL", NULL};
const char* const CONDITIONS[] = {"MA买入", "MACD买入", "KDJ买入", NULL};
const char* const SYSTEMS[] = {"MA交易系统", "MACD交易系统", NULL};
const char* const COLOURS[] = {"十字星", "早晨之星", NULL};
const FormulaGroup GROUPS[] = {
    {"技术指标", TECHNICAL},
    {"条件选股", CONDITIONS},
    {"交易系统", SYSTEMS},
    {"五彩K线", COLOURS},
};

const char* const EARNINGS[] = {"每股收益", "净资产收益率", "主营收入增长", NULL};
const char* const SOLVENCY[] = {"资产负债率", "流动比率", NULL};
const char* const VALUATION[] = {"市盈率", "市净率", NULL};
const FormulaGroup FINANCE_GROUPS[] = {
    {"盈利能力", EARNINGS},
    {"偿债能力", SOLVENCY},
    {"估值指标", VALUATION},
};

// TVI_LAST keeps the table order. The returned handle serves as the parent for a group's names.
// The insert only reads the text, hence the const_cast.
HTREEITEM Insert(HWND hTree, HTREEITEM hParent, const char* pszText)
{
    TVINSERTSTRUCTA insert = {};
    insert.hParent = hParent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<char*>(pszText);
    return (HTREEITEM)SendMessageA(hTree, TVM_INSERTITEMA, 0, (LPARAM)&insert);
}

} // namespace

namespace {

HWND MakeTree(HWND hOwner, DWORD dwExtraStyle, int nId, const FormulaGroup* pGroups, int nGroups)
{
    if (hOwner == NULL || !IsWindow(hOwner))
        return NULL;
    INITCOMMONCONTROLSEX init = {sizeof(init), ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&init);
    HWND hTree = CreateWindowExA(0, WC_TREEVIEWA, "", WS_CHILD | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES |
                                 TVS_LINESATROOT | TVS_SHOWSELALWAYS | dwExtraStyle,
                                 0, 0, 0, 0, hOwner, (HMENU)(UINT_PTR)nId, NULL, NULL);
    if (hTree == NULL)
        return NULL;
    for (int i = 0; i < nGroups; ++i)
    {
        HTREEITEM hGroup = Insert(hTree, TVI_ROOT, pGroups[i].pszName);
        for (const char* const* pp = pGroups[i].ppszFormulas; *pp != NULL; ++pp)
            Insert(hTree, hGroup, *pp);
        // Expanding follows the inserts because an item without children has nothing to expand.
        SendMessageA(hTree, TVM_EXPAND, TVE_EXPAND, (LPARAM)hGroup);
    }
    return hTree;
}

} // namespace

HWND OpenFinanceFormulaTree(HWND hOwner)
{
    return MakeTree(hOwner, WS_VISIBLE, ZD_FINANCE_TREE_ID, FINANCE_GROUPS,
                    (int)(sizeof(FINANCE_GROUPS) / sizeof(FINANCE_GROUPS[0])));
}

HWND OpenFormulaTree(HWND hOwner)
{
    if (hOwner == NULL || !IsWindow(hOwner))
        return NULL;
    INITCOMMONCONTROLSEX init = {sizeof(init), ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&init);
    HWND hTree = CreateWindowExA(0, WC_TREEVIEWA, "", WS_CHILD | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES |
                                 TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                                 0, 0, 0, 0, hOwner, (HMENU)(UINT_PTR)ZD_FORMULA_TREE_ID, NULL, NULL);
    if (hTree == NULL)
        return NULL;
    for (const FormulaGroup& group : GROUPS)
    {
        HTREEITEM hGroup = Insert(hTree, TVI_ROOT, group.pszName);
        for (const char* const* pp = group.ppszFormulas; *pp != NULL; ++pp)
            Insert(hTree, hGroup, *pp);
    }
    return hTree;
}

// Returns the index plus one so that 0 is free for "not found": "macd" matches index 1 and gives
// 2.
int FindTechnicalFormula(const char* pszName)
{
    if (pszName == NULL)
        return 0;
    for (int i = 0; TECHNICAL[i] != NULL; i++)
        if (lstrcmpiA(TECHNICAL[i], pszName) == 0)
            return i + 1;
    return 0;
}
