// The member list of a block as the block built-ins (BK_...) read it: a
// CPtrArray of BlockMemberQuote pointers, carried by the object field
// (data) of the call's first argument node (code FNODE_SWITCH). The
// hot-block calculation gathers the members' live quotes into such entries.
#pragma once
#include "base/StockKey.h"

#pragma pack(push, 1)
struct BlockMemberQuote
{
    StockKey key;        // first: the entry stands for its key in "Compile Data" requests
    long lPrevClose;     // price units of the security
    long lLatest;        // a member counts only when above 0
    DWORD dwVolume;
    float fAmount;
    long lVolumeUnit;    // above 0: the volume is already in lots
};
#pragma pack(pop)
static_assert(sizeof(BlockMemberQuote) == 28, "member quote entry");
