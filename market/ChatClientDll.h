// CChatClientDll: the loader of the chat client rerid.dll (C calling
// convention), taken from the program folder by its full path. It logs the
// user of the quote site in with the site's proxy, or opens the DLL's
// registration dialog while no account is kept.
#pragma once
#include "fw/afx.h"

class CChatClientDll
{
public:
    CChatClientDll();
    // Unregisters (when loaded) and frees the DLL.
    ~CChatClientDll();

    // 1 when loaded (at once when already loaded). 0 with the error text
    // when the file cannot be loaded, or lacks VqAutoLoggin or
    // VqUnRegister (nothing stays loaded then).
    int Load();
    // Logs in with the account and proxy of [行情站点信息] of the
    // communication settings (the registration dialog instead while the
    // user or the password is empty and the DLL has one), then opens the
    // channel room: 1; 0 when not loaded, or with the error text after a
    // failure (the DLL freed).
    int Run();
    CString GetErrorText() const { return m_strError; }
    BOOL IsLoaded() const { return m_hModule != NULL; }

    // The proxy kind the DLL is given: 0 without a proxy, 1 for SOCKS
    // (type 0), 3 for HTTP (type 1), 2 for any other type.
    static int ProxyKindOf(int nReadResult, int nProxyType);

private:
    CChatClientDll(const CChatClientDll&) = delete;
    CChatClientDll& operator=(const CChatClientDll&) = delete;

    typedef int(__cdecl* RegisterDialogFn)();
    typedef int(__cdecl* AutoLogginFn)(char*, char*, int, char*, char*, char*, char*);
    typedef int(__cdecl* UnRegisterFn)();
    typedef int(__cdecl* ChannalRoomFn)(int);

    void Unload();

    HMODULE m_hModule;
    RegisterDialogFn m_pfnRegisterDialog;
    AutoLogginFn m_pfnAutoLoggin;
    UnRegisterFn m_pfnUnRegister;
    ChannalRoomFn m_pfnChannalRoom;
    CString m_strError;
};

#define CHAT_LOAD_FAILED_TEXT "装载失败,文件rerid.dll不存在或者已损坏!   "
#define CHAT_MISMATCH_TEXT "加载接口函数失败,可能使用了不匹配版本的rerid.dll文件!   "
#define CHAT_RUN_FAILED_TEXT "运行聊天精灵时出现无法预知的错误,请检查文件rerid.dll的完整性!   "
