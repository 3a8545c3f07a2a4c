// CRirIzererDll: the loader of the business container RirIzerer.dll, one
// program-wide object (GetRirIzererDll). The library is taken from the
// program folder by its full path and loaded once; its window, the
// container, is the one window the program's "ZERRFOX" records go to. The
// trading bar makes the container as its child; the grade wizard makes one
// without a parent; the latest made replaces the handle kept here. A window
// that wants the container's answers makes itself the listener and gives
// the previous listener back when it ends.
#pragma once
#include "fw/afxwin.h"

class CRirIzererDll
{
public:
    enum
    {
        LOGIN_DATA_SIZE = 1062,
        LOGIN_TEXT_OFFSET = 14,
        LOGIN_TEXT_LENGTH = 64,
    };

    CRirIzererDll();
    virtual ~CRirIzererDll();

    // TRUE when loaded (at once when loaded before) with DLLRirIzerer and
    // Login; FALSE when the library cannot be loaded or lacks either.
    BOOL Load(LPCSTR lpszName = "RirIzerer.dll");
    // DLLRirIzerer(hParent): the container window, or NULL when the export
    // is missing, answers no window or fails with an exception.
    HWND CreateContainer(HWND hParent);
    // Login(value) once (TRUE at once while logged in); FALSE without it.
    BOOL Login(int nValue);
    // LoginEx(value, buffer) once, after a container without a parent was
    // made; its 64-character text is at bytes 14..77 of the buffer.
    BOOL LoginEx(int nValue);
    int Kill(int nValue);
    void ClearLogin() { m_bLoggedIn = 0; }
    void Unload();
    BOOL IsLoaded() const { return m_hModule != NULL; }
    // The 64-character text LoginEx gave (up to its first zero).
    CString GetLoginText() const;

    HWND m_hContainer;           // the container window; NULL while there is none
    HWND m_hListener;            // the window the container's answers are for
    CWnd* m_pListener;
    int m_nLoginValue;
    BYTE m_byLoginData[LOGIN_DATA_SIZE];
    BYTE m_bLoggedIn;

private:
    CRirIzererDll(const CRirIzererDll&) = delete;
    CRirIzererDll& operator=(const CRirIzererDll&) = delete;

    typedef HWND(WINAPI* CreateFn)(HWND);
    typedef BYTE(WINAPI* LoginFn)(int);
    typedef BYTE(WINAPI* LoginExFn)(int, BYTE*);
    typedef int(WINAPI* KillFn)(int);

    HMODULE m_hModule;
    CreateFn m_pfnCreate;
    LoginFn m_pfnLogin;
    LoginExFn m_pfnLoginEx;
    KillFn m_pfnKill;
};

CRirIzererDll* GetRirIzererDll();

// Sends the record to the container with "ZERRFOX" (wParam its length);
// nothing without a container. The container's answer.
LRESULT SendToContainer(const void* pRecord, int nLength);
