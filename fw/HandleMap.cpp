// The thread's list of handle maps, cleaned at idle time.
#include "fw/HandleMap.h"
#include <algorithm>

namespace {
// Constructed before the first map of the thread registers, so it outlives
// every map of the thread at thread exit.
std::vector<CHandleMapBase*>& ThreadMaps()
{
    thread_local std::vector<CHandleMapBase*> maps;
    return maps;
}
}

CHandleMapBase::CHandleMapBase()
{
    ThreadMaps().push_back(this);
}

CHandleMapBase::~CHandleMapBase()
{
    std::vector<CHandleMapBase*>& maps = ThreadMaps();
    maps.erase(std::remove(maps.begin(), maps.end(), this), maps.end());
}

void AFXAPI AfxDeleteTempMaps()
{
    // Deleting a temporary may create another map: walk by index.
    std::vector<CHandleMapBase*>& maps = ThreadMaps();
    for (size_t i = 0; i < maps.size(); ++i)
        maps[i]->DeleteTemp();
}
