// CTableTab: the sheet-tab window in its sheet style, for tables.
#pragma once
#include "controls/PimTabWnd.h"

class CTableTab : public CPimTabWnd
{
    DECLARE_DYNAMIC(CTableTab)
public:
    CTableTab() { m_bSheetStyle = TRUE; }
};
