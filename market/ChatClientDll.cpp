/*
 * Loads rerid.dll, looks up its four exports and runs the login with the account and proxy of the
 * quote site. Load fills the module handle and the function pointers, Run uses them, and Unload
 * clears them together, so Load has to succeed before Run can do anything. Run reads the settings
 * anew at each call. The dialog and the channel room are optional exports and are tested before
 * use.
 */
#include "market/ChatClientDll.h"
#include "market/CommSiteConfig.h"
#include <vector>

namespace {

CString ProgramFolder()
{
    char szExe[MAX_PATH] = "";
    ::GetModuleFileNameA(NULL, szExe, MAX_PATH);
    CString strFolder(szExe);
    return strFolder.Left(strFolder.ReverseFind('\\') + 1);
}

// A writable zero-terminated copy of a text for the DLL.
std::vector<char> Writable(const CString& strText)
{
    // One zero more than the text, so the copy stays terminated and data() points to a valid char
    // even for an empty text.
    std::vector<char> buffer(strText.GetLength() + 1, '\0');
    memcpy(buffer.data(), (LPCSTR)strText, strText.GetLength());
    return buffer;
}

} // namespace

CChatClientDll::CChatClientDll()
    : m_hModule(NULL), m_pfnRegisterDialog(NULL), m_pfnAutoLoggin(NULL), m_pfnUnRegister(NULL),
      m_pfnChannalRoom(NULL)
{
}

CChatClientDll::~CChatClientDll()
{
    // VqUnRegister lies inside the DLL, so it has to run before Unload frees the module.
    if (m_hModule != NULL && m_pfnUnRegister != NULL)
        m_pfnUnRegister();
    Unload();
}

void CChatClientDll::Unload()
{
    if (m_hModule != NULL)
        ::FreeLibrary(m_hModule);
    m_hModule = NULL;
    // The pointers lead into the freed module, so they must not outlive the handle.
    m_pfnRegisterDialog = NULL;
    m_pfnAutoLoggin = NULL;
    m_pfnUnRegister = NULL;
    m_pfnChannalRoom = NULL;
}

int CChatClientDll::Load()
{
    if (m_hModule != NULL)
        return 1;
    // By its full path: never a rerid.dll found along the search path.
    m_hModule = ::LoadLibraryA(ProgramFolder() + "rerid.dll");
    if (m_hModule == NULL)
    {
        m_strError = CHAT_LOAD_FAILED_TEXT;
        return 0;
    }
    m_pfnRegisterDialog = (RegisterDialogFn)(void*)::GetProcAddress(m_hModule, "VqRegisterDialog");
    m_pfnAutoLoggin = (AutoLogginFn)(void*)::GetProcAddress(m_hModule, "VqAutoLoggin");
    m_pfnUnRegister = (UnRegisterFn)(void*)::GetProcAddress(m_hModule, "VqUnRegister");
    m_pfnChannalRoom = (ChannalRoomFn)(void*)::GetProcAddress(m_hModule, "VqChannalRoom");
    // Run calls VqAutoLoggin without a test and the destructor needs VqUnRegister, so a DLL
    // lacking either is refused here.
    if (m_pfnAutoLoggin == NULL || m_pfnUnRegister == NULL)
    {
        m_strError = CHAT_MISMATCH_TEXT;
        Unload();
        return 0;
    }
    return 1;
}

int CChatClientDll::ProxyKindOf(int nReadResult, int nProxyType)
{
    // The read result decides before the type: (0, 1) gives 0, while (1, 1) gives 3 and (1, 5)
    // gives 2.
    if (nReadResult == 0)
        return 0;
    if (nProxyType == 0)
        return 1;
    return nProxyType == 1 ? 3 : 2;
}

int CChatClientDll::Run()
{
    if (m_hModule == NULL)
        return 0;
    try
    {
        CCommSiteConfig config;
        SiteUserLogin login;
        login.nSavePassword = 0;
        config.ReadUserLogin(QUOTE_SITE_SECTION, &login, -1);
        // Without the dialog export even an empty account goes on to VqAutoLoggin.
        if (m_pfnRegisterDialog != NULL && (login.strUserId.IsEmpty() || login.strPassword.IsEmpty()))
        {
            m_pfnRegisterDialog();
        }
        else
        {
            SiteProxySettings proxy;
            proxy.nPort = 0;
            proxy.nType = 0;
            const int nRead = config.ReadProxySettings(QUOTE_SITE_SECTION, &proxy);
            const int nKind = ProxyKindOf(nRead, proxy.nType);
            CString strPort;
            strPort.Format("%d", proxy.nPort);
            // The export takes char*, so it gets copies of its own, which live until the call has
            // returned.
            std::vector<char> user = Writable(login.strUserId);
            std::vector<char> password = Writable(login.strPassword);
            std::vector<char> address = Writable(proxy.strAddress);
            std::vector<char> port = Writable(strPort);
            std::vector<char> proxyUser = Writable(proxy.strUser);
            std::vector<char> proxyPassword = Writable(proxy.strPassword);
            m_pfnAutoLoggin(user.data(), password.data(), nKind, address.data(), port.data(), proxyUser.data(),
                            proxyPassword.data());
        }
        if (m_pfnChannalRoom != NULL)
            m_pfnChannalRoom(1);
    }
    catch (...)
    {
        // After Unload the handle is NULL, so the destructor skips VqUnRegister and a later Load
        // starts from the beginning.
        m_strError = CHAT_RUN_FAILED_TEXT;
        Unload();
        return 0;
    }
    return 1;
}
