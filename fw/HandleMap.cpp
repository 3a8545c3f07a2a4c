// The threads' handle map entries: a slot per map object, clean-up at idle
// time and at thread end.
//
// A thread's maps hang off a Win32 TLS slot and are deleted from a TLS
// callback when the thread ends; this works for every kind of thread and
// does not depend on the order in which the run-time library tears down its
// own thread-local objects.
#include "fw/HandleMap.h"
#include "fw/ThreadSlot.h"

namespace {

// The few maps a thread uses, with their slot numbers.
struct CThreadMaps
{
    std::vector<std::pair<int, CHandleMapBase*> > maps;
};

LONG g_nSlots = 0;

// Kept for the life of the process: the thread-end callback below may
// still ask for it after the static objects are gone.
const CThreadSlot& ThreadMapsSlot()
{
    static const CThreadSlot& slot = *new CThreadSlot;
    return slot;
}

CThreadMaps* GetThreadMaps(bool bCreate)
{
    const CThreadSlot& slot = ThreadMapsSlot();
    if (!slot.IsValid())
        return NULL;
    CThreadMaps* pState = (CThreadMaps*)slot.GetValue();
    if (pState == NULL && bCreate)
    {
        pState = new CThreadMaps;
        slot.SetValue(pState);
    }
    return pState;
}

void FreeThreadMaps()
{
    CThreadMaps* pState = GetThreadMaps(false);
    if (pState == NULL)
        return;
    // Temporaries first, while every map can still be looked into; a
    // destructor may even add a map, which the loop below deletes too.
    AfxDeleteTempMaps();
    while (!pState->maps.empty())
    {
        CHandleMapBase* pMap = pState->maps.back().second;
        pState->maps.pop_back();
        delete pMap;
    }
    ThreadMapsSlot().SetValue(NULL);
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
extern "C" {
__attribute__((section(".CRT$XLF"), used)) PIMAGE_TLS_CALLBACK afxThreadMapsTlsCallback = ThreadMapsTlsCallback;
}

int AFXAPI AfxAllocHandleMapSlot()
{
    return (int)::InterlockedIncrement(&g_nSlots) - 1;
}

CHandleMapBase* AFXAPI AfxGetThreadHandleMap(int nSlot)
{
    CThreadMaps* pState = GetThreadMaps(false);
    if (pState == NULL)
        return NULL;
    for (const auto& entry : pState->maps)
        if (entry.first == nSlot)
            return entry.second;
    return NULL;
}

void AFXAPI AfxSetThreadHandleMap(int nSlot, CHandleMapBase* pMap)
{
    CThreadMaps* pState = GetThreadMaps(true);
    if (pState == NULL)
        return;
    for (auto& entry : pState->maps)
        if (entry.first == nSlot)
        {
            entry.second = pMap;
            return;
        }
    pState->maps.push_back(std::make_pair(nSlot, pMap));
}

void AFXAPI AfxDeleteTempMaps()
{
    CThreadMaps* pState = GetThreadMaps(false);
    if (pState == NULL)
        return;
    // Deleting a temporary may add a map: walk by index.
    for (size_t i = 0; i < pState->maps.size(); ++i)
        if (pState->maps[i].second != NULL)
            pState->maps[i].second->DeleteTemp();
}
