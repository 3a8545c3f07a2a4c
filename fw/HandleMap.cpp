// The threads' handle maps: slots per map type, clean-up at idle time and
// at thread end.
//
// A thread's maps hang off a Win32 TLS slot and are deleted from a TLS
// callback when the thread ends; this works for every kind of thread and
// does not depend on the order in which the run-time library tears down its
// own thread-local objects.
#include "fw/HandleMap.h"

namespace {

struct CThreadMaps
{
    std::vector<CHandleMapBase*> maps;   // by slot; NULL where not used yet
};

LONG g_nSlots = 0;

DWORD ThreadMapsIndex()
{
    static const DWORD dwIndex = ::TlsAlloc();
    return dwIndex;
}

CThreadMaps* GetThreadMaps(bool bCreate)
{
    DWORD dwIndex = ThreadMapsIndex();
    if (dwIndex == TLS_OUT_OF_INDEXES)
        return NULL;
    CThreadMaps* pState = (CThreadMaps*)::TlsGetValue(dwIndex);
    if (pState == NULL && bCreate)
    {
        pState = new CThreadMaps;
        ::TlsSetValue(dwIndex, pState);
    }
    return pState;
}

void FreeThreadMaps()
{
    CThreadMaps* pState = GetThreadMaps(false);
    if (pState == NULL)
        return;
    // Temporaries first, while every map can still be looked into; a
    // destructor may even make a new map, hence the outer loop.
    AfxDeleteTempMaps();
    for (bool bAny = true; bAny; )
    {
        bAny = false;
        for (size_t i = 0; i < pState->maps.size(); ++i)
        {
            CHandleMapBase* pMap = pState->maps[i];
            if (pMap != NULL)
            {
                pState->maps[i] = NULL;
                delete pMap;
                bAny = true;
            }
        }
    }
    ::TlsSetValue(ThreadMapsIndex(), NULL);
    delete pState;
}

void NTAPI ThreadMapsTlsCallback(PVOID, DWORD dwReason, PVOID)
{
    if (dwReason == DLL_THREAD_DETACH)
        FreeThreadMaps();
}

}  // namespace

// Called by the loader for every thread that ends (see the PE TLS directory
// that the C run-time library sets up).
extern "C" __attribute__((section(".CRT$XLF"), used))
PIMAGE_TLS_CALLBACK afxThreadMapsTlsCallback = ThreadMapsTlsCallback;

int AFXAPI AfxAllocHandleMapSlot()
{
    return (int)::InterlockedIncrement(&g_nSlots) - 1;
}

CHandleMapBase* AFXAPI AfxGetThreadHandleMap(int nSlot)
{
    CThreadMaps* pState = GetThreadMaps(false);
    if (pState == NULL || nSlot < 0 || (size_t)nSlot >= pState->maps.size())
        return NULL;
    return pState->maps[nSlot];
}

void AFXAPI AfxSetThreadHandleMap(int nSlot, CHandleMapBase* pMap)
{
    CThreadMaps* pState = GetThreadMaps(true);
    if (pState == NULL || nSlot < 0)
        return;
    if ((size_t)nSlot >= pState->maps.size())
        pState->maps.resize(nSlot + 1, NULL);
    pState->maps[nSlot] = pMap;
}

void AFXAPI AfxDeleteTempMaps()
{
    CThreadMaps* pState = GetThreadMaps(false);
    if (pState == NULL)
        return;
    // Deleting a temporary may add a map: walk by index.
    for (size_t i = 0; i < pState->maps.size(); ++i)
        if (pState->maps[i] != NULL)
            pState->maps[i]->DeleteTemp();
}
