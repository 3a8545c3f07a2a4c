// Instance and resource handles of the running module.
#include "fw/ModuleState.h"

namespace {
HINSTANCE g_hInstance = NULL;
HINSTANCE g_hResource = NULL;
}

HINSTANCE AFXAPI AfxGetInstanceHandle()
{
    // Looked up on the first call and then kept. GetModuleHandleA(NULL) gives the executable of
    // the process, so a different module has to be set through AfxSetInstanceHandle.
    if (g_hInstance == NULL)
        g_hInstance = GetModuleHandleA(NULL);
    return g_hInstance;
}

void AFXAPI AfxSetInstanceHandle(HINSTANCE hInstance)
{
    g_hInstance = hInstance;
}

HINSTANCE AFXAPI AfxGetResourceHandle()
{
    return g_hResource != NULL ? g_hResource : AfxGetInstanceHandle();
}

void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource)
{
    g_hResource = hInstResource;
}

HINSTANCE AFXAPI AfxFindResourceHandle(LPCSTR lpszName, LPCSTR lpszType)
{
    HINSTANCE hRes = AfxGetResourceHandle();
    // FindResourceA only probes the resource module. The fallback is not probed, so the returned
    // handle does not prove that the resource exists.
    if (FindResourceA(hRes, lpszName, lpszType) != NULL)
        return hRes;
    return AfxGetInstanceHandle();
}
