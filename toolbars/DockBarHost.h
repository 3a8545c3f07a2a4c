// DockBarHost: a frame that owns a dock-bar cache (the page frames and the
// main frame): bar kind -> bar. The frame owns the map; the bars delete
// themselves when their windows are destroyed. A bar finds the cache of its
// parent frame through this interface.
#pragma once
#include "fw/afxwin.h"
#include "fw/afxcoll.h"

class DockBarHost
{
public:
    DockBarHost();
    // The cache forgets the map (the bars have gone with the frame's window).
    virtual ~DockBarHost();
    CMapWordToPtr* GetDockBarMap() { return &m_mapDockBars; }

protected:
    CMapWordToPtr m_mapDockBars;
};
