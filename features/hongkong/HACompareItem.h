// One pair of the A/H comparison window: copies of the A share's and the
// H share's entries, their latest prices (0 until a quote arrives, as the
// number after the direction character of the shown text) and the pair's
// list item (-1 when it could not be inserted).
#pragma once
#include "base/StockEntry.h"

struct HACompareItem
{
    StockEntry aShare;
    StockEntry hShare;
    float fAPrice = 0;
    float fHPrice = 0;
    int nItem = -1;
};
