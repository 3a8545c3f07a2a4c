// CUxCommandManager: the one command manager of the program. It keeps the
// named command profiles and the windows attached to them; a bar, menu or
// button finds its profile through its own window (the nearest attached
// window up its parent chain). A NULL profile name means "default".
#pragma once
#include "fw/afxwin.h"
#include "fw/afxtempl.h"
#include "fw/afxmt.h"
#include "uilib/docking/UxCommandProfile.h"

class CUxCommandManager
{
public:
    CUxCommandManager();   // makes the profile "default"
    virtual ~CUxCommandManager();

    virtual void OnSysColorChange();
    virtual void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
    virtual void OnDisplayChange(int nBitsPerPixel, int cx, int cy);
    virtual void OnThemeChanged(WPARAM wParam, LPARAM lParam);

    // Stores pOffered (or a new empty profile) under a name not yet used,
    // then attaches the window when one is given. True.
    bool AddProfile(LPCTSTR lpszName, HWND hWnd = NULL, CUxCommandProfile* pOffered = NULL);
    CUxCommandProfile* FindProfile(LPCTSTR lpszName);
    // A window already attached keeps its first profile.
    bool AttachWindow(LPCTSTR lpszName, HWND hWnd);
    bool DetachWindow(HWND hWnd);
    // The profile of the window or of its nearest attached ancestor.
    LPCTSTR ProfileNameFromWnd(HWND hWnd);
    bool ResetUsageStatistics(LPCTSTR lpszName);
    bool SetupCommand(LPCTSTR lpszName, const CUxCommandItem& item, bool bReplace, bool* pbNew = NULL);
    bool RemoveCommand(LPCTSTR lpszName, UINT nCmdID, bool* pbRemoved = NULL);
    bool RemoveCommandsByFlags(LPCTSTR lpszName, DWORD dwMask, bool bExact);
    CUxCommandItem* NewCommand(LPCTSTR lpszName, UINT nCmdID);
    CUxCommandItem* GetCommand(LPCTSTR lpszName, UINT nCmdID);
    bool IsCommand(LPCTSTR lpszName, UINT nCmdID) { return GetCommand(lpszName, nCmdID) != NULL; }
    bool SetCommandIcon(LPCTSTR lpszName, UINT nCmdID, HICON hIcon, bool bCopy);
    CUxCommandIcon* GetCommandIcon(LPCTSTR lpszName, UINT nCmdID);
    bool UpdateFromMenu(LPCTSTR lpszName, HMENU hMenu, bool bReplace = false, bool bRecursive = true,
        bool bLoadTips = true);
    bool UpdateFromMenu(LPCTSTR lpszName, UINT nMenuResourceID, bool bReplace = false, bool bLoadTips = true);
    bool UpdateFromToolBar(LPCTSTR lpszName, CToolBar* pBar, bool bReplace = false, bool bLoadTips = true);
    bool UpdateFromToolBar(LPCTSTR lpszName, LPCTSTR lpszResourceName, UINT** ppIDs = NULL, int* pnCount = NULL,
        bool bReplace = false, bool bLoadTips = true, COLORREF clrTransparent = RGB(192, 192, 192));
    bool UpdateFromToolBar(LPCTSTR lpszName, UINT nResourceID, UINT** ppIDs = NULL, int* pnCount = NULL,
        bool bReplace = false, bool bLoadTips = true, COLORREF clrTransparent = RGB(192, 192, 192))
    {
        return UpdateFromToolBar(lpszName, MAKEINTRESOURCE(nResourceID), ppIDs, pnCount, bReplace, bLoadTips,
            clrTransparent);
    }
    bool MarkBasicCommands(LPCTSTR lpszName, const UINT* pIDs, bool bOn);

private:
    // Looks the profile up under the lock (the first of the two holds).
    CUxCommandProfile* Lookup(LPCTSTR lpszName);
    // Runs f on every profile under the lock.
    template <class F>
    void ForEachProfile(F f);
    // f(profile) under the lock, or the failure value for an unknown name.
    template <class R, class F>
    R WithProfile(LPCTSTR lpszName, R failure, F f);

    CMapStringToPtr m_profiles;
    CMap<HWND, HWND, CUxCommandProfile*, CUxCommandProfile*> m_windows;
    CCriticalSection m_lock;

    CUxCommandManager(const CUxCommandManager&) = delete;
    CUxCommandManager& operator=(const CUxCommandManager&) = delete;
};

// The global holder of the command manager; callers reach the manager for
// each use and never keep it.
class CUxCommandManagerPtr
{
public:
    CUxCommandManagerPtr();
    ~CUxCommandManagerPtr();   // destroys the manager with every profile

    static CUxCommandManagerPtr& Instance();
    CUxCommandManager* operator->() { return m_pManager; }
    CUxCommandManager* GetManager() const { return m_pManager; }

    // Applied once per frame: only for the frame's designated receiver of
    // system notifications.
    void OnSysColorChange(CWnd* pWnd);
    void OnSettingChange(CWnd* pWnd, UINT uFlags, LPCTSTR lpszSection);
    void OnDisplayChange(CWnd* pWnd, int nBitsPerPixel, int cx, int cy);
    void OnThemeChanged(CWnd* pWnd, WPARAM wParam, LPARAM lParam);

private:
    CUxCommandManager* m_pManager;

    CUxCommandManagerPtr(const CUxCommandManagerPtr&) = delete;
    CUxCommandManagerPtr& operator=(const CUxCommandManagerPtr&) = delete;
};

// The command manager of the program.
inline CUxCommandManager* UxCommandManager() { return CUxCommandManagerPtr::Instance().GetManager(); }
