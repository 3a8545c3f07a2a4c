// InfoDateGroup: the information records of one date, in the order they
// came (the index answer's dated records are grouped by their date).
#pragma once
#include "fw/PtrArray.h"

struct InfoDateGroup
{
    int nDate;             // YYYYMMDD
    CPtrArray arrRecords;  // InfoIndexRecord* copies, owned by whoever made the group
};
