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
    // What the built-ins read of the member's security, resolved once for a
    // whole calculation (lResolved 1) by one "Compile Data" request
    // (COMPILE_DATA_BLOCK_MEMBERS) instead of several per member and figure.
    // Unresolved entries (lResolved 0) ask the main window as they go.
    long lResolved;
    double dBase;        // the stock entry's previous close, else lPrevClose
    double dCapital;     // tradable shares (x100) as the data source gives them
    double dEarnings;    // earnings per share, or the missing mark
    long lPriceUnit;     // the price divisor (0 counts as 1)
};
#pragma pack(pop)
static_assert(sizeof(BlockMemberQuote) == 60, "member quote entry");

class StockEntry;
struct FinanceRecord;

// Fills the entry's resolved facts from its security's stock entry and
// finance record (either may be null) and its price unit.
void ResolveBlockMemberFacts(BlockMemberQuote* pMember, const StockEntry* pEntry, const FinanceRecord* pFinance,
                             int nPriceUnit);
