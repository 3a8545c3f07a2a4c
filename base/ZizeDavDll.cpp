#include "base/ZizeDavDll.h"
#include "base/FormulaDllMessage.h"
#include <new>

namespace {

template <class T> T Resolve(HMODULE hModule, LPCSTR lpszName)
{
    return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(hModule, lpszName)));
}

CZizeDavDll* s_pZizeDavDll = NULL;

} // namespace

CZizeDavDll::CZizeDavDll()
    : m_hModule(NULL), m_pfnCloseCompile(NULL), m_pfnOpenExpress(NULL), m_pfnOpenCompile(NULL), m_pfnOnMessage(NULL),
      m_pfnSetControlColor(NULL), m_pfnShowExpression(NULL), m_pfnFindExpression(NULL)
{
}

CZizeDavDll::~CZizeDavDll()
{
    if (m_hModule != NULL)
        FreeLibrary(m_hModule);
}

BOOL CZizeDavDll::Load()
{
    if (m_hModule != NULL)
        return TRUE;
    m_hModule = LoadLibraryA("ZizeDav.dll");
    if (m_hModule == NULL)
        return FALSE;
    m_pfnCloseCompile = Resolve<CloseFn>(m_hModule, "PimCloseCompile");
    m_pfnOpenExpress = Resolve<ExpressFn>(m_hModule, "PimOpenExpress");
    m_pfnOpenCompile = Resolve<CompileFn>(m_hModule, "PimOpenCompile");
    m_pfnOnMessage = Resolve<MessageFn>(m_hModule, "PimOnMessage");
    m_pfnSetControlColor = Resolve<ColorFn>(m_hModule, "SetControlColor");
    m_pfnShowExpression = Resolve<ShowFn>(m_hModule, "KqShowExpression");
    m_pfnFindExpression = Resolve<FindFn>(m_hModule, "KqFindExpression");
    return TRUE;
}

void CZizeDavDll::CloseCompile(int nValue)
{
    if (m_pfnCloseCompile != NULL)
        m_pfnCloseCompile(nValue);
}

HWND CZizeDavDll::OpenExpress(int nMode, FormulaDllMessage* pMessage)
{
    if (m_pfnOpenExpress == NULL)
        Load();
    return m_pfnOpenExpress != NULL ? m_pfnOpenExpress(nMode, pMessage) : NULL;
}

int CZizeDavDll::OpenCompile(HWND hWnd, int nReserved, int nMode)
{
    return m_pfnOpenCompile != NULL ? m_pfnOpenCompile(hWnd, nReserved, nMode) : 0;
}

int CZizeDavDll::OnMessage(UINT nMessage, int nCode, LPARAM lParam)
{
    return m_pfnOnMessage != NULL ? m_pfnOnMessage(nMessage, nCode, lParam) : 0;
}

void CZizeDavDll::SetControlColor(int nValue, void* pColors)
{
    if (m_pfnSetControlColor != NULL)
        m_pfnSetControlColor(nValue, pColors);
}

int CZizeDavDll::ShowExpression(int nValue)
{
    return m_pfnShowExpression != NULL ? m_pfnShowExpression(nValue) : 0;
}

int CZizeDavDll::FindExpression(LPCSTR lpszName)
{
    return m_pfnFindExpression != NULL ? m_pfnFindExpression(lpszName) : 0;
}

CZizeDavDll* GetZizeDavDll()
{
    return s_pZizeDavDll;
}

CZizeDavDll* CreateZizeDavDll()
{
    if (s_pZizeDavDll == NULL)
        s_pZizeDavDll = new (std::nothrow) CZizeDavDll;
    return s_pZizeDavDll;
}

void ReleaseZizeDavDll()
{
    delete s_pZizeDavDll;
    s_pZizeDavDll = NULL;
}
