// One column of the linked analysis: its id (group 11223-11322) and title.
// The id's range names the share it shows: 11223-11236 the A share,
// 11237-11250 the B share, 11251-11264 the H share, others none.
#pragma once
#include "fw/afx.h"

struct UniteColumnDef
{
    short nId = 0;
    CString strTitle;

    // UniteStockGroup's share kind of the id, -1 for none.
    static int ShareKindOf(int nId)
    {
        if (nId >= 11223 && nId <= 11236)
            return 0;
        if (nId >= 11237 && nId <= 11250)
            return 1;
        if (nId >= 11251 && nId <= 11264)
            return 2;
        return -1;
    }
};
