// TabDefinitionEntry: what the tab set dialog keeps behind each tab of its
// list: the market type the tab stands for (-1 for a block tab, 0 when the
// definition names several types) and the definition value.
#pragma once
#include "fw/afx.h"

struct TabDefinitionEntry
{
    int nMarketType;
    CString strValue;

    TabDefinitionEntry(int nType, const CString& strDefinition) : nMarketType(nType), strValue(strDefinition) {}
};
