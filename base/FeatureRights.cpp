#include "base/FeatureRights.h"
#include "fw/afx.h"

namespace {

// Written by the login worker, read by the user-interface thread.
volatile LONG s_nLevel = 0;
volatile LONG s_nRightsWord = 0;

} // namespace

void SetGrantedUserRights(int nLevel, DWORD dwRightsWord)
{
    ::InterlockedExchange(&s_nLevel, (LONG)nLevel);
    ::InterlockedExchange(&s_nRightsWord, (LONG)dwRightsWord);
}

int QueryUserRight(int /*nFeature*/)
{
    return (int)::InterlockedCompareExchange(&s_nLevel, 0, 0);
}

DWORD GetGrantedRightsWord()
{
    return (DWORD)::InterlockedCompareExchange(&s_nRightsWord, 0, 0);
}
