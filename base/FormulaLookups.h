// Formula lookups of the chart library over the program-wide formula table
// (CPublicData::GetFormulaTable) and the bottom indicator list of the K-line
// page, kept in the application profile.
#pragma once
#include "fw/afx.h"

// The bottom indicator list: [日线分析] 底部技术指标列表 of the application
// profile, formula names each followed by ';'.
#define BOTTOM_INDICATOR_SECTION "日线分析"
#define BOTTOM_INDICATOR_KEY "底部技术指标列表"

// Operations of UpdateBottomIndicatorList.
enum
{
    BOTTOM_LIST_ADD = '+',        // object: a formula-table entry (technical indicators only)
    BOTTOM_LIST_REMOVE = '-',     // object: a formula-table entry
    BOTTOM_LIST_CLEAR = 'd',      // empties the program-wide formula table
    BOTTOM_LIST_FORGET = '!',     // deletes the profile section 日线分析
    BOTTOM_LIST_MOVE_LAST = '&',  // object: a formula; its name goes to the end of the list
};

// Registration callback of the formula pages and the outside modules (its
// address is handed out with the shared objects). The two integers are not
// used. Returns 1; 0 for '&' without a formula.
int UpdateBottomIndicatorList(CObject* pObject, int nReserved1, int nReserved2, char chOperation);

// The name of the entry before (bForward 0) or after the named one (case
// ignored) in the program-wide table's order, wrapping around; a name not
// in the order gives the first entry going back and the last going forward.
CString GetAdjacentFormulaName(CString strName, int bForward);
