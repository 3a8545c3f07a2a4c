// SplitViewItem: one tab of a tabbed pane whose view is made on first use:
// its command, its text, the record the view is given and the view's class.
#pragma once
#include "fw/afx.h"
#include "base/StockInfoRecord.h"

struct SplitViewItem
{
    int nCommand;
    CString strText;
    StockInfoRecord record;
    CRuntimeClass* pViewClass;
};
