// TabBarUpdateLock: held while pages are opened, so the MDI tab bar drops
// the resyncs that fall due meanwhile. The bar's busy byte counts the
// locks alive, so an inner lock that ends leaves an outer one in force.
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
