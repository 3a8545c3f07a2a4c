/*
 * Keeps one process-wide set of restricted market numbers; each access takes the same lock, so a
 * replacement is seen whole.
 */
#include "base/RestrictedMarkets.h"
#include <mutex>
#include <set>
#include <stdio.h>
#include <stdlib.h>

namespace {

std::mutex& SetLock()
{
    // Neither the lock nor the set is ever deleted, so both still exist while static objects are
    // destroyed at exit.
    static std::mutex* s_pLock = new std::mutex;
    return *s_pLock;
}

std::set<long>& RestrictedSet()
{
    static std::set<long>* s_pSet = new std::set<long>;
    return *s_pSet;
}

} // namespace

BOOL IsMarketRestricted(WORD wMarketType)
{
    char szDigits[8];
    // The hex digits are read back as decimal: 0x2000 becomes "2000" and looks up 2000, not 8192.
    snprintf(szDigits, sizeof(szDigits), "%hx", wMarketType);
    long lNumber = atol(szDigits);
    std::lock_guard<std::mutex> guard(SetLock());
    return RestrictedSet().count(lNumber) != 0;
}

void AddRestrictedMarket(long lNumber)
{
    std::lock_guard<std::mutex> guard(SetLock());
    RestrictedSet().insert(lNumber);
}

void ClearRestrictedMarkets()
{
    std::lock_guard<std::mutex> guard(SetLock());
    RestrictedSet().clear();
}

void ReplaceRestrictedMarkets(const std::set<long>& setNumbers)
{
    std::lock_guard<std::mutex> guard(SetLock());
    RestrictedSet() = setNumbers;
}
