// EtfLineStyles: the program-wide line styles of the ETF analysis lines a
// trend page can overlay (trade price, volume, the ETF's and the basket
// shares' five bid and ask levels, automatic bid and ask lines, IOPV and
// two cost lines), indexed by line identifier 0 to 28; built once.
#pragma once
#include "base/LineStyleItem.h"

enum
{
    ETF_LINE_PRICE = 0,
    ETF_LINE_VOLUME = 1,
    ETF_LINE_IOPV = 26,
    ETF_LINE_STYLE_COUNT = 29,
};

// The style of an identifier, or null outside 0 to 28.
LineStyleItem* GetEtfLineStyle(int nId);
