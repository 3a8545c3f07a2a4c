/*
 * Loads a library from the running program's folder, resolves four exports and calls them behind
 * null checks. Load has to come first, since the pointers stay NULL until then, and Unload clears
 * them together with the login flag. One static object holds the module, the login state and the
 * container handle, which SendToContainer reads to find its target.
 */
#include "toolbars/RirIzererDll.h"
#include "base/RegisteredMessages.h"
#include <string>

namespace {

template <class T> T Resolve(HMODULE hModule, LPCSTR lpszName)
{
    return reinterpret_cast<T>(reinterpret_cast<void*>(::GetProcAddress(hModule, lpszName)));
}

// Calls DLLRirIzerer; an exception of the library leaves no container.
HWND CallCreate(HWND(WINAPI* pfnCreate)(HWND), HWND hParent)
{
    try
    {
        return pfnCreate(hParent);
    }
    catch (...)
    {
        return NULL;
    }
}

} // namespace

CRirIzererDll::CRirIzererDll()
    : m_hContainer(NULL), m_hListener(NULL), m_pListener(NULL), m_nLoginValue(0), m_bLoggedIn(0), m_hModule(NULL),
      m_pfnCreate(NULL), m_pfnLogin(NULL), m_pfnLoginEx(NULL), m_pfnKill(NULL)
{
    memset(m_byLoginData, 0, sizeof(m_byLoginData));
}

CRirIzererDll::~CRirIzererDll()
{
    Unload();
}

BOOL CRirIzererDll::Load(LPCSTR lpszName)
{
    // A later call ignores its name argument and answers from the exports found by the first load.
    if (m_hModule != NULL)
        return m_pfnCreate != NULL && m_pfnLogin != NULL;
    // By its full path: never a library of that name along the search path.
    char szExe[MAX_PATH] = "";
    const DWORD dwLength = ::GetModuleFileNameA(NULL, szExe, MAX_PATH);
    // A path that fills the buffer is cut, so the terminator is set in the last place at the
    // latest.
    szExe[dwLength < MAX_PATH ? dwLength : MAX_PATH - 1] = '\0';
    std::string strPath(szExe);
    // "C:\App\run.exe" has its last backslash at index 6, so the first 7 characters, "C:\App\",
    // stay in front of the library name.
    strPath = strPath.substr(0, strPath.rfind('\\') + 1) + lpszName;
    m_hModule = ::LoadLibraryA(strPath.c_str());
    if (m_hModule == NULL)
        return FALSE;
    m_pfnCreate = Resolve<CreateFn>(m_hModule, "DLLRirIzerer");
    m_pfnLogin = Resolve<LoginFn>(m_hModule, "Login");
    m_pfnLoginEx = Resolve<LoginExFn>(m_hModule, "LoginEx");
    m_pfnKill = Resolve<KillFn>(m_hModule, "KillRirIzerer");
    // LoginEx and KillRirIzerer may be missing; their callers test the pointers.
    return m_pfnCreate != NULL && m_pfnLogin != NULL;
}

HWND CRirIzererDll::CreateContainer(HWND hParent)
{
    if (m_pfnCreate == NULL)
        return NULL;
    HWND hWnd = CallCreate(m_pfnCreate, hParent);
    return ::IsWindow(hWnd) ? hWnd : NULL;
}

BOOL CRirIzererDll::Login(int nValue)
{
    if (m_pfnLogin == NULL)
        return FALSE;
    if (m_bLoggedIn == 1)
        return TRUE;
    // Only the answer 1 counts as logged in; after another value the next call asks the library
    // again.
    m_bLoggedIn = m_pfnLogin(nValue);
    return m_bLoggedIn == 1;
}

BOOL CRirIzererDll::LoginEx(int nValue)
{
    if (m_pfnLoginEx == NULL)
        return FALSE;
    if (m_bLoggedIn == 1)
        return TRUE;
    m_hContainer = CreateContainer(NULL);
    // Zeroed first, so no text of an earlier login is left for GetLoginText.
    memset(m_byLoginData, 0, sizeof(m_byLoginData));
    m_bLoggedIn = m_pfnLoginEx(nValue, m_byLoginData);
    return m_bLoggedIn == 1;
}

CString CRirIzererDll::GetLoginText() const
{
    const char* p = (const char*)m_byLoginData + LOGIN_TEXT_OFFSET;
    // A text that fills all 64 bytes has no zero, so the length is bounded here.
    return CString(p, (int)strnlen(p, LOGIN_TEXT_LENGTH));
}

int CRirIzererDll::Kill(int nValue)
{
    return m_pfnKill != NULL ? m_pfnKill(nValue) : 0;
}

void CRirIzererDll::Unload()
{
    if (m_hModule != NULL)
        ::FreeLibrary(m_hModule);
    m_hModule = NULL;
    // These point into the module just freed and must go with it.
    m_pfnCreate = NULL;
    m_pfnLogin = NULL;
    m_pfnLoginEx = NULL;
    m_pfnKill = NULL;
    m_bLoggedIn = 0;
}

CRirIzererDll* GetRirIzererDll()
{
    static CRirIzererDll s_dll;
    return &s_dll;
}

LRESULT SendToContainer(const void* pRecord, int nLength)
{
    HWND hContainer = GetRirIzererDll()->m_hContainer;
    if (hContainer == NULL || !::IsWindow(hContainer) || pRecord == NULL || nLength <= 0)
        return 0;
    return ::SendMessageA(hContainer, g_nMsgZerrFox, (WPARAM)nLength, (LPARAM)pRecord);
}
