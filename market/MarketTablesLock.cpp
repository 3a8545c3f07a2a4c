#include "market/MarketTablesLock.h"

namespace
{
// A plain critical section, made on first use and kept until the process
// ends: the worker thread may still take it while exit handlers run.
CRITICAL_SECTION& TablesSection()
{
    static CRITICAL_SECTION* s_pSection = [] {
        CRITICAL_SECTION* p = new CRITICAL_SECTION;
        InitializeCriticalSection(p);
        return p;
    }();
    return *s_pSection;
}
} // namespace

CMarketTablesLock::CMarketTablesLock()
{
    EnterCriticalSection(&TablesSection());
}

CMarketTablesLock::~CMarketTablesLock()
{
    LeaveCriticalSection(&TablesSection());
}

BOOL CMarketTablesLock::CanTakeNow()
{
    if (!TryEnterCriticalSection(&TablesSection()))
        return FALSE;
    LeaveCriticalSection(&TablesSection());
    return TRUE;
}
