// The chat client's commands: the one loader of rerid.dll for the program.
#include "pages/ChatClientCommand.h"
#include "base/SysPath.h"
#include "market/ChatClientDll.h"

namespace {

// Owned here: made by the first RunChatClient, kept while the client runs, deleted by
// ReleaseChatClient.
CChatClientDll* s_pChat = NULL;

const char CHAT_FILE[] = "rerid.dll";
const char CHAT_SWITCH_SECTION[] = "system";
const char CHAT_SWITCH_KEY[] = "聊天精灵";

} // namespace

BOOL IsChatClientOffered()
{
    if (::GetFileAttributesA(GetAppDir() + CHAT_FILE) == INVALID_FILE_ATTRIBUTES)
        return FALSE;
    CWinApp* pApp = AfxGetApp();
    // Without an application object the switch counts as on.
    return pApp == NULL || pApp->GetProfileInt(CHAT_SWITCH_SECTION, CHAT_SWITCH_KEY, 1) != 0;
}

BOOL RunChatClient(CWnd* pOwner)
{
    if (!IsChatClientOffered())
        return FALSE;
    if (s_pChat == NULL)
        s_pChat = new CChatClientDll;
    if (s_pChat->Load() && s_pChat->Run())
        return TRUE;
    const CString strError = s_pChat->GetErrorText();
    // The error text is copied out before the loader that supplies it is deleted. The message box
    // runs its own message loop, so a command arriving meanwhile finds no loader and makes a new
    // one.
    ReleaseChatClient();
    ::MessageBoxA(pOwner != NULL ? pOwner->GetSafeHwnd() : NULL, strError, "错误", MB_OK | MB_ICONWARNING);
    return FALSE;
}

BOOL HasChatClient()
{
    return s_pChat != NULL;
}

void ReleaseChatClient()
{
    delete s_pChat;
    s_pChat = NULL;
}
