// Where the minute items of the trend answers lie: the answer's count and
// first item, the item step, and which bytes of the stored 36-byte minute
// item each answer item carries. Storing an answer and serving the same
// request use the one table, so the bytes come back as they were stored.
#pragma once
#include "fw/FwDefs.h"

struct MinuteItemLayout
{
    WORD wType;
    short nCountOffset;     // 16-bit item count in the answer
    short nFirstItem;       // answer offset of the first item
    short nStep;            // answer bytes per item
    short nPieces;
    struct
    {
        short nItemOffset;  // in the stored minute item
        short nSize;
    } pieces[2];            // copied back to back into the answer item
};

// The layout of an answer type, or NULL for types without minute items.
const MinuteItemLayout* FindMinuteItemLayout(WORD wType);
