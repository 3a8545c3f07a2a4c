// CommandMenuCache: the main menus of the market classes, one menu object
// per class, loaded on demand and owned by the cache.
#pragma once
#include "fw/afxwin.h"
#include "fw/MapWordToPtr.h"

class CPimMenu;

class CommandMenuCache
{
public:
    CommandMenuCache() {}
    ~CommandMenuCache();

    // The class's menu loaded from the resource: a menu object made on the
    // class's first call, destroyed and loaded again on later ones. NULL
    // when the resource does not load (the object stays cached, empty).
    CPimMenu* Load(WORD wClass, UINT nMenuId);
    // The cached menu object of the class, or NULL.
    CPimMenu* Find(WORD wClass) const;
    int GetCount() const { return (int)m_menus.GetCount(); }

private:
    CMapWordToPtr m_menus;
    CommandMenuCache(const CommandMenuCache&) = delete;
    CommandMenuCache& operator=(const CommandMenuCache&) = delete;
};
