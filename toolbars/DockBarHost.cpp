// DockBarHost.
#include "toolbars/DockBarHost.h"
#include "toolbars/DockBarCache.h"

// Ties the map's lifetime to the frame; destruction leaves bar windows alone.
DockBarHost::DockBarHost()
{
}

DockBarHost::~DockBarHost()
{
    DestroyDockBars(&m_mapDockBars, FALSE);
}
