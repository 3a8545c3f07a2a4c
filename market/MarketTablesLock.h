// CMarketTablesLock: holds the program-wide lock of the market tables for its
// lifetime. Every read of the tables' structure (map, headers, sub-markets,
// stock arrays, text indexes) and every change to it happens under this lock;
// the market-initialisation worker prepares a rebuilt table outside it and
// holds it only while it puts the new state in place. The lock is recursive,
// so a holder may call the lookups, which take it too.
#pragma once
#include "fw/afx.h"

class CMarketTablesLock
{
public:
    CMarketTablesLock();
    ~CMarketTablesLock();

    // Whether the calling thread can take the lock at once (it is taken
    // and given back): FALSE while another thread holds it.
    static BOOL CanTakeNow();

private:
    CMarketTablesLock(const CMarketTablesLock&) = delete;
    CMarketTablesLock& operator=(const CMarketTablesLock&) = delete;
};
