// One row of the linked analysis list: a text per column, its company and
// the place it was built at.
#pragma once
#include "fw/afxcoll.h"

struct UniteStockGroup;

struct UniteRow
{
    CStringArray cells;
    UniteStockGroup* pGroup = NULL;
    int nPosition = 0;
};
