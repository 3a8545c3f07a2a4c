/*
 * Keeps one heap-made menu object for each class word in a map of untyped pointers and reloads it
 * in place, so a pointer returned earlier stays good until the cache goes.
 */
#include "app/CommandMenuCache.h"
#include "controls/PimMenu.h"

CommandMenuCache::~CommandMenuCache()
{
    POSITION pos = m_menus.GetStartPosition();
    while (pos != NULL)
    {
        WORD wClass = 0;
        void* pMenu = NULL;
        m_menus.GetNextAssoc(pos, wClass, pMenu);
        // The cast is needed: deleting through void* would not run the menu's destructor.
        delete (CPimMenu*)pMenu;
    }
    m_menus.RemoveAll();
}

CPimMenu* CommandMenuCache::Find(WORD wClass) const
{
    void* pMenu = NULL;
    return m_menus.Lookup(wClass, pMenu) ? (CPimMenu*)pMenu : NULL;
}

CPimMenu* CommandMenuCache::Load(WORD wClass, UINT nMenuId)
{
    CPimMenu* pMenu = Find(wClass);
    if (pMenu == NULL)
    {
        pMenu = new CPimMenu;
        m_menus.SetAt(wClass, pMenu);
    }
    else if (pMenu->GetSafeHmenu() != NULL)
        pMenu->DestroyMenu();
    return pMenu->LoadMenu(nMenuId) ? pMenu : NULL;
}
