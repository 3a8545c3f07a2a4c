// TabBarUpdateLock: held while pages are opened, so the MDI tab bar drops
// the resyncs that fall due meanwhile. The bar's busy flag is a plain byte,
// not a count: the first lock to go clears it even while an outer one lives.
// Without a tab bar both ends do nothing.
#pragma once

class TabBarUpdateLock
{
public:
    TabBarUpdateLock();
    ~TabBarUpdateLock();
    TabBarUpdateLock(const TabBarUpdateLock&) = delete;
    TabBarUpdateLock& operator=(const TabBarUpdateLock&) = delete;
};
