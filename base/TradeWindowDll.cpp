/*
 * Loads a DLL from the program folder, looks up its window function and keeps the last window it
 * returned. The constructor loads at once; a missing DLL or entry point shows up later as a null
 * window.
 */
#include "base/TradeWindowDll.h"
#include <string>

CTradeWindowDll::CTradeWindowDll() : m_hModule(NULL), m_pfnCreateJyWindow(NULL), m_hTradeWindow(NULL)
{
    Load();
}

CTradeWindowDll::~CTradeWindowDll()
{
    // The window goes while the DLL is still loaded, since any window code in it is gone after
    // FreeLibrary.
    if (m_hTradeWindow != NULL && ::IsWindow(m_hTradeWindow))
        ::DestroyWindow(m_hTradeWindow);
    if (m_hModule != NULL)
        ::FreeLibrary(m_hModule);
}

int CTradeWindowDll::Load()
{
    if (m_hModule != NULL)
        return 1;
    // By its full path: never a kqjy.dll found along the search path.
    char szExe[MAX_PATH] = "";
    ::GetModuleFileNameA(NULL, szExe, MAX_PATH);
    std::string strPath(szExe);
    strPath = strPath.substr(0, strPath.rfind('\\') + 1) + "kqjy.dll";
    m_hModule = ::LoadLibraryA(strPath.c_str());
    if (m_hModule == NULL)
        return 0;
    m_pfnCreateJyWindow = (CreateJyWindowFn)(void*)::GetProcAddress(m_hModule, "CreateJyWindow");
    // Also 1 when the entry point is missing; CreateTradeWindow tests the pointer.
    return 1;
}

HWND CTradeWindowDll::CreateTradeWindow(HWND hOwner)
{
    if (m_pfnCreateJyWindow == NULL)
        return NULL;
    m_hTradeWindow = m_pfnCreateJyWindow(hOwner, 0);
    return m_hTradeWindow;
}

BOOL CTradeWindowDll::ToggleTradeWindow(HWND hOwner)
{
    // The window can be destroyed without this object being told, so the kept handle is checked
    // first.
    if (m_hTradeWindow == NULL || !::IsWindow(m_hTradeWindow))
    {
        m_hTradeWindow = NULL;
        if (CreateTradeWindow(hOwner) == NULL)
            return FALSE;
    }
    ::ShowWindow(m_hTradeWindow, ::IsWindowVisible(m_hTradeWindow) ? SW_HIDE : SW_SHOW);
    return TRUE;
}
